#pragma once
// The one input primitive under every clickable control: pointer, hover and keyboard input
// become a small state record and a tap. Drawing is left to the control (a subclass).
#include <functional>

#include "ui/za4/za4_widget.h"

namespace tivro {

struct Za4PressState {
  bool hovered = false;
  bool pressed = false;
  bool focusVisible = false;  // keyboard focus with focus highlights showing
  bool enabled = true;
  bool operator==(const Za4PressState&) const = default;

  // Resting look of an enabled control (busy controls draw with it).
  static constexpr Za4PressState idleEnabled() { return {false, false, false, true}; }
};

class Za4Pressable : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4Pressable(QWidget* parent = nullptr);

  // The control is enabled exactly when a tap handler is set and it is not held off.
  void setOnTap(std::function<void()> onTap);
  bool hasOnTap() const { return static_cast<bool>(onTap_); }
  // Holds the control off (false) whatever its handler, drawn and announced as disabled; Qt's
  // own setEnabled on this widget does the same.
  void setEnabled(bool enabled);
  // Take focus when first shown.
  void setAutofocus(bool autofocus) { autofocus_ = autofocus; }
  // Left out of the Tab chain: a helper beside a field (a password's eye) that Tab would
  // otherwise stop on between two fields.
  void setInTabChain(bool inTabChain);

  // Masked by `enabled`: a disabled control reports everything false.
  Za4PressState pressState() const;

  // Space, Enter and keypad Enter without Control, Shift, Alt or Meta (Num Lock ignored).
  static bool isActivationKey(int key);
  static bool activates(const QKeyEvent* event);

 signals:
  void tapped();

 protected:
  // Called after each change of the masked state; the default repaints.
  virtual void pressStateChanged();
  // Whether input reaches the tap handler (busy controls keep a handler but say no).
  virtual bool acceptsTaps() const { return hasOnTap(); }
  // Controls that hold other live controls (a row with its own expand button) stay enabled
  // for Qt when they cannot be tapped, so their children keep working; they are still
  // announced as disabled.
  virtual bool disablesSubtree() const { return true; }
  void refreshInteractivity();

  bool event(QEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void setTracked(bool Za4PressState::*field, bool value);
  void tap();
  bool offered() const { return !heldOff_ && acceptsTaps(); }

  std::function<void()> onTap_;
  Za4PressState tracked_;
  Za4PressState lastReported_;
  bool autofocus_ = false;
  bool inTabChain_ = true;
  bool autofocusDone_ = false;
  bool heldOff_ = false;
  bool appliedOff_ = false;  // what refreshInteractivity last gave Qt
  bool applying_ = false;
};

}  // namespace tivro
