/*
 * Holds one widget at a time in a layout without margins; null content leaves the slot empty.
 */
#include "features/settings/ui/setup_slot.h"

#include <QVBoxLayout>

namespace tivro {

SetupSlot::SetupSlot(QWidget* parent) : QWidget(parent), box_(new QVBoxLayout(this)) {
  box_->setContentsMargins(0, 0, 0, 0);
  box_->setSpacing(0);
}

void SetupSlot::setContent(QWidget* content) {
  if (content_) {
    // Hidden now, as deletion comes later.
    content_->hide();
    content_->deleteLater();
  }
  content_ = content;
  if (content_) box_->addWidget(content_);
}

}  // namespace tivro

#include "moc_setup_slot.cpp"
