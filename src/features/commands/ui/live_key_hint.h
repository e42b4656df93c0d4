#pragma once
// The one-line hint a key press leaves at the bottom of its window ("Hold Black for 1 second.").
// There is at most one in the whole program: a new hint replaces the one shown, and its timer
// removes it unless another has replaced it meanwhile. It ignores the pointer and is announced
// to screen readers.
#include <QString>
#include <chrono>
#include <memory>

#include "platform/async/timer_source.h"
#include "ui/za4/za4_widget.h"

namespace tivro {

class LiveKeyHint : public Za4Widget {
  Q_OBJECT
 public:
  static void show(QWidget* context, const QString& message, std::chrono::milliseconds duration,
                   const std::shared_ptr<TimerSource>& timers);
  static void remove();
  // The message on screen, empty when none.
  static QString currentMessage();
  static LiveKeyHint* current();

  const QString& message() const { return message_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  LiveKeyHint(const QString& message, QWidget* parent);
  void place();

  QString message_;
};

}  // namespace tivro
