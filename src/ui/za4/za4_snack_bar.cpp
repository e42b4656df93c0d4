/*
 * Shows a short message as a card and hides itself when the message is empty. It doesn't move
 * itself: placementIn computes a rectangle from the current message, so the caller needs to set
 * the message first and ask again when it changes. Measuring and painting use the same padding,
 * text style and line limit, which must stay in step or the text won't fit the card.
 */
#include "ui/za4/za4_snack_bar.h"

#include <QAccessible>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_text_block.h"

namespace tivro {
namespace {

constexpr double kMargin = 16;     // from the area's edges
constexpr double kPaddingX = 16;
constexpr double kPaddingY = 12;
constexpr int kMaxLines = 3;

}  // namespace

Za4SnackBar::Za4SnackBar(QWidget* parent) : Za4Widget(parent) {
  za4SetAccessibleRole(this, QAccessible::StaticText);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  hide();
}

void Za4SnackBar::setMessage(const QString& message) {
  message_ = message;
  // The name is set before the alert is sent, so assistive tools that react to it find the new
  // text.
  setAccessibleName(message);
  setVisible(!message.isEmpty());
  if (message.isEmpty()) return;
  raise();
  update();
  QAccessibleEvent alert(this, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
}

QRect Za4SnackBar::placementIn(const QRect& area) const {
  const Za4Theme t = themeForLayout();
  const Za4SnackBarTheme s = za4SnackBarTheme(t);
  const double margin = t.px(kMargin);
  // An area narrower than both margins gives width 0 instead of a negative one.
  const double width = std::max(0.0, std::min(t.px(s.width), area.width() - 2 * margin));
  const Za4TextBlock block{message_, s.contentStyle, kMaxLines};
  const double textHeight = block.heightFor(t, std::max(1.0, width - 2 * t.px(kPaddingX)));
  const int h = static_cast<int>(std::ceil(textHeight + 2 * t.px(kPaddingY)));
  const int w = static_cast<int>(std::floor(width));
  const int x = area.x() + (area.width() - w) / 2;
  // QRect::bottom() is the last row inside, hence the + 1. In an area 600 high from y 0, a bar 44
  // high with a 16 px margin starts at 540.
  const int y = area.bottom() + 1 - static_cast<int>(std::ceil(margin)) - h;
  return {x, y, w, h};
}

void Za4SnackBar::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  const Za4SnackBarTheme s = za4SnackBarTheme(t);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double border = t.px(s.borderWidth);
  // A stroke is centred on its path, so insetting by half its width keeps it inside the widget.
  const QRectF card = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
  // Qt draws a pen of width 0 as a 1 px line, so no border needs NoPen.
  p.setPen(border > 0 ? QPen(s.borderColor, border) : Qt::NoPen);
  p.setBrush(s.background);
  p.drawRoundedRect(card, t.px(s.radius), t.px(s.radius));
  const double padX = t.px(kPaddingX);
  Za4TextBlock{message_, s.contentStyle, kMaxLines}.paint(p, t, QPointF(padX, t.px(kPaddingY)), width() - 2 * padX,
                                                          s.contentColor);
}

}  // namespace tivro

#include "moc_za4_snack_bar.cpp"
