/*
 * Paints a small borderless notice by hand: the constructor fixes its size, font and place in the
 * middle of the primary screen, and each paint draws the rounded card first and the two lines of
 * text over it.
 */
#include "app/entry/closing_card.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include "ui/za4/za4_colors.h"
#include "ui/za4/za4_theme.h"

namespace tivro {

ClosingCard::ClosingCard() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("tivro-closing-card"));
  setAttribute(Qt::WA_TranslucentBackground);
  // Showing the card must not take keyboard focus from the window the operator is working in.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowTitle(QStringLiteral("Tivro"));
  setFont(za4BaseFont(1.0));
  resize(420, 96);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void ClosingCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  // Half a pixel in on each side keeps the thin outline inside the widget: at 420 wide it runs
  // from 0.5 to 419.5.
  card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  p.fillPath(card, za4Color(0xFF16191F));
  p.setPen(za4Color(0xFF2A2F38));
  p.drawPath(card);
  QFont bold = font();
  bold.setWeight(QFont::DemiBold);
  bold.setPixelSize(15);
  p.setFont(bold);
  p.setPen(za4Color(0xFFF2F4F7));
  p.drawText(QRect(24, 22, width() - 48, 24), Qt::AlignLeft | Qt::AlignVCenter, headline());
  QFont small = font();
  small.setPixelSize(13);
  p.setFont(small);
  p.setPen(za4Color(0xFF9AA3AF));
  p.drawText(QRect(24, 50, width() - 48, 22), Qt::AlignLeft | Qt::AlignVCenter, detail());
}

}  // namespace tivro
