/*
 * Lays out and paints a card that sits inside a larger widget, the difference being the room its
 * shadow needs. Sizes flow outwards from the child: cardSizeFor adds padding and applies limits,
 * and the size hints then add the shadow margins. On resize the path runs the other way, from the
 * widget's rect through cardRect to the child's geometry. There is no layout object, so the class
 * forwards layout requests and places the child itself. Painting goes from shadow to frosted
 * backdrop to fill, with the backdrop taken from the enclosing Za4Route.
 */
#include "ui/za4/za4_surface.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>

#include "ui/za4/za4_route.h"
#include "ui/za4/za4_shadow_painter.h"

namespace tivro {

Za4Surface::Za4Surface(QWidget* child, Za4SurfaceStyle style, QWidget* parent)
    : Za4Widget(parent), child_(child), style_(style) {
  setAttribute(Qt::WA_NoSystemBackground);
  if (child_) child_->setParent(this);
}

// Passing the current child does nothing, which keeps it from being deleted as its own
// predecessor. Null empties the card. The old child is hidden at once but deleted from the event
// loop, so a call made from one of its own handlers does not destroy it midway.
void Za4Surface::setChild(QWidget* child) {
  if (child == child_) return;
  QWidget* old = child_;
  child_ = child;
  if (child_) {
    child_->setParent(this);
    const int pad = static_cast<int>(std::lround(themeForLayout().px(style_.padding)));
    // Placed here by hand because a resize event, which normally does this, does not come if the
    // surface keeps its size.
    child_->setGeometry(cardRect().adjusted(pad, pad, -pad, -pad));
    child_->show();
  }
  if (old) {
    old->hide();
    old->deleteLater();
  }
  updateGeometry();
  if (Za4Route* route = Za4Route::of(this)) route->relayout();
}

void Za4Surface::setCardWidth(std::optional<double> width) {
  width_ = width;
  updateGeometry();
}

double Za4Surface::radiusPx() const { return themeForLayout().px(style_.radius); }

QMargins Za4Surface::shadowMargins() const {
  const Za4Theme t = themeForLayout();
  return za4ShadowMargins(za4Shadow(t.appearance, style_.elevation), t.scale);
}

QRect Za4Surface::cardRect() const { return rect().marginsRemoved(shadowMargins()); }

// At scale 1 with padding 6, a child hinting 100 × 40 gives a card of 112 × 52. If max is 80 wide,
// the card becomes 80 and a child with height-for-width is asked for its height at 68, so wrapped
// text grows downwards until max cuts it off.
QSize Za4Surface::cardSizeFor(const QSize& max) const {
  const Za4Theme t = themeForLayout();
  const int pad = static_cast<int>(std::lround(t.px(style_.padding)));
  const QSize hint = child_ ? child_->sizeHint().expandedTo(child_->minimumSizeHint()) : QSize();
  int w = width_ ? static_cast<int>(std::lround(t.px(*width_))) : hint.width() + 2 * pad;
  w = std::min(w, max.width());
  int innerH = hint.height();
  if (child_ && child_->hasHeightForWidth()) innerH = child_->heightForWidth(w - 2 * pad);
  const int h = std::min(innerH + 2 * pad, max.height());
  // A limit can be negative, as when heightForWidth is given less width than the shadow margins
  // take, so both sides stop at 0.
  return {std::max(w, 0), std::max(h, 0)};
}

QSize Za4Surface::sizeHint() const {
  const QSize card = cardSizeFor(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  return QRect(QPoint(), card).marginsAdded(shadowMargins()).size();
}

QSize Za4Surface::minimumSizeHint() const { return sizeHint(); }

bool Za4Surface::hasHeightForWidth() const { return child_ && child_->hasHeightForWidth(); }

// The incoming width includes the shadow: with margins of 20 px left and right, 240 offers the
// card 200, and the vertical margins go back on afterwards.
int Za4Surface::heightForWidth(int width) const {
  const QMargins m = shadowMargins();
  const int cardW = width - m.left() - m.right();
  return cardSizeFor(QSize(cardW, QWIDGETSIZE_MAX)).height() + m.top() + m.bottom();
}

bool Za4Surface::event(QEvent* e) {
  // Qt posts this to the parent when a visible child's size hint changes. Passing it on as our own
  // geometry change lets the level above measure again.
  if (e->type() == QEvent::LayoutRequest) updateGeometry();
  return Za4Widget::event(e);
}

void Za4Surface::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  if (!child_) return;
  const int pad = static_cast<int>(std::lround(themeForLayout().px(style_.padding)));
  child_->setGeometry(cardRect().adjusted(pad, pad, -pad, -pad));
}

void Za4Surface::mousePressEvent(QMouseEvent* e) {
  // The card takes presses on its own padding; the shadow lets them through to the barrier.
  if (cardRect().contains(e->position().toPoint())) {
    e->accept();
  } else {
    e->ignore();
  }
}

void Za4Surface::mouseReleaseEvent(QMouseEvent* e) {
  if (cardRect().contains(e->position().toPoint())) {
    e->accept();
  } else {
    e->ignore();
  }
}

void Za4Surface::paintFrosted(QPainter& p, const QRectF& card, double radius) {
  Za4Route* route = Za4Route::of(this);
  if (!route) return;
  const QImage& frosted = route->frostedBackdrop();
  if (frosted.isNull() || route->width() <= 0) return;
  // The backdrop image may have fewer pixels than the route, so the card's position and size are
  // scaled by k. A 400 px image for a 1600 px route gives k = 0.25, and a 200 px wide card at x =
  // 800 samples 50 px from x = 200. The same k serves both axes, so the image must keep the
  // route's proportions.
  const QPointF at = mapTo(route, card.topLeft().toPoint());
  const double k = static_cast<double>(frosted.width()) / route->width();
  const QRectF source(at.x() * k, at.y() * k, card.width() * k, card.height() * k);
  QPainterPath clip;
  clip.addRoundedRect(card, radius, radius);
  p.save();
  p.setClipPath(clip);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(card, frosted, source);
  p.restore();
}

void Za4Surface::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF card = QRectF(cardRect());
  const double r = std::min(radiusPx(), std::min(card.width(), card.height()) / 2);
  za4PaintShadow(p, card, r, za4Shadow(t.appearance, style_.elevation), t.scale);
  const QColor fill = style_.glass ? t.glassColor() : t.color(&Za4Colors::surface);
  // The frosted image must go down before the fill, which tints it. With solidChrome, or when no
  // backdrop is available, the fill is painted without it.
  if (style_.glass && !t.solidChrome) paintFrosted(p, card, r);
  p.setBrush(fill);
  if (style_.border) {
    // The line is at least one pixel even at small scales. Moving the path in by half the pen
    // keeps the stroke inside the card, and the equally reduced radius leaves the outer corner at
    // r.
    const double bw = std::max(1.0, t.px(1));
    p.setPen(QPen(t.color(&Za4Colors::sep), bw));
    p.drawRoundedRect(card.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2), r - bw / 2, r - bw / 2);
  } else {
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(card, r, r);
  }
}

QSizePolicy za4HeightForWidthPolicy() {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  return policy;
}

void za4StyleScrollArea(QScrollArea* area, const Za4Theme& theme) {
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setAttribute(Qt::WA_TranslucentBackground);
  area->viewport()->setAutoFillBackground(false);
  // QScrollArea::setWidget turns this flag on for its widget, so call this function after the
  // content is set, or the content paints an opaque background.
  if (area->widget()) area->widget()->setAutoFillBackground(false);
  const QColor thumb = theme.color(&Za4Colors::outline);
  const int w = static_cast<int>(std::lround(theme.px(6)));
  // Colour and width are written into the style sheet as text, so a theme change needs another
  // call. HexArgb keeps the thumb's alpha, and half the width as radius rounds its ends: 6 gives
  // 3.
  area->verticalScrollBar()->setStyleSheet(
      QStringLiteral("QScrollBar:vertical{background:transparent;width:%1px;margin:2px 0 2px 0;}"
                     "QScrollBar::handle:vertical{background:%2;border-radius:%3px;min-height:24px;}"
                     "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
                     "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}")
          .arg(w)
          .arg(thumb.name(QColor::HexArgb))
          .arg(w / 2));
}

}  // namespace tivro

#include "moc_za4_surface.cpp"
