/*
 * Measures and paints a small pill with a warning icon and a word. paint() takes its box from
 * size(), and both use the same font and label, so the text fits the box.
 */
#include "features/slides/ui/canvas/text_overflow_indicator.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "ui/za4/tivro_icons.h"

namespace tivro {

namespace {

constexpr double kHeight = 20;
constexpr double kPadding = 7;
constexpr double kIcon = 12;
constexpr double kGap = 4;
const QColor kFill = QColor::fromRgba(0xCC111216);
const QColor kBorder = QColor::fromRgba(0x55FFD166);
const QColor kAmber = QColor::fromRgba(0xFFFFD166);

QFont badgeFont() {
  QFont font(QStringLiteral("IBM Plex Sans"));
  font.setPixelSize(11);
  font.setWeight(QFont::DemiBold);
  return font;
}

QString label() { return QStringLiteral("Clipped"); }

}  // namespace

// The width is 30 plus the text's: a label 40 wide gives a badge of 70 x 20.
QSizeF TextOverflowIndicator::size() {
  const double text = QFontMetricsF(badgeFont()).horizontalAdvance(label());
  return {kPadding + kIcon + kGap + text + kPadding, kHeight};
}

void TextOverflowIndicator::paint(QPainter& painter, QPointF bottomRight) {
  const QSizeF badge = size();
  const QRectF box(bottomRight.x() - badge.width(), bottomRight.y() - badge.height(), badge.width(),
                   badge.height());
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath pill;
  // Inset by half a pixel so the 1 pixel border stays inside the box: at a left edge of 100 the
  // line is centred on 100.5 and covers 100 to 101.
  pill.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kHeight / 2, kHeight / 2);
  painter.fillPath(pill, kFill);
  painter.setPen(QPen(kBorder, 1));
  painter.drawPath(pill);
  const QRectF icon(box.left() + kPadding, box.center().y() - kIcon / 2, kIcon, kIcon);
  za4PaintGlyph(painter, icon, TivroIcons::warning, kAmber);
  painter.setFont(badgeFont());
  painter.setPen(kAmber);
  // The text area runs to the box's right edge, including the padding, which leaves room for
  // rounding in the text width.
  painter.drawText(QRectF(icon.right() + kGap, box.top(), box.right() - icon.right() - kGap, box.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, label());
  painter.restore();
}

}  // namespace tivro
