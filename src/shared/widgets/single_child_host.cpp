/*
 * Reparents one widget into itself, passes on its size hint and fits it to the full area at each
 * resize.
 */
#include "shared/widgets/single_child_host.h"

namespace tivro {

SingleChildHost::SingleChildHost(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
  if (child_) {
    child_->setParent(this);
    // setParent hides a widget, so it has to be shown again.
    child_->show();
  }
}

QSize SingleChildHost::sizeHint() const { return child_ ? child_->sizeHint() : QSize(); }

void SingleChildHost::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (child_) child_->setGeometry(rect());
}

}  // namespace tivro

#include "moc_single_child_host.cpp"
