#include "features/shell/shell_placeholders.h"

#include "ui/za4/za4_views.h"

#include <QPainter>

namespace tivro {

ShellSurface::ShellSurface(quint32 Za4Colors::*fill, Qt::Edges hairlines, QWidget* parent)
    : Za4Widget(parent), fill_(fill), hairlines_(hairlines) {}

void ShellSurface::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.fillRect(rect(), t.color(fill_));
  const QColor line = t.color(&Za4Colors::sep);
  const QRect r = rect();
  if (hairlines_ & Qt::TopEdge) p.fillRect(QRect(0, 0, r.width(), 1), line);
  if (hairlines_ & Qt::BottomEdge) p.fillRect(QRect(0, r.height() - 1, r.width(), 1), line);
  if (hairlines_ & Qt::LeftEdge) p.fillRect(QRect(0, 0, 1, r.height()), line);
  if (hairlines_ & Qt::RightEdge) p.fillRect(QRect(r.width() - 1, 0, 1, r.height()), line);
}

// Panes

ShellPlaceholderPane::ShellPlaceholderPane(TivroGlyph icon, const QString& title, const QString& message,
                                           quint32 Za4Colors::*fill, QWidget* parent)
    : ShellSurface(fill, {}, parent), icon_(icon), title_(title), message_(message) {}

void ShellPlaceholderPane::paintEvent(QPaintEvent* e) {
  ShellSurface::paintEvent(e);
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QFont titleFont = t.font(Za4Type::bodyStrong);
  const QFont messageFont = t.font(Za4Type::callout);
  const double badge = t.px(36);
  const double gap = t.px(10);
  const double titleH = t.px(Za4Type::bodyStrong.lineHeight);
  const double messageH = message_.isEmpty() ? 0 : t.px(Za4Type::callout.lineHeight);
  double y = (height() - (badge + gap + titleH + messageH)) / 2;
  const QRectF circle(width() / 2.0 - badge / 2, y, badge, badge);
  p.setPen(Qt::NoPen);
  p.setBrush(t.color(&Za4Colors::s2));
  p.drawEllipse(circle);
  const double icon = t.px(16);
  za4PaintGlyph(p, QRectF(circle.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon)), icon_,
                t.color(&Za4Colors::text2));
  y += badge + gap;
  const QRectF line(t.px(12), y, width() - t.px(24), titleH);
  p.setFont(titleFont);
  p.setPen(t.color(&Za4Colors::text));
  p.drawText(line, Qt::AlignCenter, QFontMetricsF(titleFont).elidedText(title_, Qt::ElideRight, line.width()));
  if (!message_.isEmpty()) {
    const QRectF below = line.translated(0, titleH);
    p.setFont(messageFont);
    p.setPen(t.color(&Za4Colors::text2));
    p.drawText(below, Qt::AlignCenter, QFontMetricsF(messageFont).elidedText(message_, Qt::ElideRight, below.width()));
  }
}

}  // namespace tivro
