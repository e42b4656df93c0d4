#pragma once
// The kit's one focus indicator: a 2 px ring in `focusRing`, 2 to 4 px outside the control,
// fading in over 120 ms when shown and vanishing at once when hidden.
#include "ui/za4/motion/za4_animated_value.h"
#include "ui/za4/za4_overlay.h"

namespace tivro {

class Za4FocusRing {
 public:
  // `radius` is the control's corner radius in unscaled px (za4Pill for a pill).
  Za4FocusRing(QWidget* control, double radius);
  ~Za4FocusRing();
  Za4FocusRing(const Za4FocusRing&) = delete;
  Za4FocusRing& operator=(const Za4FocusRing&) = delete;

  void setVisible(bool visible);
  bool isVisible() const { return visible_; }
  void setRadius(double radius) { radius_ = radius; }
  // Ring radius for a control radius: control + 4, a pill stays a pill.
  static double ringRadius(double controlRadius);
  // Current opacity of the fade-in (0..1).
  double opacity() const { return fade_.value(); }
  Za4Overlay* overlay() const { return overlay_; }

 private:
  void paint(QPainter& p, const QRectF& target);
  QWidget* control_;
  double radius_;
  bool visible_ = false;
  QPointer<Za4Overlay> overlay_;
  Za4AnimatedValue fade_;
};

}  // namespace tivro
