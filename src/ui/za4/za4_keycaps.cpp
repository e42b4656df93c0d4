/*
 * Turns a shortcut text into labels and draws each label as a small key cap. A row builds its caps
 * afresh from the text whenever it is measured or painted, so nothing is cached between the two.
 * The widget at the end holds one row and leaves its size and painting to it. Lengths go through
 * the theme, so a row has to be measured with the theme it is painted with.
 */
#include "ui/za4/za4_keycaps.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace tivro {

QStringList za4KeycapLabels(const QString& shortcut) {
  const QString plus = QStringLiteral("+");
  if (shortcut.isEmpty()) return {};
  if (shortcut == plus) return {plus};
  // Splitting at each plus would turn a final plus key into empty labels. "Ctrl++" loses the last
  // plus, then the separator, and "Ctrl" goes through again, giving Ctrl and +.
  if (shortcut.endsWith(plus)) {
    QString rest = shortcut.chopped(1);
    if (rest.endsWith(plus)) rest.chop(1);  // the separator before the plus key
    QStringList labels = za4KeycapLabels(rest);
    labels << plus;
    return labels;
  }
  if (shortcut.contains(plus)) return shortcut.split(plus);
  static const QString modifiers = QStringLiteral("⌃⌥⇧⌘");
  QStringList labels;
  int i = 0;
  // Without a plus, leading modifier symbols get a cap each and the rest stays whole: "⇧⌘F5" gives
  // ⇧, ⌘ and F5.
  while (i < shortcut.size() && modifiers.contains(shortcut.at(i))) {
    labels << QString(shortcut.at(i));
    ++i;
  }
  if (i < shortcut.size()) labels << shortcut.mid(i);
  return labels;
}

namespace {
struct CapMetrics {
  double height, padding, fontSize, lineHeight;
};
CapMetrics capMetrics(Za4KeycapSize size) {
  return size == Za4KeycapSize::small ? CapMetrics{16, 3, 10, 13} : CapMetrics{18, 4, 11, 15};
}
QFont capFont(const Za4Theme& theme, Za4KeycapSize size) {
  return theme.font(Za4Type::label, capMetrics(size).fontSize, 500);
}
}  // namespace

QSizeF Za4Keycap::sizeFor(const Za4Theme& theme) const {
  const CapMetrics m = capMetrics(size);
  const QFontMetricsF fm(capFont(theme, size));
  // The height is also the least width, so narrow letters get a square cap. At scale 1 a regular
  // cap with an 8 px label needs 8 + 2 * 4 = 16 px and becomes 18 px wide.
  const double w = std::ceil(fm.horizontalAdvance(label)) + 2 * theme.px(m.padding);
  return {std::max(w, theme.px(m.height)), theme.px(m.height)};
}

QColor Za4Keycap::resolvedBorder(const Za4Theme& theme) const {
  if (borderColor) return *borderColor;
  if (onAccent) {
    if (textColor) {
      QColor c = *textColor;
      c.setAlphaF(0.45 * c.alphaF());
      return c;
    }
    // Alpha 0x73 is 115 of 255, about the same 45% that is applied to a given text colour above.
    return QColor::fromRgba(0x73FFFFFF);
  }
  return theme.color(&Za4Colors::sepS);
}

QColor Za4Keycap::resolvedText(const Za4Theme& theme, const QColor& surroundingText) const {
  if (textColor) return *textColor;
  if (onAccent) return surroundingText;
  return theme.color(&Za4Colors::text2);
}

void Za4Keycap::paint(QPainter& p, const QPointF& topLeft, const Za4Theme& theme,
                      const QColor& surroundingText) const {
  const QRectF box(topLeft, sizeFor(theme));
  const double r = theme.px(4), side = theme.px(1), bottom = theme.px(2);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  QPainterPath outer, inner;
  outer.addRoundedRect(box, r, r);
  const QRectF in = box.adjusted(side, side, -side, -bottom);
  inner.addRoundedRect(in, std::max(0.0, r - side), std::max(0.0, r - side));
  if (size == Za4KeycapSize::regular && !onAccent) {
    p.setBrush(theme.color(&Za4Colors::surface));
    p.drawPath(inner);
  }
  p.setBrush(resolvedBorder(theme));
  // Filling the difference of the two shapes gives an edge of uneven thickness, 1 px at the top
  // and sides and 2 px at the bottom, which one pen stroke could not draw.
  p.drawPath(outer.subtracted(inner));
  p.setPen(resolvedText(theme, surroundingText));
  p.setFont(capFont(theme, size));
  // Centre on the inner face so the thicker bottom edge reads as depth.
  p.drawText(QRectF(box.left(), box.top(), box.width(), box.height() - (bottom - side)),
             Qt::AlignCenter, label);
  p.restore();
}

std::vector<Za4Keycap> Za4KeycapRow::caps() const {
  std::vector<Za4Keycap> out;
  for (const QString& label : za4KeycapLabels(shortcut)) {
    out.push_back({label, onAccent, textColor, std::nullopt, size});
  }
  return out;
}

QSizeF Za4KeycapRow::sizeFor(const Za4Theme& theme) const {
  double w = 0, h = 0;
  const auto all = caps();
  for (const auto& cap : all) {
    const QSizeF s = cap.sizeFor(theme);
    w += s.width();
    h = std::max(h, s.height());
  }
  // Gaps lie only between caps: two 18 px caps take 18 + 2 + 18 = 38 px.
  if (all.size() > 1) w += theme.px(2) * static_cast<double>(all.size() - 1);
  return {w, h};
}

void Za4KeycapRow::paint(QPainter& p, const QPointF& topLeft, const Za4Theme& theme,
                         const QColor& surroundingText) const {
  double x = topLeft.x();
  for (const auto& cap : caps()) {
    cap.paint(p, {x, topLeft.y()}, theme, surroundingText);
    x += cap.sizeFor(theme).width() + theme.px(2);
  }
}

Za4Keycaps::Za4Keycaps(const QString& shortcut, QWidget* parent) : Za4Widget(parent) {
  row_.shortcut = shortcut;
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Za4Keycaps::setRow(const Za4KeycapRow& row) {
  row_ = row;
  updateGeometry();
  update();
}

// toSize() rounds to the nearest pixel; the extra one keeps a width such as 38.4 from being cut.
QSize Za4Keycaps::sizeHint() const { return row_.sizeFor(themeForLayout()).toSize() + QSize(1, 0); }

void Za4Keycaps::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const Za4Theme t = theme();
  row_.paint(p, {0, 0}, t, t.color(&Za4Colors::text));
}

}  // namespace tivro

#include "moc_za4_keycaps.cpp"
