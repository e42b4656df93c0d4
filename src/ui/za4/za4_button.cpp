/*
 * Draws a push button whose look follows from its kind, size, selection and press state. Setters
 * store a value and end in sync(), which hands the new target look to the body, focus ring and
 * press scale helpers; paintEvent then draws whatever the body has eased to so far. Measuring and
 * painting share metricsFor() and layoutFor(), so the size hint and the drawn parts agree. The
 * spinner turns only while the button is both busy and visible.
 */
#include "ui/za4/za4_button.h"

#include <QFontMetricsF>
#include <QPainter>
#include <array>
#include <cmath>

#include "ui/za4/za4_accessible.h"

namespace tivro {

const Za4ButtonStyle& Za4ButtonStyle::forSize(Za4ControlSize size) {
  // Rows are picked by the enumerator's numeric value without a range check, so their order must
  // follow Za4ControlSize and a new size needs its own row.
  static constexpr std::array<Za4ButtonStyle, 5> styles{{
      {8, 4, 12, 1},
      {10, 4, 12, 1},
      {12, 6, 12, 1},
      {14, 6, 14, 0.97},
      {20, 8, 14, 0.97},
  }};
  return styles[static_cast<size_t>(size)];
}

// Disabled is tested before selected, and selected before the kind. A selected button therefore
// keeps the same inverted colours while hovered or pressed, and a disabled one shows no sign of
// its selection.
Za4ButtonColors za4ButtonColors(const Za4Colors& c, Za4ButtonKind kind, const Za4PressState& s,
                                bool selected) {
  using K = Za4ButtonKind;
  auto col = [](quint32 v) { return za4Color(v); };
  const QColor transparent(0, 0, 0, 0);
  const QColor white(255, 255, 255);
  auto fillFor = [&](QColor idle) {
    return s.pressed ? col(c.fillP) : s.hovered ? col(c.fillH) : idle;
  };
  if (!s.enabled) {
    const bool plainish = kind == K::plain || kind == K::plainNeutral;
    return {plainish ? transparent : col(c.fill), col(c.dis)};
  }
  if (selected) return {col(c.text), col(c.canvas)};
  switch (kind) {
    case K::prominent:
      return {s.pressed ? col(c.accentP) : s.hovered ? col(c.accentH) : col(c.accent), white};
    case K::tinted: {
      // Zero stands for no overlay: at rest the tint is used unmixed, otherwise the hover or press
      // fill is composited with it.
      const quint32 over = s.pressed ? c.fillP : s.hovered ? c.fillH : 0;
      return {col(over ? za4Composite(over, c.accentTint) : c.accentTint), col(c.accentText)};
    }
    case K::gray: return {fillFor(col(c.fill)), col(c.text)};
    case K::plain: return {fillFor(transparent), col(c.accentText)};
    case K::plainNeutral: return {fillFor(transparent), col(c.text2)};
    case K::destructive: {
      const QColor bg = s.pressed ? col(c.dangerFill) : s.hovered ? col(c.fillH) : col(c.fill);
      // Keyboard focus alone turns the label to the danger colour while the background stays at
      // rest, so the warning does not depend on a mouse.
      const QColor fg = s.pressed                   ? white
                        : s.hovered || s.focusVisible ? col(c.danger)
                                                      : col(c.text);
      return {bg, fg};
    }
    case K::destructiveQuiet:
      return {fillFor(col(c.fill)), (s.hovered || s.focusVisible) ? col(c.danger) : col(c.text)};
  }
  return {col(c.fill), col(c.text)};
}

Za4KeycapRow za4ButtonKeycaps(const Za4Colors& c, Za4ButtonKind kind, const Za4PressState& s,
                              bool selected, const QColor& foreground, const QString& shortcut,
                              Za4ControlSize size) {
  Za4KeycapRow row;
  row.shortcut = shortcut;
  row.size = (size == Za4ControlSize::mini || size == Za4ControlSize::small)
                 ? Za4KeycapSize::small
                 : Za4KeycapSize::regular;
  // These are the cases where the caps sit on a strong background and must take the label's
  // colour. The disabled test below comes first, so a disabled prominent button gets plain dimmed
  // caps.
  const bool onColour = selected || kind == Za4ButtonKind::prominent ||
                        (kind == Za4ButtonKind::destructive && s.pressed);
  if (!s.enabled) {
    row.textColor = za4Color(c.dis);
  } else if (onColour) {
    row.onAccent = true;
    row.textColor = foreground;
  }
  return row;
}

Za4Button::Za4Button(const QString& label, Za4ButtonKind kind, Za4ControlSize size, QWidget* parent)
    : Za4Pressable(parent),
      label_(label),
      kind_(kind),
      size_(size),
      body_(this),
      ring_(this, za4ControlSpec(size).radius),
      pressScale_(this, Za4ButtonStyle::forSize(size).pressedScale),
      turn_(this) {
  za4SetAccessibleRole(this, QAccessible::Button);
  setAccessibleName(label);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  sync();
}

void Za4Button::setLabel(const QString& label) {
  label_ = label;
  setAccessibleName(label);
  relayout();
}

void Za4Button::setKind(Za4ButtonKind kind) {
  kind_ = kind;
  relayout();
}

void Za4Button::setSize(Za4ControlSize size) {
  size_ = size;
  // The press scale keeps its own copy of the factor, so it has to be told here; the ring radius
  // is refreshed by sync() through relayout().
  pressScale_.setPressedScale(Za4ButtonStyle::forSize(size).pressedScale);
  relayout();
}

void Za4Button::setIcon(std::optional<TivroGlyph> icon) {
  icon_ = icon;
  relayout();
}

void Za4Button::setShortcut(const QString& shortcut) {
  shortcut_ = shortcut;
  relayout();
}

void Za4Button::setSelected(bool selected) {
  selected_ = selected;
  za4SetAccessibleSelected(this, selected);
  sync();
}

void Za4Button::setExpand(bool expand) {
  expand_ = expand;
  setSizePolicy(expand ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
  relayout();
}

void Za4Button::setBusy(bool busy) {
  busy_ = busy;
  // busy_ must already be set here, because acceptsTaps() reads it. The relayout at the end is
  // needed since the spinner takes the icon's place and may differ in width.
  refreshInteractivity();
  turn_.sync(busy_ && isVisible());
  relayout();
}

void Za4Button::setHorizontalPadding(std::optional<double> padding) {
  padding_ = padding;
  relayout();
}

void Za4Button::setHeight(std::optional<double> height) {
  height_ = height;
  relayout();
}

void Za4Button::setRadius(std::optional<double> radius) {
  radius_ = radius;
  relayout();
}

// For changes that can alter the size hint; setSelected() changes colours only and calls sync()
// directly.
void Za4Button::relayout() {
  updateGeometry();
  sync();
}

// A button without a tap handler gets the disabled look. A busy one keeps its idle colours instead
// of dimming, although acceptsTaps() turns taps away.
Za4PressState Za4Button::visualState() const {
  if (!hasOnTap()) return {false, false, false, false};
  if (busy_) return Za4PressState::idleEnabled();
  return pressState();
}

Za4ButtonColors Za4Button::targetColors() const {
  return za4ButtonColors(themeForLayout().c(), kind_, visualState(), selected_);
}

double Za4Button::bodyHeight(const Za4Theme& t) const {
  return t.px(height_.value_or(za4ControlSpec(size_).height));
}

double Za4Button::bodyRadius(const Za4Theme& t) const {
  return t.px(radius_.value_or(za4ControlSpec(size_).radius));
}

QFont Za4Button::labelFont(const Za4Theme& t) const {
  const bool strong = kind_ == Za4ButtonKind::prominent || kind_ == Za4ButtonKind::destructive;
  return t.font(Za4Type::body, za4ControlSpec(size_).fontSize, strong ? 600 : 500);
}

Za4Button::Metrics Za4Button::metricsFor(const Za4Theme& t) const {
  const Za4ButtonStyle& style = Za4ButtonStyle::forSize(size_);
  const Za4ControlSpec& params = za4ControlSpec(size_);
  Metrics m;
  const double pad = t.px(padding_.value_or(style.horizontalPadding));
  // The expanded form has its own insets: a padding of 12 becomes 10 at the left, while the right
  // is 6 whatever the padding. All are scaled by the theme.
  m.padL = expand_ ? pad - t.px(2) : pad;
  m.padR = expand_ ? t.px(6) : pad;
  const double gap = t.px(style.gap);
  // The spinner wins over the icon, and with neither the lead takes no room and no gap.
  m.leadSize = busy_ ? t.px(style.spinnerSize) : icon_ ? t.px(params.iconSize) : 0;
  m.leadGap = m.leadSize > 0 && !label_.isEmpty() ? gap : 0;
  if (!shortcut_.isEmpty()) {
    // Only the size is used here, so an empty foreground colour will do.
    m.caps = za4ButtonKeycaps(t.c(), kind_, visualState(), selected_, {}, shortcut_, size_)
                 .sizeFor(t);
  }
  m.capsGap = m.caps.width() > 0 ? gap + t.px(2) : 0;
  m.labelNatural = std::ceil(QFontMetricsF(labelFont(t)).horizontalAdvance(label_));
  return m;
}

double Za4Button::Metrics::naturalWidth() const {
  return padL + leadSize + leadGap + labelNatural + capsGap + caps.width() + padR;
}

// Icon or spinner, caps, gaps and padding take their full width first, and the label gets what is
// left. With width 100, padding 12 and no icon or caps, a label of 40 starts at 30, centred; one
// of 90 is cut to 76 and starts at 12.
Za4Button::Layout Za4Button::layoutFor(const Za4Theme& t, double width) const {
  const Metrics m = metricsFor(t);
  const double h = bodyHeight(t);
  Layout out;
  out.body = QRectF(0, std::max(0.0, (height() - h) / 2), width, h);
  const double room = std::max(0.0, width - m.padL - m.padR - m.leadSize - m.leadGap - m.capsGap -
                                        m.caps.width());
  const double labelW = std::min(m.labelNatural, room);
  const double contentW = m.leadSize + m.leadGap + labelW + m.capsGap + m.caps.width();
  double x = expand_ ? m.padL : std::max(m.padL, (width - contentW) / 2);
  const double cy = out.body.center().y();
  out.lead = QRectF(x, cy - m.leadSize / 2, m.leadSize, m.leadSize);
  x += m.leadSize + m.leadGap;
  const double labelH = t.px(za4ControlSpec(size_).fontSize) * 1.4;
  out.label = QRectF(x, cy - labelH / 2, expand_ ? room : labelW, labelH);
  // The half pixel of slack keeps a label that just fits from being elided through rounding.
  out.elided = QFontMetricsF(labelFont(t)).elidedText(label_, Qt::ElideRight, labelW + 0.5);
  // Expanded, the caps are pinned to the right edge; otherwise they follow the label, so the whole
  // group is centred together.
  const double capsX = expand_ ? width - m.padR - m.caps.width() : x + labelW + m.capsGap;
  out.caps = QRectF(capsX, cy - m.caps.height() / 2, m.caps.width(), m.caps.height());
  return out;
}

QSize Za4Button::sizeHint() const {
  const Za4Theme t = themeForLayout();
  return {static_cast<int>(std::ceil(metricsFor(t).naturalWidth())),
          static_cast<int>(std::ceil(bodyHeight(t)))};
}

// An expanded button may shrink to twice its height, with the label eliding; the others ask for
// their full natural width.
QSize Za4Button::minimumSizeHint() const {
  if (!expand_) return sizeHint();
  const Za4Theme t = themeForLayout();
  return {static_cast<int>(std::ceil(bodyHeight(t) * 2)), static_cast<int>(std::ceil(bodyHeight(t)))};
}

QRectF Za4Button::labelRect() const { return layoutFor(themeForLayout(), width()).label; }
QRectF Za4Button::keycapsRect() const { return layoutFor(themeForLayout(), width()).caps; }

void Za4Button::sync() {
  const Za4Theme t = themeForLayout();
  const Za4ButtonColors colors = targetColors();
  body_.setTarget({colors.background, bodyRadius(t), Qt::transparent, 0});
  // Ring and scale follow the raw press state, while the colours above go through visualState().
  const Za4PressState s = pressState();
  ring_.setRadius(radius_.value_or(za4ControlSpec(size_).radius));
  ring_.setVisible(s.focusVisible);
  pressScale_.setPressed(s.pressed);
  update();
}

void Za4Button::pressStateChanged() { sync(); }

void Za4Button::ambientChanged() {
  Za4Pressable::ambientChanged();
  // Reduce motion or the animation clock may be what changed, so the spinner is synced again too.
  turn_.sync(busy_ && isVisible());
  sync();
}

void Za4Button::showEvent(QShowEvent* e) {
  Za4Pressable::showEvent(e);
  turn_.sync(busy_);
}

void Za4Button::hideEvent(QHideEvent* e) {
  Za4Pressable::hideEvent(e);
  // Stops the turn while hidden; showEvent() starts it again if the button is still busy.
  turn_.sync(false);
}

void Za4Button::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  const Layout l = layoutFor(t, width());
  const Za4ButtonColors colors = targetColors();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Applied before anything is drawn, so that body, icon, label and caps shrink as one.
  pressScale_.apply(p, l.body);
  za4PaintDecoration(p, l.body, body_.current());
  // The foreground switches at once to its target; only the body's decoration is eased.
  const QColor fg = colors.foreground;
  if (busy_) {
    QColor track = fg;
    // Scaling by the foreground's own alpha keeps the track fainter than the arc: an alpha of 0.4
    // gives a track of 0.1.
    track.setAlphaF(0.25 * fg.alphaF());
    za4PaintSpinnerRing(p, l.lead, fg, track, turn_.value(), t.scale);
  } else if (icon_) {
    za4PaintGlyph(p, l.lead, *icon_, fg);
  }
  if (!l.elided.isEmpty()) {
    p.setFont(labelFont(t));
    p.setPen(fg);
    p.drawText(l.label, Qt::AlignLeft | Qt::AlignVCenter, l.elided);
  }
  if (!shortcut_.isEmpty()) {
    za4ButtonKeycaps(t.c(), kind_, visualState(), selected_, fg, shortcut_, size_)
        .paint(p, l.caps.topLeft(), t, fg);
  }
}

}  // namespace tivro

#include "moc_za4_button.cpp"
