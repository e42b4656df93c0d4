/*
 * Keeps a mouse-transparent widget in the target's window lined up with the target and paints it
 * through a callback. Setter calls and the watched geometry, visibility and stacking events lead
 * to follow(), which picks the host window, refreshes the event filters and then places or hides
 * the layer. The paint layer at the end has no target to follow and hands its callback its own
 * rectangle.
 */
#include "ui/za4/za4_overlay.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

namespace tivro {

Za4Overlay::Za4Overlay(QWidget* target, double outset, Painter painter)
    : QWidget(target ? target->window() : nullptr),
      target_(target),
      outset_(outset),
      painter_(std::move(painter)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  hide();
  // Lives in the target's window, so it goes when the target goes.
  if (target_) connect(target_, &QObject::destroyed, this, [this] { delete this; });
}

void Za4Overlay::setOutset(double outset) {
  outset_ = outset;
  follow();
}

void Za4Overlay::setWanted(bool wanted) {
  wanted_ = wanted;
  follow();
}

void Za4Overlay::watchChain() {
  // Drawn in the window so nothing between clips it; any ancestor's move moves the target.
  // Only a wanted overlay follows: a window holds one per control, and most are never shown.
  for (QWidget* w : std::as_const(watched_)) {
    // The entries are guarded pointers, so an ancestor destroyed since the last walk reads as null
    // here.
    if (w) w->removeEventFilter(this);
  }
  watched_.clear();
  if (!wanted_) return;
  for (QWidget* w = target_; w; w = w->parentWidget()) {
    w->installEventFilter(this);
    watched_ << w;
    if (w->isWindow()) break;
  }
}

QRect Za4Overlay::targetRectInHost() const {
  if (!target_ || !parentWidget()) return {};
  return QRect(target_->mapTo(parentWidget(), QPoint(0, 0)), target_->size());
}

void Za4Overlay::follow() {
  if (!target_) return;
  if (!wanted_) {
    if (isVisible()) hide();
    if (!watched_.isEmpty()) watchChain();
    return;
  }
  QWidget* host = target_->window();
  if (host == target_) host = nullptr;  // a lone widget has nowhere to draw around itself
  if (parentWidget() != host) {
    // setParent() hides the widget, so the show step below must come after it.
    setParent(host);
    watchChain();
  } else if (watched_.isEmpty() || watched_.constFirst() != target_) {
    watchChain();
  }
  const bool show = wanted_ && parentWidget() && target_->isVisible();
  if (show) {
    // Rounded up so that a fractional outset is not cut off: 2.5 gives 3 px per side, and a 100 x
    // 30 target gets a 106 x 36 layer.
    const int o = static_cast<int>(std::ceil(outset_));
    setGeometry(targetRectInHost().adjusted(-o, -o, o, o));
    if (!isVisible()) QWidget::show();
    raise();
    update();
  } else if (isVisible()) {
    hide();
  }
}

bool Za4Overlay::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
    case QEvent::ZOrderChange: follow(); break;
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

void Za4Overlay::paintEvent(QPaintEvent*) {
  if (!target_ || !painter_) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The target's origin in the layer's own coordinates: (3, 3) for an outset of 2.5, leaving the
  // margin around it free for drawing.
  const QPointF offset = targetRectInHost().topLeft() - geometry().topLeft();
  painter_(p, QRectF(offset, QSizeF(target_->size())));
}

Za4PaintLayer::Za4PaintLayer(QWidget* parent, Painter painter)
    : QWidget(parent), painter_(std::move(painter)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
}

void Za4PaintLayer::paintEvent(QPaintEvent*) {
  if (!painter_) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  painter_(p, QRectF(rect()));
}

}  // namespace tivro

#include "moc_za4_overlay.cpp"
