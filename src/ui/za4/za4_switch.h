#pragma once
// The on/off switch, and its track on its own for rows that toggle as a whole.
#include <optional>

#include "ui/za4/motion/za4_state_box.h"
#include "ui/za4/za4_focus_ring.h"
#include "ui/za4/za4_pressable.h"

namespace tivro {

struct Za4SwitchLook {
  QColor track;
  QColor trackBorder;  // transparent when none
  QColor knob;
  QColor knobBorder;  // transparent when none
  bool operator==(const Za4SwitchLook&) const = default;
};

Za4SwitchLook za4SwitchLook(const Za4Colors& c, bool on, bool enabled);

// A 32 × 18 pill ("za4-switch-track") whose 14 px knob ("za4-switch-knob") springs between
// its ends.
class Za4SwitchTrack : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4SwitchTrack(bool value = false, bool enabled = true, QWidget* parent = nullptr);
  void setValue(bool value);
  void setEnabledLook(bool enabled);
  bool value() const { return value_; }
  Za4SwitchLook look() const { return za4SwitchLook(themeForLayout().c(), value_, enabled_); }
  // 0 at the left end, 1 at the right.
  double knobPosition() const { return knob_.value(); }
  QRectF knobRect() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void ambientChanged() override;

 private:
  void sync();
  bool value_, enabled_;
  Za4StateBox body_;
  Za4Spring knob_;
};

class Za4Switch : public Za4Pressable {
  Q_OBJECT
 public:
  explicit Za4Switch(bool value = false, QWidget* parent = nullptr);
  void setValue(bool value);
  // A tap reports the opposite of the value; the switch is disabled without a handler.
  void setOnChanged(std::function<void(bool)> onChanged);
  void setSemanticLabel(const QString& label) { setAccessibleName(label); }
  bool value() const { return track_->value(); }
  Za4SwitchTrack* track() const { return track_; }
  QSize sizeHint() const override { return track_->sizeHint(); }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void pressStateChanged() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  std::function<void(bool)> onChanged_;
  Za4SwitchTrack* track_;
  Za4FocusRing ring_;
};

}  // namespace tivro
