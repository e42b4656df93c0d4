/*
 * Turns pointer and key input into values along a track and paints the track, halo and thumb for
 * the chosen style. Input never changes the stored value: it is converted, snapped and passed to
 * the handler, and the thumb moves only once the owner calls setValue. Having a handler is what
 * makes the slider enabled, and an animated factor from 0 to 1 blends the disabled look into the
 * enabled one. Painting and hit testing share the same track rectangle, so the thumb sits where a
 * click would pick its value.
 */
#include "ui/za4/za4_slider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "ui/za4/motion/za4_state_box.h"
#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_views.h"

namespace tivro {

namespace {
void disc(QPainter& p, const QPointF& c, double r, const QColor& color) {
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawEllipse(c, r, r);
}

// A disc of radius `r` blurred with `sigma`: a radial falloff of the coverage of the edge.
void blurredDisc(QPainter& p, const QPointF& c, double r, double sigma, const QColor& color) {
  // Three sigmas out, the coverage has dropped to about 0.001, so the gradient can end there
  // without a visible rim. Sigma must be above zero, as the falloff divides by it.
  const double reach = r + 3 * sigma;
  QRadialGradient g(c, reach);
  for (int i = 0; i <= 12; ++i) {
    const double d = reach * i / 12.0;
    // This is the Gaussian integral across a straight edge: 0.5 at d = r, about 0.16 one sigma
    // outside, and close to 1 well inside.
    const double coverage = 0.5 * std::erfc((d - r) / (sigma * std::sqrt(2.0)));
    QColor k = color;
    k.setAlphaF(color.alphaF() * std::clamp(coverage, 0.0, 1.0));
    g.setColorAt(d / reach, k);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(c, reach, reach);
}
}  // namespace

void Za4KitSliderThumbShape::paint(QPainter& p, const QPointF& centre, double enable, const QColor& disabledThumb,
                                   const QColor& thumb, double scale) const {
  // The smaller disc covers the middle of the larger one, leaving a ring 4 px thick before
  // scaling.
  disc(p, centre, 8 * scale, za4LerpColor(disabledThumb, thumb, enable));
  disc(p, centre, 4 * scale, centerColor);
}

void Za4MediaSliderThumbShape::paint(QPainter& p, const QPointF& centre, double enable, double scale) const {
  if (enable <= 0) return;
  // The outline is a disc 1 px larger underneath the fill, not a stroke.
  disc(p, centre, (thumbRadius + 1) * scale, borderColor);
  disc(p, centre, thumbRadius * scale, fillColor);
}

void Za4SliderThumbShape::paint(QPainter& p, const QPointF& centre, double enable, const QColor& thumb,
                                double scale) const {
  if (enable <= 0) return;
  const double r = 6 * scale;
  // The shadow goes first, shifted down 1 px, then the hairline disc, then the knob on top;
  // another order would darken the knob.
  blurredDisc(p, centre + QPointF(0, 1 * scale), r, (3 * 0.57735 + 0.5) * scale, QColor::fromRgba(0x59000000));
  disc(p, centre, r + 0.5 * scale, QColor::fromRgba(0x1F000000));
  disc(p, centre, r, thumb);
}

QRectF Za4FullWidthTrackShape::rect(const QPointF& offset, const QSizeF& slider, std::optional<double> height) const {
  const double h = height.value_or(4);
  return {offset.x(), offset.y() + (slider.height() - h) / 2, slider.width(), h};
}

Za4SliderLook za4SliderLook(const Za4Colors& c, Za4SliderStyle style) {
  const QColor clear(0, 0, 0, 0), white(Qt::white);
  Za4SliderLook l;
  l.height = style == Za4SliderStyle::kit ? 28 : 20;
  // Both states share one colour, so the unfilled track stays the same while the slider is enabled
  // or disabled.
  l.inactive = l.inactiveDisabled = za4Color(c.fillP);
  l.thumbDisabled = za4Color(c.dis);
  l.overlay = za4Color(c.accentTint);
  l.fullWidthTrack = style == Za4SliderStyle::mediaScrub;
  switch (style) {
    case Za4SliderStyle::kit:
      l.active = za4Color(c.accent);
      l.activeDisabled = za4Color(c.dis);
      l.thumb = za4Color(c.accent);
      break;
    case Za4SliderStyle::mediaSize:
      l.active = za4Color(c.text2);
      // A transparent disabled colour makes the filled part fade away, leaving the bare track.
      l.activeDisabled = clear;
      l.thumb = white;
      break;
    case Za4SliderStyle::mediaScrub:
    case Za4SliderStyle::transport:
      l.active = za4Color(c.text);
      l.activeDisabled = clear;
      l.thumb = white;
      break;
  }
  return l;
}

Za4Slider::Za4Slider(double value, double min, double max, Za4SliderStyle style, QWidget* parent)
    : Za4Widget(parent),
      value_(value),
      min_(min),
      max_(max),
      style_(style),
      enable_(this, Za4Motion::curveMotion(75, QEasingCurve(QEasingCurve::Linear)), [this] { update(); }, 0.0) {
  za4SetAccessibleRole(this, QAccessible::Slider);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
}

// Stores the value unclamped and doesn't call the handler, so a handler may call this without
// recursion.
void Za4Slider::setValue(double value) {
  value_ = value;
  update();
}

void Za4Slider::setRange(double min, double max) {
  min_ = min;
  max_ = max;
  update();
}

void Za4Slider::setDivisions(std::optional<int> divisions) {
  // Zero or negative counts become continuous, which keeps the step divisions in snap and
  // keyPressEvent from dividing by zero.
  divisions_ = divisions && *divisions > 0 ? divisions : std::nullopt;
  update();
}

void Za4Slider::setOnChanged(std::function<void(double)> onChanged) {
  const bool was = static_cast<bool>(onChanged_);
  onChanged_ = std::move(onChanged);
  const bool on = static_cast<bool>(onChanged_);
  setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
  setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
  za4SetAccessibleEnabled(this, on);
  // Dropping the handler ends a drag in progress, so later moves are ignored until a new press.
  if (!on) dragging_ = false;
  // Only a real change of state on a visible slider animates. Swapping one handler for another, or
  // setting it before showing, goes straight to the end value.
  if (isVisible() && was != on) enable_.animateTo(on ? 1 : 0);
  else enable_.jumpTo(on ? 1 : 0);
  update();
}

void Za4Slider::setStyle(Za4SliderStyle style) {
  style_ = style;
  updateGeometry();
  update();
}

QSize Za4Slider::sizeHint() const {
  const Za4Theme t = themeForLayout();
  return {za4Ceil(t.px(160)), za4Ceil(t.px(look().height))};
}

QSize Za4Slider::minimumSizeHint() const {
  const Za4Theme t = themeForLayout();
  // Twice the halo radius is the space trackRect keeps free at the ends, so 8 px of track remain:
  // 2 * 14 + 8 = 36.
  return {za4Ceil(t.px(2 * overlayRadius + 8)), za4Ceil(t.px(look().height))};
}

double Za4Slider::fraction() const {
  // Written as a negation so that an empty or reversed range, or a NaN bound, gives 0 instead of a
  // bad division.
  if (!(max_ > min_)) return 0;
  // Drawn at the nearest end when out of range; the clamped value is never reported.
  return std::clamp((value_ - min_) / (max_ - min_), 0.0, 1.0);
}

QRectF Za4Slider::trackRect() const {
  const Za4Theme t = themeForLayout();
  const double h = t.px(trackHeight);
  if (look().fullWidthTrack) return Za4FullWidthTrackShape{}.rect({0, 0}, QSizeF(size()), h);
  // The toolkit's track leaves room for the halo at both ends.
  const double inset = t.px(overlayRadius);
  return {inset, (height() - h) / 2, std::max(0.0, width() - 2 * inset), h};
}

QPointF Za4Slider::thumbCentre() const {
  const QRectF track = trackRect();
  return {track.left() + track.width() * fraction(), track.center().y()};
}

double Za4Slider::snap(double v) const {
  // std::clamp needs its bounds in order, so a reversed range is sorted first.
  v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  if (!divisions_ || !(max_ > min_)) return v;
  const double step = (max_ - min_) / *divisions_;
  // Steps are counted from the minimum, not from zero. With 0 to 10 in 4 divisions the step is
  // 2.5, and 6 gives round(2.4) = 2 steps, so 5.
  return min_ + std::round((v - min_) / step) * step;
}

double Za4Slider::valueAt(double x) const {
  const QRectF track = trackRect();
  // Positions beyond the track pick its nearest end. At scale 1, a kit slider 200 wide has its
  // track from 14 to 186, so x = 100 gives (100 - 14) / 172 = 0.5.
  const double f = track.width() > 0 ? std::clamp((x - track.left()) / track.width(), 0.0, 1.0) : 0;
  return snap(min_ + f * (max_ - min_));
}

void Za4Slider::report(double v) {
  if (!onChanged_) return;
  // Calls a copy, since the handler may replace or clear onChanged_ and would otherwise destroy
  // the function while it runs.
  auto handler = onChanged_;
  handler(v);
}

void Za4Slider::mousePressEvent(QMouseEvent* e) {
  if (!onChanged_ || e->button() != Qt::LeftButton) return e->ignore();
  // The drag starts before the report, so the handler already sees isDragging() as true. A press
  // anywhere on the slider picks a value; it need not hit the thumb.
  dragging_ = true;
  update();
  report(valueAt(e->position().x()));
}

void Za4Slider::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return e->ignore();
  report(valueAt(e->position().x()));
}

void Za4Slider::mouseReleaseEvent(QMouseEvent* e) {
  if (!dragging_ || e->button() != Qt::LeftButton) return e->ignore();
  // Nothing is reported here: the press and the moves have already delivered the last value.
  dragging_ = false;
  update();
}

void Za4Slider::keyPressEvent(QKeyEvent* e) {
  const int k = e->key();
  const bool up = k == Qt::Key_Right || k == Qt::Key_Up, down = k == Qt::Key_Left || k == Qt::Key_Down;
  if (!onChanged_ || (!up && !down)) return Za4Widget::keyPressEvent(e);
  e->accept();
  // One division per key, or a tenth of the range when continuous.
  const double step = divisions_ ? (max_ - min_) / *divisions_ : (max_ - min_) * 0.1;
  // Starts from the drawn position when the value is out of range: 120 in a continuous 0 to 100
  // counts as 100, so the left key reports 90.
  const double from = std::clamp(value_, std::min(min_, max_), std::max(min_, max_));
  report(snap(from + (up ? step : -step)));
}

void Za4Slider::enterEvent(QEnterEvent* e) {
  hovered_ = true;
  update();
  Za4Widget::enterEvent(e);
}

void Za4Slider::leaveEvent(QEvent* e) {
  hovered_ = false;
  update();
  Za4Widget::leaveEvent(e);
}

void Za4Slider::focusInEvent(QFocusEvent* e) {
  update();
  Za4Widget::focusInEvent(e);
}

void Za4Slider::focusOutEvent(QFocusEvent* e) {
  update();
  Za4Widget::focusOutEvent(e);
}

void Za4Slider::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  const Za4SliderLook l = za4SliderLook(t.c(), style_);
  const double enable = std::clamp(enable_.value(), 0.0, 1.0);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF track = trackRect();
  const QPointF centre = thumbCentre();
  const double r = track.height() / 2;
  p.setPen(Qt::NoPen);
  p.setBrush(za4LerpColor(l.inactiveDisabled, l.inactive, enable));
  p.drawRoundedRect(track, r, r);
  // The filled part ends at the thumb's centre, so an enabled thumb hides its rounded end.
  const QRectF active(track.left(), track.top(), centre.x() - track.left(), track.height());
  if (active.width() > 0) {
    p.setBrush(za4LerpColor(l.activeDisabled, l.active, enable));
    p.drawRoundedRect(active, r, r);
  }
  // The halo while hovered, dragged or focused (no tick marks, no value bubble).
  if (onChanged_ && (hovered_ || dragging_ || hasFocus())) disc(p, centre, t.px(overlayRadius), l.overlay);
  // The shapes take unscaled radii and multiply by the scale themselves, while the centre is
  // already in widget pixels.
  switch (style_) {
    case Za4SliderStyle::kit:
      Za4KitSliderThumbShape{t.color(&Za4Colors::surface)}.paint(p, centre, enable, l.thumbDisabled, l.thumb, t.scale);
      break;
    case Za4SliderStyle::mediaScrub:
      Za4MediaSliderThumbShape{6, t.color(&Za4Colors::surface), t.color(&Za4Colors::outline)}.paint(p, centre, enable,
                                                                                                    t.scale);
      break;
    case Za4SliderStyle::mediaSize:
      Za4MediaSliderThumbShape{7, t.color(&Za4Colors::surface), t.color(&Za4Colors::outline)}.paint(p, centre, enable,
                                                                                                    t.scale);
      break;
    case Za4SliderStyle::transport:
      Za4SliderThumbShape{}.paint(p, centre, enable, za4LerpColor(l.thumbDisabled, l.thumb, enable), t.scale);
      break;
  }
}

}  // namespace tivro

#include "moc_za4_slider.cpp"
