/*
 * Shows a small frameless window while the program closes. One function-local state is shared by
 * the static calls: comeUp() arms a timer once, and tell() replaces the waiting text. Text told
 * before the timer fires is kept there and picked up by the constructor; text told later goes
 * straight into the card, which repaints.
 */
#include "features/shell/closing_card.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

#include "ui/za4/za4_colors.h"
#include "ui/za4/za4_theme.h"

namespace tivro {

namespace {

using namespace std::chrono_literals;

// A close that ends within this shows nothing more.
constexpr auto kCardDelay = 700ms;

struct Closing {
  bool begun = false;
  QString stillStopping = QStringLiteral("Stopping the work in progress and saving the library.");
  QPointer<QWidget> over;
  // Never deleted: it stays on screen while the process winds down after the event loop.
  ClosingCard* card = nullptr;
};

Closing& closing() {
  static Closing state;
  return state;
}

}  // namespace

void ClosingCard::comeUp(QWidget* window) {
  Closing& state = closing();
  // Sets the flag and reads its old value in one step, so a second call neither arms another timer
  // nor changes the window the card is centred on.
  if (std::exchange(state.begun, true)) return;
  state.over = window ? window->window() : nullptr;
  QTimer::singleShot(kCardDelay, [] {
    Closing& now = closing();
    // The window is held by a QPointer: if it was destroyed during the delay this passes null, and
    // the card is centred on the primary screen instead.
    now.card = new ClosingCard(now.over);
    now.card->show();
    now.card->raise();
  });
}

void ClosingCard::tell(const QString& stillStopping) {
  Closing& state = closing();
  state.stillStopping = stillStopping;
  if (state.card) {
    state.card->detail_ = stillStopping;
    state.card->update();
  }
}

ClosingCard* ClosingCard::shown() { return closing().card; }

ClosingCard::ClosingCard(QWidget* over)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      detail_(closing().stillStopping) {
  setObjectName(QStringLiteral("tivro-closing-card"));
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowTitle(QStringLiteral("Tivro"));
  setFont(za4BaseFont(1.0));
  resize(420, 96);
  if (over && over->isVisible()) {
    // rect() starts at 0,0, so its centre is half the card's size: for 420 by 96 it is (209, 47),
    // and a frame centred at (960, 540) puts the card at (751, 493).
    move(over->frameGeometry().center() - rect().center());
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

void ClosingCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  // The half-pixel inset puts the one-pixel outline on whole pixels; on the bare rectangle its
  // outer half would be cut off.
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
  p.drawText(QRect(24, 50, width() - 48, 22), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(small).elidedText(detail_, Qt::ElideRight, width() - 48));
}

}  // namespace tivro
