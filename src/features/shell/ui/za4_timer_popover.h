#pragma once
// Sets, starts, pauses and resets the production countdown that the stage display shows. It
// keeps nothing itself: it follows the runtime's countdown at every tick.
#include "platform/state/state.h"
#include "ui/za4/za4_pressable.h"

#include <QList>

namespace tivro {

class Za4Button;
class Za4TextView;

inline constexpr int kTimerPresetMinutes[] = {2, 5, 10, 15, 25, 45};

// One preset: a check column, "<n> min" and its duration at the right.
class TimerPresetRow : public Za4Pressable {
  Q_OBJECT
 public:
  TimerPresetRow(int minutes, QWidget* parent = nullptr);
  int minutes() const { return minutes_; }
  bool selected() const { return selected_; }
  void setSelected(bool selected);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  int minutes_;
  bool selected_ = false;
};

class Za4TimerPopover : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4TimerPopover(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4TimerPopover() override;

  const QList<TimerPresetRow*>& presets() const { return presets_; }
  Za4Button* resetButton() const { return reset_; }
  Za4Button* startButton() const { return start_; }
  QString remainingText() const;

 private:
  void rebuild();

  ProviderContainer& container_;
  QList<TimerPresetRow*> presets_;
  Za4Button* reset_;
  Za4TextView* remaining_;
  Za4Button* start_;
  ProviderSubscription watch_;
};

}  // namespace tivro
