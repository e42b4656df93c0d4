#include "ui/za4/za4_overlay.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

namespace tivro {

Za4Overlay::Za4Overlay(QWidget* target, double outset, Painter painter)
    : QWidget(target ? target->parentWidget() : nullptr),
      target_(target),
      outset_(outset),
      painter_(std::move(painter)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  hide();
  if (target_) {
    target_->installEventFilter(this);
    // Lives in the target's parent (or nowhere yet), so it goes when the target goes.
    connect(target_, &QObject::destroyed, this, [this] { delete this; });
  }
}

void Za4Overlay::setOutset(double outset) {
  outset_ = outset;
  follow();
}

void Za4Overlay::setWanted(bool wanted) {
  wanted_ = wanted;
  follow();
}

void Za4Overlay::follow() {
  if (!target_) return;
  if (parentWidget() != target_->parentWidget()) setParent(target_->parentWidget());
  const bool show = wanted_ && parentWidget() && target_->isVisible();
  if (show) {
    const int o = static_cast<int>(std::ceil(outset_));
    setGeometry(target_->geometry().adjusted(-o, -o, o, o));
    if (!isVisible()) QWidget::show();
    raise();
    update();
  } else if (isVisible()) {
    hide();
  }
}

bool Za4Overlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == target_) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::ParentChange:
      case QEvent::ZOrderChange: follow(); break;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void Za4Overlay::paintEvent(QPaintEvent*) {
  if (!target_ || !painter_) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF offset = target_->geometry().topLeft() - geometry().topLeft();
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
