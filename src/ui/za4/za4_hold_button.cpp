/*
 * Runs a button that acts when it is held long enough or, if allowed, pressed a second time within
 * a time window. Mouse and key handlers feed press() and release(); press() starts the linear
 * hold_ animation, and holdTick() calls confirm() when it reaches 1. A release before that may
 * leave the button armed, with window_ showing the time that remains until pressTwice_ disarms it.
 * The external setters show the same states for a hold driven elsewhere, without confirming.
 * Measuring and painting share content(), and the chip at the end shows progress alone.
 */
#include "ui/za4/za4_hold_button.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_keycaps.h"
#include "ui/za4/za4_views.h"

namespace tivro {

namespace {
// Linear, so the animated value can be read as the fraction of the time that has passed.
Za4Motion linearMs(double ms) {
  return Za4Motion::curveMotion(static_cast<int>(std::lround(ms)), QEasingCurve(QEasingCurve::Linear));
}
// Multiplies the alpha the colour already has: 0.8 with a factor of 0.25 becomes 0.2.
QColor withAlpha(QColor c, double a) {
  c.setAlphaF(c.alphaF() * a);
  return c;
}
}  // namespace

// One snapshot of what the button shows, with sizes already scaled. Parts that are absent keep
// size and gap 0, so contentWidth() can add everything up without asking which parts exist. The
// padding is not in that sum.
struct Za4HoldButton::Content {
  bool compact = false;
  QFont labelFont, detailFont;
  std::optional<TivroGlyph> glyph;
  double iconSize = 0, iconGap = 0, capsGap = 0, detailGap = 0, padL = 0, padR = 0;
  QString label;
  std::optional<QString> detail;
  double labelW = 0, detailSlot = 0;
  Za4KeycapRow caps;
  QSizeF capsSize;
  double contentWidth() const {
    return iconSize + iconGap + labelW + capsGap + capsSize.width() + detailGap + detailSlot;
  }
};

Za4HoldButton::Za4HoldButton(const QString& label, QWidget* parent)
    : Za4Pressable(parent),
      label_(label),
      pressTwice_(this),
      hold_(this, linearMs(holdMs), [this] { holdTick(); }, 0.0),
      window_(this, linearMs(pressTwiceMs), [this] { update(); }, 0.0),
      ring_(this, za4ControlSpec(Za4ControlSize::medium).radius) {
  za4SetAccessibleRole(this, QAccessible::Button);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  refreshAccessibility();
}

Za4HoldButton::~Za4HoldButton() {
  // Removal: no handler runs any more, the timer and the progress stop.
  onConfirm_ = nullptr;
  onEarlyRelease_ = nullptr;
  pressTwice_.cancel();
  hold_.stop();
  window_.stop();
}

void Za4HoldButton::setOnConfirm(std::function<void()> onConfirm) {
  onConfirm_ = std::move(onConfirm);
  // The pressable's tap is not the action: a hold or a second press is.
  setOnTap(onConfirm_ ? std::function<void()>([] {}) : std::function<void()>());
  // Taking the handler away during a hold ends it as an early release, so onEarlyRelease_ still
  // runs.
  if (!onConfirm_) cancel();
  update();
}

void Za4HoldButton::setOnEarlyRelease(std::function<void()> f) { onEarlyRelease_ = std::move(f); }

void Za4HoldButton::setLabel(const QString& label) {
  label_ = label;
  refreshAccessibility();
  updateGeometry();
  update();
}

// These values can affect the spoken name, the width or the look, so each setter refreshes all
// three without comparing old and new. A running hold is not touched. Turning the second press off
// leaves armed_ as it was, but isArmed() then answers false.
#define ZA4_HOLD_SETTER(name, field, type)  \
  void Za4HoldButton::name(type value) {    \
    field = std::move(value);               \
    refreshAccessibility();                 \
    updateGeometry();                       \
    update();                               \
  }
ZA4_HOLD_SETTER(setDetail, detail_, std::optional<QString>)
ZA4_HOLD_SETTER(setHint, hint_, std::optional<QString>)
ZA4_HOLD_SETTER(setActiveLabel, activeLabel_, std::optional<QString>)
ZA4_HOLD_SETTER(setHoldingLabel, holdingLabel_, std::optional<QString>)
ZA4_HOLD_SETTER(setArmedLabel, armedLabel_, std::optional<QString>)
ZA4_HOLD_SETTER(setArmedDetail, armedDetail_, std::optional<QString>)
ZA4_HOLD_SETTER(setIcon, icon_, std::optional<TivroGlyph>)
ZA4_HOLD_SETTER(setShortcut, shortcut_, QString)
ZA4_HOLD_SETTER(setAllowPressTwice, allowPressTwice_, bool)
ZA4_HOLD_SETTER(setDestructive, destructive_, bool)
ZA4_HOLD_SETTER(setCentered, centered_, bool)
ZA4_HOLD_SETTER(setActive, active_, bool)
ZA4_HOLD_SETTER(setProgressBar, progressBar_, bool)
#undef ZA4_HOLD_SETTER

void Za4HoldButton::setSize(Za4ControlSize size) {
  size_ = size;
  ring_.setRadius(za4ControlSpec(size).radius);
  updateGeometry();
  update();
}

void Za4HoldButton::setExternalHold(bool hold) {
  if (hold == externalHold_) return;
  externalHold_ = hold;
  // The button's own hold owns the animation while it lasts. An external hold runs to 1 without
  // confirming, because holdTick() also asks for holding_.
  if (!holding_) {
    hold_.jumpTo(0);
    if (hold) hold_.animateTo(1);
  }
  refreshAccessibility();
  update();
}

void Za4HoldButton::setExternalArmed(bool armed) {
  if (armed == externalArmed_) return;
  externalArmed_ = armed;
  if (armed) {
    // Restores the full duration, since release() may have left a shorter one. When the countdown
    // reaches 0 the button stays armed until the caller clears the flag.
    window_.setMotion(linearMs(pressTwiceMs));
    window_.jumpTo(1);
    window_.animateTo(0);
  } else if (!armed_) {
    window_.jumpTo(0);
  }
  refreshAccessibility();
  update();
}

// A hold of either kind hides the armed state, so the second press shows progress and not the
// armed label.
bool Za4HoldButton::isArmed() const {
  return allowPressTwice_ && !holding_ && !externalHold_ && (armed_ || externalArmed_);
}

// Armed comes first, then the holding label once the hold is half done, then the active label,
// then the plain one. An armed button without an armed label falls back to the active or plain
// label.
QString Za4HoldButton::currentLabel() const {
  if (isArmed()) return armedLabel_.value_or(active_ && activeLabel_ ? *activeLabel_ : label_);
  if (holdingLabel_ && hold_.value() >= 0.5) return *holdingLabel_;
  if (active_ && activeLabel_) return *activeLabel_;
  return label_;
}

std::optional<QString> Za4HoldButton::currentDetail() const {
  if (isArmed() && armedDetail_) return armedDetail_;
  return detail_;
}

// Leaves the holding label out, so the spoken name does not switch halfway through a hold.
void Za4HoldButton::refreshAccessibility() {
  QString name = isArmed() && armedLabel_ ? *armedLabel_ : (active_ && activeLabel_ ? *activeLabel_ : label_);
  if (auto d = currentDetail(); d && !d->isEmpty()) name += QStringLiteral(", ") + *d;
  setAccessibleName(name);
  setAccessibleDescription(hint_.value_or(QString()));
}

bool Za4HoldButton::compact() const {
  return size_ != Za4ControlSize::large && size_ != Za4ControlSize::xLarge;
}

// The order matters: a button without an action looks disabled even when active. White past the
// halfway mark suits the danger fill; while that fill is partly across, paintEvent() chooses the
// two text colours itself.
QColor Za4HoldButton::foregroundColor() const {
  const Za4Theme t = themeForLayout();
  if (!hasOnTap()) return t.color(&Za4Colors::dis);
  if (active_) return t.color(&Za4Colors::canvas);
  if (destructive_ && progress() >= 0.5) return QColor(Qt::white);
  return t.color(&Za4Colors::text);
}

Za4HoldButton::Content Za4HoldButton::content(const Za4Theme& t) const {
  const Za4ControlSpec& params = za4ControlSpec(size_);
  Content c;
  c.compact = compact();
  const bool centre = centered_ && destructive_ && !active_;
  c.labelFont = t.font(Za4Type::body, params.fontSize, c.compact ? 500 : 600);
  c.detailFont = t.font(Za4Type::label, Za4Type::label.size, 500);
  // The warning glyph takes the icon's place while armed, and appears even if no icon was set.
  c.glyph = isArmed() ? std::optional<TivroGlyph>(TivroIcons::warning) : icon_;
  if (c.glyph) {
    c.iconSize = t.px(c.compact ? params.iconSize : 16);
    c.iconGap = t.px(c.compact ? 4 : centre ? 8 : 6);
  }
  c.label = currentLabel();
  c.labelW = std::ceil(QFontMetricsF(c.labelFont).horizontalAdvance(c.label));
  if (!shortcut_.isEmpty()) {
    const bool dangerPastHalf = destructive_ && !active_ && progress() >= 0.5;
    c.caps.shortcut = shortcut_;
    c.caps.size = c.compact ? Za4KeycapSize::small : Za4KeycapSize::regular;
    if (active_ || dangerPastHalf) {
      c.caps.onAccent = true;
      c.caps.textColor = foregroundColor();
    }
    c.capsSize = c.caps.sizeFor(t);
    c.capsGap = t.px(c.compact ? 4 : 6);
  }
  c.detail = currentDetail();
  const QFontMetricsF dfm(c.detailFont);
  // An empty detail counts as none and takes no room.
  auto widthOf = [&](const std::optional<QString>& s) {
    return s && !s->isEmpty() ? std::ceil(dfm.horizontalAdvance(*s)) : 0.0;
  };
  c.detailSlot = widthOf(c.detail);
  // Both details keep their room so the content does not jump when the button arms.
  if (allowPressTwice_ && detail_ && armedDetail_ && *detail_ != *armedDetail_) {
    // Details 30 and 62 px wide both get a slot of 62, whichever is showing.
    c.detailSlot = std::max(widthOf(detail_), widthOf(armedDetail_));
  }
  if (c.detailSlot > 0) c.detailGap = t.px(6);
  c.padL = t.px(c.compact ? 8 : 12);
  c.padR = t.px(c.compact ? (shortcut_.isEmpty() ? 8 : 4) : 12);
  return c;
}

QSize Za4HoldButton::sizeHint() const {
  const Za4Theme t = themeForLayout();
  Content c = content(t);
  // The widest label the button can show, so arming or holding does not resize it.
  const QFontMetricsF fm(c.labelFont);
  for (const auto& l : {std::optional<QString>(label_), activeLabel_, holdingLabel_, armedLabel_}) {
    if (l) c.labelW = std::max(c.labelW, std::ceil(fm.horizontalAdvance(*l)));
  }
  // Arming brings in a warning glyph, so its width is counted beforehand for a button with no
  // icon.
  if (allowPressTwice_ && !c.glyph) c.iconSize = t.px(c.compact ? za4ControlSpec(size_).iconSize : 16);
  return {za4Ceil(c.padL + c.contentWidth() + c.padR), za4Ceil(t.px(za4ControlSpec(size_).height))};
}

// May be narrower than the content, which paintEvent() scales down to fit. A height of 28 gives a
// minimum of 56 by 28.
QSize Za4HoldButton::minimumSizeHint() const {
  const Za4Theme t = themeForLayout();
  const double h = t.px(za4ControlSpec(size_).height);
  return {za4Ceil(h * 2), za4Ceil(h)};
}

void Za4HoldButton::holdTick() {
  update();
  // holding_ rules out an external hold, and confirmed_ keeps further ticks at 1 from confirming
  // again.
  if (hold_.value() >= 1 && holding_ && !confirmed_) confirm();
}

// Starts a hold, or confirms at once if the window from an earlier press is still open. Calls
// during a hold are ignored. After a second press holding_ stays true until the release, which
// sees confirmed_ and does not report an early release.
void Za4HoldButton::press() {
  if (holding_ || !onConfirm_) return;
  holding_ = true;
  confirmed_ = false;
  if (allowPressTwice_ && pressTwice_.isActive()) {
    hold_.jumpTo(0);
    confirm();
    return;
  }
  // The window opens at the press, not at the release. If it runs out during a long hold, disarm()
  // finds nothing armed and the release leaves the button unarmed.
  if (allowPressTwice_) pressTwice_.start(pressTwiceMs, [this] { disarm(); });
  hold_.jumpTo(0);
  hold_.animateTo(1);
  refreshAccessibility();
  update();
}

void Za4HoldButton::release() {
  if (!holding_) return;
  holding_ = false;
  // The timer still running means that the first press was recent enough for a second one to
  // count.
  armed_ = !confirmed_ && pressTwice_.isActive();
  // Read before the jump to 0 wipes it. Released at 0.25, the countdown starts at 0.75 and lasts
  // three quarters of pressTwiceMs.
  const double held = hold_.value();
  hold_.jumpTo(0);
  if (isArmed()) {
    // The time left for the second press.
    const double left = std::clamp(1 - held, 0.0, 1.0);
    window_.setMotion(linearMs(left * pressTwiceMs));
    window_.jumpTo(left);
    window_.animateTo(0);
  }
  refreshAccessibility();
  update();
  if (!confirmed_ && onEarlyRelease_) {
    // Called last and through a copy, so the handler may replace itself or delete the button.
    auto handler = onEarlyRelease_;
    handler();
  }
}

// Sets confirmed_ and closes the window before calling the handler, so the state is settled when
// outside code runs. Without that, the next tick or press could confirm the same action again.
void Za4HoldButton::confirm() {
  confirmed_ = true;
  pressTwice_.cancel();
  disarm();
  refreshAccessibility();
  update();
  if (onConfirm_) {
    auto handler = onConfirm_;  // it may delete the button
    handler();
  }
}

// The timer goes first: release() arms the button if it finds the timer active. A hold in progress
// still counts as an early release, so its handler runs.
void Za4HoldButton::cancel() {
  pressTwice_.cancel();
  disarm();
  release();
}

void Za4HoldButton::disarm() {
  if (!armed_) return;
  armed_ = false;
  // The countdown is left running when an external arming still needs it.
  if (!externalArmed_) window_.jumpTo(0);
  refreshAccessibility();
  update();
}

void Za4HoldButton::pressStateChanged() {
  ring_.setVisible(hasFocus() && pressState().enabled);
  update();
}

void Za4HoldButton::ambientChanged() {
  Za4Pressable::ambientChanged();
  // The ring is checked here as well as on press changes, so it follows the enabled state after an
  // ambient change.
  ring_.setVisible(hasFocus() && pressState().enabled);
}

void Za4HoldButton::mousePressEvent(QMouseEvent* e) {
  // The base class goes first, because its verdict on the event decides whether a hold starts.
  Za4Pressable::mousePressEvent(e);
  if (e->button() == Qt::LeftButton && e->isAccepted()) press();
}

void Za4HoldButton::mouseMoveEvent(QMouseEvent* e) {
  // Leaving the button while holding cancels the hold.
  if (holding_ && (e->buttons() & Qt::LeftButton) && !rect().contains(e->position().toPoint())) {
    // Moving back in does not resume the hold; a new press is needed.
    cancel();
  }
  Za4Pressable::mouseMoveEvent(e);
}

void Za4HoldButton::mouseReleaseEvent(QMouseEvent* e) {
  Za4Pressable::mouseReleaseEvent(e);
  if (e->button() == Qt::LeftButton) release();
}

void Za4HoldButton::keyPressEvent(QKeyEvent* e) {
  if (isActivationKey(e->key()) && hasOnTap()) {
    e->accept();
    // Repeats of a held key are accepted but start nothing, so they do not travel on to the
    // parent.
    if (!e->isAutoRepeat() && activates(e)) press();
    return;
  }
  Za4Pressable::keyPressEvent(e);
}

void Za4HoldButton::keyReleaseEvent(QKeyEvent* e) {
  if (isActivationKey(e->key()) && hasOnTap()) {
    e->accept();
    // Auto-repeat also sends release events while the key is still down; acting on them would end
    // the hold.
    if (!e->isAutoRepeat()) release();
    return;
  }
  Za4Pressable::keyReleaseEvent(e);
}

void Za4HoldButton::focusOutEvent(QFocusEvent* e) {
  Za4Pressable::focusOutEvent(e);
  ring_.setVisible(false);
  // The key release may now go to another widget, and without this the hold would run on and
  // confirm by itself.
  cancel();
}

void Za4HoldButton::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  const Za4ControlSpec& params = za4ControlSpec(size_);
  const double h = t.px(params.height);
  const QRectF body(0, (height() - h) / 2, width(), h);
  const double r = std::min(t.px(params.radius), h / 2);
  const double v = std::clamp(progress(), 0.0, 1.0);
  const bool dangerPastHalf = destructive_ && !active_ && v >= 0.5;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The fills below are plain rectangles; the clip gives them the rounded corners.
  QPainterPath clip;
  clip.addRoundedRect(body, r, r);
  p.setClipPath(clip);
  p.fillRect(body, t.color(active_ ? &Za4Colors::text : &Za4Colors::fill));
  QColor fill = active_ ? withAlpha(t.color(&Za4Colors::canvas), 0.25)
                        : t.color(destructive_ ? &Za4Colors::dangerFill : &Za4Colors::shade);
  // The fill grows from the left edge: 200 px wide at 0.4 covers 80 px.
  if (v > 0) p.fillRect(QRectF(body.left(), body.top(), body.width() * v, h), fill);

  const Content c = content(t);
  // With 120 px and 8 px of padding at each side the room is 104; content 130 px wide is then
  // scaled by 0.8.
  const double room = std::max(1.0, body.width() - c.padL - c.padR);
  const double natural = c.contentWidth();
  const double k = natural > room ? room / natural : 1.0;  // shrink to fit, never grow
  const bool centre = centered_ && destructive_ && !active_;
  const double x0 = centre ? body.left() + c.padL + (room - natural * k) / 2 : body.left() + c.padL;
  const double cy = body.center().y();
  // Paints the whole content in one colour, so it can run twice under different clips. The origin
  // is moved to the left end at mid-height, which is why the parts are placed around y = 0.
  auto paintContent = [&](const QColor& fg, bool capsOnColour) {
    p.save();
    p.translate(x0, cy);
    p.scale(k, k);
    double x = 0;
    if (c.glyph) {
      za4PaintGlyph(p, QRectF(x, -c.iconSize / 2, c.iconSize, c.iconSize), *c.glyph, fg);
      x += c.iconSize + c.iconGap;
    }
    p.setFont(c.labelFont);
    p.setPen(fg);
    p.drawText(QRectF(x, -h / 2, c.labelW + 1, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               c.label);
    x += c.labelW;
    if (!shortcut_.isEmpty()) {
      x += c.capsGap;
      Za4KeycapRow caps = c.caps;
      caps.onAccent = capsOnColour;
      caps.textColor = capsOnColour ? std::optional<QColor>(fg) : std::nullopt;
      caps.paint(p, QPointF(x, -c.capsSize.height() / 2), t, fg);
      x += c.capsSize.width();
    }
    if (c.detail && !c.detail->isEmpty()) {
      x += c.detailGap;
      p.setFont(c.detailFont);
      // The detail ignores fg, so it looks the same on both sides of the fill's edge.
      p.setPen(t.color(active_ ? &Za4Colors::canvas : &Za4Colors::text2));
      p.drawText(QRectF(x, -h / 2, c.detailSlot + 1, h),
                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, *c.detail);
    }
    p.restore();
  };
  if (destructive_ && !active_ && hasOnTap() && v > 0 && v < 1) {
    // The danger fill carries white content; the part it has not reached keeps the text colour.
    const double edge = body.left() + body.width() * v;
    p.save();
    // Intersecting keeps the rounded clip set earlier; replacing it would let content show in the
    // corners.
    p.setClipRect(QRectF(body.left(), body.top(), edge - body.left(), h), Qt::IntersectClip);
    paintContent(QColor(Qt::white), true);
    p.restore();
    p.save();
    p.setClipRect(QRectF(edge, body.top(), body.right() - edge, h), Qt::IntersectClip);
    paintContent(t.color(&Za4Colors::text), false);
    p.restore();
  } else {
    paintContent(foregroundColor(), c.caps.onAccent);
  }

  // Drawn after the content and inside the rounded clip. In a compact button 200 px wide at scale
  // 1 the track is 188, and the bar 94 at half progress. For a destructive button the colours turn
  // white at half, against the danger fill.
  if (progressBar_) {
    const double inset = t.px(c.compact ? 6 : 12), bottom = t.px(c.compact ? 1 : 3);
    const double lh = t.px(2);
    const QRectF track(body.left() + inset, body.bottom() - bottom - lh, body.width() - 2 * inset, lh);
    const QColor trackColor = active_        ? withAlpha(t.color(&Za4Colors::canvas), 0.35)
                              : dangerPastHalf ? withAlpha(QColor(Qt::white), 0.35)
                                               : t.color(&Za4Colors::sepS);
    const QColor barColor = active_          ? t.color(&Za4Colors::canvas)
                            : dangerPastHalf ? QColor(Qt::white)
                            : destructive_   ? t.color(&Za4Colors::danger)
                                             : t.color(&Za4Colors::text);
    p.setPen(Qt::NoPen);
    p.setBrush(trackColor);
    p.drawRoundedRect(track, lh / 2, lh / 2);
    if (v > 0) {
      p.setBrush(barColor);
      p.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * v, lh)), lh / 2, lh / 2);
    }
  }
}

// Hold chip

Za4HoldChip::Za4HoldChip(const QString& label, const QString& semanticLabel, QWidget* parent)
    : Za4Widget(parent),
      label_(label),
      progress_(this, linearMs(Za4HoldButton::holdMs), [this] { update(); }, 0.0) {
  // Set once from semanticLabel; setLabel() changes the visible text and leaves this name alone.
  setAccessibleName(semanticLabel);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Za4HoldChip::setDestructive(bool destructive) {
  destructive_ = destructive;
  update();
}

// The chip just displays: reaching 1 triggers nothing here. Each change starts again from 0, and
// letting go empties the fill at once.
void Za4HoldChip::setHolding(bool holding) {
  if (holding == holding_) return;
  holding_ = holding;
  progress_.jumpTo(0);
  if (holding) progress_.animateTo(1);
}

void Za4HoldChip::setLabel(const QString& label) {
  if (label == label_) return;
  label_ = label;
  updateGeometry();
  update();
}

QSize Za4HoldChip::sizeHint() const { return sizeHintFor(label_); }

// Measures any label without changing the chip, so room can be planned for a text not yet shown. A
// label 30 px wide gives 46 by 20 at scale 1.
QSize Za4HoldChip::sizeHintFor(const QString& label) const {
  const Za4Theme t = themeForLayout();
  const double w = std::ceil(QFontMetricsF(t.font(Za4Type::labelStrong)).horizontalAdvance(label));
  return {za4Ceil(w + 2 * t.px(8)), za4Ceil(t.px(20))};
}

void Za4HoldChip::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double h = t.px(20), r = t.px(5);
  const QRectF box(0, (height() - h) / 2, width(), h);
  QPainterPath clip;
  clip.addRoundedRect(box, r, r);
  p.setClipPath(clip);
  p.fillRect(box, t.color(destructive_ ? &Za4Colors::dangerFill : &Za4Colors::fillP));
  const double v = std::clamp(progress(), 0.0, 1.0);
  // Painted before the label, which keeps one colour over both the filled and the unfilled part.
  if (v > 0) p.fillRect(QRectF(box.left(), box.top(), box.width() * v, h), t.color(&Za4Colors::shade));
  p.setFont(t.font(Za4Type::labelStrong));
  p.setPen(destructive_ ? QColor(Qt::white) : t.color(&Za4Colors::text));
  p.drawText(box.adjusted(t.px(8), 0, -t.px(8), 0), Qt::AlignCenter | Qt::TextSingleLine, label_);
}

}  // namespace tivro

#include "moc_za4_hold_button.cpp"
