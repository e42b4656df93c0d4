#pragma once
// The one clock every kit animation runs on. A window may attach its own clock; tests attach a
// Za4ManualClock and step it, so no test waits on wall time.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <vector>

class QWidget;

namespace tivro {

class Za4Ticker {
 public:
  virtual ~Za4Ticker() = default;
  virtual void tick(qint64 nowMs) = 0;
};

class Za4AnimationClock : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~Za4AnimationClock() override;

  virtual qint64 nowMs() const = 0;
  // A ticker is called once per frame until removed; adding twice is harmless.
  void add(Za4Ticker* ticker);
  void remove(Za4Ticker* ticker);
  bool isActive() const { return !tickers_.empty(); }

  // The clock attached above `widget`, else the application's frame clock.
  static Za4AnimationClock* of(const QWidget* widget);
  static void attach(QWidget* root, Za4AnimationClock* clock);

 protected:
  void tickAll();
  virtual void activeChanged(bool active) {}

 private:
  std::vector<Za4Ticker*> tickers_;
};

// Ticks every 16 ms while any animation runs.
class Za4FrameClock : public Za4AnimationClock {
  Q_OBJECT
 public:
  explicit Za4FrameClock(QObject* parent = nullptr);
  qint64 nowMs() const override { return elapsed_.elapsed(); }

 protected:
  void activeChanged(bool active) override;

 private:
  QElapsedTimer elapsed_;
  QTimer timer_;
};

// Time moves only when a test says so.
class Za4ManualClock : public Za4AnimationClock {
  Q_OBJECT
 public:
  using Za4AnimationClock::Za4AnimationClock;
  qint64 nowMs() const override { return now_; }
  // Moves time on by `ms` and ticks once.
  void advance(qint64 ms);
  // Steps in frames of `frameMs` until no animation runs or `limitMs` has passed.
  void runUntilIdle(qint64 frameMs = 16, qint64 limitMs = 10000);

 private:
  qint64 now_ = 0;
};

}  // namespace tivro
