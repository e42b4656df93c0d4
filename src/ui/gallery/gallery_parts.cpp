#include "ui/gallery/gallery_parts.h"

#include <QPainter>
#include <cmath>

namespace tivro::gallery {

Text::Text(QString text, Za4TextStyle style, quint32 Za4Colors::*color, bool upper)
    : text_(upper ? text.toUpper() : text), style_(style), color_(color) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize Text::sizeHint() const {
  const Za4Theme t = themeForLayout();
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
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.px(12), t.px(12));
}

QHBoxLayout* row(QVBoxLayout* into, int spacing) {
  auto* r = new QHBoxLayout;
  r->setSpacing(spacing);
  r->setContentsMargins(0, 0, 0, 0);
  into->addLayout(r);
  return r;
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
