/*
 * Draws an error glyph with wrapped text beside it and reports a height that depends on the width
 * given. Measuring and painting build the same Za4TextBlock from the message, style and line limit
 * and indent it by textX(), so what is laid out matches what is drawn. The setters store a value,
 * then ask for a new layout and a repaint.
 */
#include "ui/za4/za4_error_line.h"

#include <QAccessible>
#include <QPainter>
#include <cmath>

#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_surface.h"
#include "ui/za4/za4_text_block.h"

namespace tivro {

Za4ErrorLine::Za4ErrorLine(const QString& message, double iconSize, QWidget* parent)
    : Za4Widget(parent), iconSize_(iconSize) {
  za4SetAccessibleRole(this, QAccessible::StaticText);
  setSizePolicy(za4HeightForWidthPolicy());
  setMessage(message);
}

void Za4ErrorLine::setMessage(const QString& message) {
  // Compared before message_ is overwritten, so setting the same text again is not announced
  // twice. The constructor's own call stays silent because live_ is still false then.
  const bool changed = message != message_;
  message_ = message;
  setAccessibleName(message);
  updateGeometry();
  update();
  if (changed && live_ && !message.isEmpty()) {
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
  }
}

void Za4ErrorLine::setTextStyle(std::optional<Za4TextStyle> style) {
  style_ = style;
  updateGeometry();
  update();
}

void Za4ErrorLine::setMaxLines(std::optional<int> maxLines) {
  maxLines_ = maxLines;
  updateGeometry();
  update();
}

double Za4ErrorLine::textX() const {
  const Za4Theme t = themeForLayout();
  return t.px(iconSize_) + t.px(6);
}

// The taller of text and glyph decides. The text width is kept at 1 or more, so a width narrower
// than the glyph column still gives a usable measure.
int Za4ErrorLine::heightForWidth(int width) const {
  const Za4Theme t = themeForLayout();
  const Za4TextBlock block{message_, style(), maxLines_};
  const double text = block.heightFor(t, std::max(1.0, width - textX()));
  return static_cast<int>(std::ceil(std::max(text, t.px(iconSize_))));
}

QSize Za4ErrorLine::sizeHint() const {
  const Za4Theme t = themeForLayout();
  const Za4TextBlock block{message_, style(), maxLines_};
  // The huge width keeps the text from wrapping, which gives its natural width.
  const QSizeF one = block.sizeFor(t, 1e6);
  const int w = static_cast<int>(std::ceil(textX() + one.width()));
  return {w, heightForWidth(w)};
}

void Za4ErrorLine::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor danger = t.color(&Za4Colors::danger);
  const double s = t.px(iconSize_);
  // The glyph sits 1 px low (drawn, not laid out) to line up with the first line's letters.
  za4PaintGlyph(p, QRectF(0, t.px(1), s, s),
                TivroIcons::warning, danger);
  Za4TextBlock{message_, style(), maxLines_}.paint(p, t, QPointF(textX(), 0), width() - textX(), danger);
}

}  // namespace tivro

#include "moc_za4_error_line.cpp"
