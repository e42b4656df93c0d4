/*
 * Shows one short message at a time near the bottom of a window and takes it away after a given
 * time. show replaces the hint that is up, places and announces the new one and starts its timer;
 * remove stops the timer and lets the widget go. Both work on one slot for the whole process, so a
 * hint in one window ends the hint in another.
 */
#include "features/commands/ui/live_key_hint.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>

namespace tivro {

namespace {

constexpr double kHintMaxWidth = 420;
constexpr double kHintBottomGap = 24;
constexpr double kHintPadX = 14;
constexpr double kHintPadY = 9;
constexpr double kHintRadius = 10;

struct HintSlot {
  // Weak, because the hint is a child of its window and is destroyed with it.
  QPointer<LiveKeyHint> widget;
  TimerHandle timer;
};

// Never destroyed: its timer must not outlive the timer source at exit.
HintSlot& hintSlot() {
  static auto* slot = new HintSlot;
  return *slot;
}

// Without a theme the hint keeps to fixed dark colours.
std::pair<QColor, QColor> hintColors(const QWidget* w) {
  if (const std::optional<Za4Theme> theme = Za4Theme::find(w)) {
    const bool dark = theme->appearance != Za4Appearance::light;
    QColor fill = theme->color(dark ? &Za4Colors::s2 : &Za4Colors::text);
    fill.setAlphaF(0.94);
    return {fill, theme->color(dark ? &Za4Colors::text : &Za4Colors::canvas)};
  }
  return {QColor(28, 28, 30, 240), QColor(245, 245, 247)};
}

}  // namespace

LiveKeyHint::LiveKeyHint(const QString& message, QWidget* parent) : Za4Widget(parent), message_(message) {
  setObjectName(QStringLiteral("za4-live-key-hint"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(message);
  setAccessibleDescription(QStringLiteral("live region"));
}

void LiveKeyHint::show(QWidget* context, const QString& message, std::chrono::milliseconds duration,
                       const std::shared_ptr<TimerSource>& timers) {
  QWidget* root = context ? context->window() : nullptr;
  if (!root) return;
  remove();
  auto* hint = new LiveKeyHint(message, root);
  HintSlot& slot = hintSlot();
  slot.widget = hint;
  hint->place();
  hint->QWidget::show();
  hint->raise();
  QAccessibleEvent announce(hint, QAccessible::Alert);
  QAccessible::updateAccessibility(&announce);
  // When the timer fires, the hint may have gone with its window or a newer one may hold the slot;
  // in both cases the slot is left alone.
  QPointer<LiveKeyHint> shown = hint;
  slot.timer = timers->singleShot(duration, [shown] {
    if (shown && hintSlot().widget == shown) remove();
  });
}

void LiveKeyHint::remove() {
  HintSlot& slot = hintSlot();
  slot.timer.cancel();
  // The slot is emptied first, so current() gives null at once although the deletion waits for the
  // event loop.
  if (QPointer<LiveKeyHint> widget = std::exchange(slot.widget, nullptr)) {
    widget->hide();
    widget->deleteLater();
  }
}

LiveKeyHint* LiveKeyHint::current() { return hintSlot().widget.data(); }

QString LiveKeyHint::currentMessage() {
  const LiveKeyHint* hint = current();
  return hint ? hint->message() : QString();
}

void LiveKeyHint::place() {
  const Za4Theme t = themeForLayout();
  const QFont font = t.font(Za4Type::body);
  const QFontMetricsF metrics(font);
  // With px at one to one, a window 400 wide allows 400 - 48 = 352, and the text 352 - 28 = 324. A
  // window 1000 wide stops at 420.
  const double maxWidth = std::min(t.px(kHintMaxWidth), double(parentWidget()->width()) - 2 * t.px(kHintBottomGap));
  const double textMax = std::max(40.0, maxWidth - 2 * t.px(kHintPadX));
  // The height of 10000 is just room to wrap in; the result gives the height the text really
  // takes.
  const QRectF text = metrics.boundingRect(QRectF(0, 0, textMax, 10000), Qt::TextWordWrap | Qt::AlignCenter, message_);
  const double w = std::min(maxWidth, text.width() + 2 * t.px(kHintPadX));
  const double h = text.height() + 2 * t.px(kHintPadY);
  const QWidget* parent = parentWidget();
  setGeometry(QRectF((parent->width() - w) / 2, parent->height() - t.px(kHintBottomGap) - h, w, h).toAlignedRect());
}

void LiveKeyHint::paintEvent(QPaintEvent*) {
  const Za4Theme t = themeForLayout();
  const auto [fill, ink] = hintColors(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(rect()), t.px(kHintRadius), t.px(kHintRadius));
  p.setPen(ink);
  p.setFont(t.font(Za4Type::body));
  // Font, padding and flags must match those in place, or the text would wrap differently from the
  // box measured for it.
  p.drawText(QRectF(rect()).adjusted(t.px(kHintPadX), t.px(kHintPadY), -t.px(kHintPadX), -t.px(kHintPadY)),
             Qt::TextWordWrap | Qt::AlignCenter, message_);
}

}  // namespace tivro

#include "moc_live_key_hint.cpp"
