/*
 * Draws a switch and reports taps without changing its own value. Za4Switch handles input, focus
 * and accessibility, while a Za4SwitchTrack child holds the value and paints it. A tap hands the
 * opposite value to the handler, and the switch moves once someone calls setValue, which does not
 * call the handler back. Colours come from za4SwitchLook each time, so value, enabled state and
 * theme changes all lead to Za4SwitchTrack::sync.
 */
#include "ui/za4/za4_switch.h"

#include <QPainter>
#include <QResizeEvent>

#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_views.h"

namespace tivro {

Za4SwitchLook za4SwitchLook(const Za4Colors& c, bool on, bool enabled) {
  const QColor none(0, 0, 0, 0), white(Qt::white);
  if (enabled && on) return {za4Color(c.accent), none, white, none};
  if (enabled) return {za4Color(c.fillP), za4Color(c.outline), white, za4Color(c.sepS)};
  return {za4Color(on ? c.accentTint : c.fill), none, za4Color(c.surface), za4Color(c.sepS)};
}

Za4SwitchTrack::Za4SwitchTrack(bool value, bool enabled, QWidget* parent)
    : Za4Widget(parent),
      value_(value),
      enabled_(enabled),
      body_(this),
      knob_(this, Za4Motions::smallSpring(), [this] { update(); }, value ? 1.0 : 0.0) {
  setObjectName(QStringLiteral("za4-switch-track"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  sync();
}

void Za4SwitchTrack::setValue(bool value) {
  value_ = value;
  knob_.animateTo(value ? 1 : 0);
  sync();
}

void Za4SwitchTrack::setEnabledLook(bool enabled) {
  enabled_ = enabled;
  sync();
}

void Za4SwitchTrack::sync() {
  const Za4Theme t = themeForLayout();
  const Za4SwitchLook l = look();
  // A border colour with zero alpha means no border, so its width is 0 too.
  body_.setTarget({l.track, za4Pill, l.trackBorder, l.trackBorder.alpha() ? t.px(1) : 0});
  update();
}

void Za4SwitchTrack::ambientChanged() {
  Za4Widget::ambientChanged();
  sync();
}

QSize Za4SwitchTrack::sizeHint() const {
  const Za4Theme t = themeForLayout();
  return {za4Ceil(t.px(32)), za4Ceil(t.px(18))};
}

QRectF Za4SwitchTrack::knobRect() const {
  const Za4Theme t = themeForLayout();
  const double w = t.px(32), h = t.px(18), pad = t.px(2), d = t.px(14);
  const QRectF track((width() - w) / 2, (height() - h) / 2, w, h);
  // The knob travels 32 - 2 × 2 - 14 = 14 px at scale 1, so its left edge runs from 2 to 16 within
  // the track. The clamp keeps a spring that overshoots from pushing it over the edge.
  const double x = track.left() + pad + (w - 2 * pad - d) * std::clamp(knob_.value(), 0.0, 1.0);
  return {x, track.top() + pad, d, d};
}

void Za4SwitchTrack::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double w = t.px(32), h = t.px(18);
  za4PaintDecoration(p, QRectF((width() - w) / 2, (height() - h) / 2, w, h), body_.current());
  const Za4SwitchLook l = look();
  za4PaintDecoration(p, knobRect(), {l.knob, za4Pill, l.knobBorder, l.knobBorder.alpha() ? t.px(1) : 0});
}

Za4Switch::Za4Switch(bool value, QWidget* parent) : Za4Pressable(parent), ring_(this, za4Pill) {
  // The track starts with the disabled look because there is no handler until setOnChanged
  // supplies one.
  track_ = new Za4SwitchTrack(value, false, this);
  track_->setAttribute(Qt::WA_TransparentForMouseEvents);
  za4SetAccessibleRole(this, QAccessible::CheckBox);
  za4SetAccessibleChecked(this, value);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Za4Switch::setValue(bool value) {
  track_->setValue(value);
  za4SetAccessibleChecked(this, value);
}

void Za4Switch::setOnChanged(std::function<void(bool)> onChanged) {
  onChanged_ = std::move(onChanged);
  track_->setEnabledLook(static_cast<bool>(onChanged_));
  if (!onChanged_) {
    setOnTap(nullptr);
    return;
  }
  setOnTap([this] {
    // The handler may call setOnChanged and replace onChanged_ while it runs; the local copy keeps
    // the running function alive.
    auto handler = onChanged_;
    handler(!value());
  });
}

void Za4Switch::pressStateChanged() {
  ring_.setVisible(pressState().focusVisible);
  update();
}

void Za4Switch::resizeEvent(QResizeEvent* e) {
  Za4Pressable::resizeEvent(e);
  track_->setGeometry(rect());
}

}  // namespace tivro

#include "moc_za4_switch.cpp"
