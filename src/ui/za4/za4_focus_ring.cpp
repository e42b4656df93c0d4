/*
 * Shows a ring around a control by painting on a separate overlay, with an animated value as its
 * opacity. setVisible() sets the outset and the fade before it asks for the overlay, and the paint
 * callback reads the radius and theme afresh. The overlay may be destroyed first, hence the
 * QPointer and the null checks.
 */
#include "ui/za4/za4_focus_ring.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/za4/za4_theme.h"

namespace tivro {

// Both callbacks capture this, so the ring must stay at one address; copying is deleted for that
// reason.
Za4FocusRing::Za4FocusRing(QWidget* control, double radius)
    : control_(control),
      radius_(radius),
      overlay_(new Za4Overlay(control, 4, [this](QPainter& p, const QRectF& r) { paint(p, r); })),
      fade_(control, Za4Motion::curveMotion(Za4Motions::stateEaseMs, Za4Motions::easeOut()),
            [this] {
              if (overlay_) overlay_->update();
            },
            0.0) {
  overlay_->setObjectName(QStringLiteral("za4-focus-ring"));
}

Za4FocusRing::~Za4FocusRing() {
  // The overlay belongs to the control's parent; take it down with the control.
  delete overlay_.data();
}

double Za4FocusRing::ringRadius(double controlRadius) {
  return controlRadius >= za4Pill ? za4Pill : controlRadius + 4;
}

void Za4FocusRing::setVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (!overlay_) return;
  const Za4Theme theme = Za4Theme::of(control_);
  overlay_->setOutset(theme.px(4));
  if (visible) {
    fade_.jumpTo(0);
    fade_.animateTo(1);
  } else {
    fade_.jumpTo(0);
  }
  overlay_->setWanted(visible);
}

void Za4FocusRing::paint(QPainter& p, const QRectF& target) {
  const Za4Theme theme = Za4Theme::of(control_);
  const double gap = theme.px(4), width = theme.px(2);
  // At scale 1 a control radius of 6 gives an outer radius of 10 and an inner one of 8, so both
  // edges stay concentric.
  const QRectF ring = target.adjusted(-gap, -gap, gap, gap);
  const double outerR = std::min(theme.px(ringRadius(radius_)),
                                 std::min(ring.width(), ring.height()) / 2);
  QPainterPath outer, inner;
  outer.addRoundedRect(ring, outerR, outerR);
  const double innerR = std::max(0.0, outerR - width);
  inner.addRoundedRect(ring.adjusted(width, width, -width, -width), innerR, innerR);
  p.setOpacity(fade_.value());
  p.setPen(Qt::NoPen);
  p.setBrush(theme.color(&Za4Colors::focusRing));
  p.drawPath(outer.subtracted(inner));
}

}  // namespace tivro
