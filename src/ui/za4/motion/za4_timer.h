#pragma once
// A one-shot timer on the window's animation clock. Timers of controls (the hold button's
// press-twice window, the double-tap window) run on it so that tests step them with the
// manual clock instead of waiting on wall time.
#include <QPointer>
#include <functional>

#include "ui/za4/motion/za4_clock.h"

class QWidget;

namespace tivro {

class Za4Timer : public Za4Ticker {
 public:
  explicit Za4Timer(QWidget* host);
  ~Za4Timer() override;
  Za4Timer(const Za4Timer&) = delete;
  Za4Timer& operator=(const Za4Timer&) = delete;

  // Fires `onFire` once, as soon as `ms` have passed on the clock; restarting replaces it.
  void start(int ms, std::function<void()> onFire);
  void cancel();
  bool isActive() const { return active_; }
  // Now on the clock of the host's window.
  qint64 nowMs() const;

 private:
  void tick(qint64 nowMs) override;
  QPointer<QWidget> host_;
  QPointer<Za4AnimationClock> clock_;
  std::function<void()> onFire_;
  qint64 deadline_ = 0;
  bool active_ = false;
};

}  // namespace tivro
