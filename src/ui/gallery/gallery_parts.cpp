/*
 * Supplies the parts that gallery pages are laid out with, and paints text, canvas and cards from
 * the theme. pageColumn creates a themed column with its heading, then section and row nest cards
 * and rows in the layout it returns. Text, Column and Card fetch the theme at each paint and store
 * no finished colours.
 */
#include "ui/gallery/gallery_parts.h"

#include <QPainter>
#include <cmath>

#include "ui/brand/tivro_mark.h"

namespace tivro::gallery {

// color is a pointer to a member of Za4Colors: it says which colour to use, and the theme supplies
// the value when painting. Upper-casing happens once here, so sizeHint measures the text that is
// drawn.
Text::Text(QString text, Za4TextStyle style, quint32 Za4Colors::*color, bool upper)
    : text_(upper ? text.toUpper() : text), style_(style), color_(color) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize Text::sizeHint() const {
  const Za4Theme t = themeForLayout();
  // Leaves 2 pixels to spare in width and rounds the height up, so a scaled line height of 17.5
  // gets 18.
  return {QFontMetrics(t.font(style_)).horizontalAdvance(text_) + 2,
          static_cast<int>(std::ceil(t.px(style_.lineHeight)))};
}

void Text::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const Za4Theme t = theme();
  p.setFont(t.font(style_));
  p.setPen(t.color(color_));
  p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

void Column::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), theme().color(&Za4Colors::canvas));
}

void Card::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Za4Theme t = theme();
  p.setBrush(t.color(&Za4Colors::surface));
  p.setPen(QPen(t.color(&Za4Colors::sep), 1));
  // A 1 pixel pen is centred on its path, so the half-pixel inset keeps the border sharp and
  // inside the widget.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.px(12), t.px(12));
}

QHBoxLayout* row(QVBoxLayout* into, int spacing) {
  auto* r = new QHBoxLayout;
  r->setSpacing(spacing);
  r->setContentsMargins(0, 0, 0, 0);
  into->addLayout(r);
  return r;
}

PageColumn pageColumn(Za4Appearance appearance, double scale, QWidget* parent, const QString& note) {
  auto* column = new Column(parent);
  za4ApplyTheme(column, buildZa4ThemeData(appearance, false, scale));
  const Za4Theme theme = Za4Theme::of(column);
  auto* v = new QVBoxLayout(column);
  v->setContentsMargins(20, 18, 20, 18);
  v->setSpacing(12);
  // Indexed by the enum's value, so the order must match Za4Appearance.
  static const char* names[] = {"Light", "Dark", "Booth"};
  auto* head = row(v, 10);
  head->addWidget(new TivroMark(theme.px(30), theme.color(&Za4Colors::accent)));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  titles->addWidget(new Text(names[static_cast<int>(appearance)], Za4Type::heading, &Za4Colors::text));
  titles->addWidget(new Text(note, Za4Type::callout, &Za4Colors::text2));
  head->addLayout(titles);
  head->addStretch(1);
  return {column, v, head};
}

QVBoxLayout* section(QVBoxLayout* column, const QString& title) {
  auto* card = new Card;
  auto* v = new QVBoxLayout(card);
  v->setContentsMargins(14, 12, 14, 14);
  v->setSpacing(8);
  v->addWidget(new Text(title, Za4Type::labelStrong, &Za4Colors::text3, true));
  column->addWidget(card);
  return v;
}

}  // namespace tivro::gallery
