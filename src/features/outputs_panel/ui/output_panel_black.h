#pragma once
// The outputs panel's black button: confirmed only by a one-second hold, with a hint line that
// tells a short press how to use it.
#include "ui/za4/motion/za4_timer.h"
#include "ui/za4/za4_widget.h"

#include <QPointer>
#include <functional>
#include <optional>

namespace tivro {

class Za4HoldButton;
class Za4TextView;

inline constexpr int kBlackHintMs = 3000;

class InspectorBlackControl : public Za4Widget {
  Q_OBJECT
 public:
  explicit InspectorBlackControl(QWidget* parent = nullptr);
  // `holding`: the black shortcut key is held; the key's own handler confirms, not the button.
  void setState(bool blackOn, bool holding, const std::optional<QString>& keyLabel);
  void setOnConfirm(std::function<void()> onConfirm);
  // While black is off the hint floats over `host` (an ancestor) instead of taking space.
  void setFloatHost(QWidget* host);
  // Puts a floating hint back under the button after the layout moved it.
  void placeHint();
  // Shows the hint for 3 s; a second call restarts the 3 s.
  void showHint();

  bool hintVisible() const { return hintVisible_; }
  // The line under the button; empty when none is shown.
  QString hintText() const;
  Za4HoldButton* button() const { return button_; }
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;

 private:
  void refresh();
  Za4HoldButton* button_;
  Za4TextView* hint_;
  Za4Timer hintTimer_;
  QPointer<QWidget> floatHost_;
  bool blackOn_ = false;
  bool hintVisible_ = false;
};

}  // namespace tivro
