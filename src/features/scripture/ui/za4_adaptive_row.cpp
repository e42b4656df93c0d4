/*
 * Puts two widgets in one box layout and turns it between a column and a row as the measured width
 * crosses the breakpoint. A resize of the watched parent or of the row itself reaches follow(),
 * which calls apply() only when the form changes. Apart from the spacing, the setters store their
 * value and call apply() with the current form, so direction, stretch, widths and alignment are
 * written in one place.
 */
#include "features/scripture/ui/za4_adaptive_row.h"

#include <QResizeEvent>

namespace tivro {

Za4AdaptiveRow::Za4AdaptiveRow(int breakpoint, QWidget* first, QWidget* second, QWidget* parent)
    : QWidget(parent), breakpoint_(breakpoint), first_(first), second_(second) {
  box_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
  box_->setContentsMargins(0, 0, 0, 0);
  box_->setSpacing(8);
  box_->addWidget(first_);
  box_->addWidget(second_);
  // Needed before watchParent(): wide_ starts false, so follow() would skip apply() for a narrow
  // row and leave its alignment unset.
  apply(false);
  watchParent();
}

// With a breakpoint of 600, a parent 610 wide makes the row wide even if padding leaves the row
// itself 580.
int Za4AdaptiveRow::measuredWidth() const {
  return parentWidget() ? parentWidget()->width() : width();
}

void Za4AdaptiveRow::watchParent() {
  if (watched_ == parentWidget()) return;
  // The filter moves along with the parent, so a former parent's resizes no longer switch this
  // row.
  if (watched_) watched_->removeEventFilter(this);
  watched_ = parentWidget();
  if (watched_) watched_->installEventFilter(this);
  follow();
}

void Za4AdaptiveRow::follow() {
  const bool wide = measuredWidth() >= breakpoint_;
  if (wide != wide_) apply(wide);
}

bool Za4AdaptiveRow::event(QEvent* e) {
  if (e->type() == QEvent::ParentChange) watchParent();
  return QWidget::event(e);
}

bool Za4AdaptiveRow::eventFilter(QObject* watched, QEvent* e) {
  // The band's new width is known before it lays the row out, so the row is placed in its
  // new form at once.
  if (watched == watched_ && e->type() == QEvent::Resize) follow();
  return QWidget::eventFilter(watched, e);
}

void Za4AdaptiveRow::setSecondColumnWidth(std::optional<int> width) {
  column_ = width;
  apply(wide_);
}

void Za4AdaptiveRow::setStretch(int first, int second) {
  firstStretch_ = first;
  secondStretch_ = second;
  apply(wide_);
}

void Za4AdaptiveRow::setSpacing(int spacing) { box_->setSpacing(spacing); }

void Za4AdaptiveRow::setSecondAlignRight(bool right) {
  alignRight_ = right;
  apply(wide_);
}

void Za4AdaptiveRow::setTopAligned(bool top) {
  top_ = top;
  apply(wide_);
}

void Za4AdaptiveRow::replaceFirst(QWidget* first) {
  // replaceWidget returns the old layout item, and only that is deleted; the old widget lives on.
  delete box_->replaceWidget(first_, first);
  first_ = first;
  apply(wide_);
}

void Za4AdaptiveRow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  follow();
}

void Za4AdaptiveRow::apply(bool wide) {
  wide_ = wide;
  box_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  box_->setStretchFactor(first_, wide ? firstStretch_ : 0);
  box_->setStretchFactor(second_, wide ? secondStretch_ : 0);
  // setFixedWidth sets both minimum and maximum, so the other branch has to release both.
  if (column_ && wide) {
    second_->setFixedWidth(*column_);
  } else {
    second_->setMinimumWidth(0);
    second_->setMaximumWidth(QWIDGETSIZE_MAX);
  }
  const Qt::Alignment vertical = top_ ? Qt::AlignTop : Qt::AlignVCenter;
  box_->setAlignment(first_, wide ? vertical : Qt::Alignment());
  if (wide) {
    box_->setAlignment(second_, (alignRight_ ? Qt::AlignRight : Qt::Alignment()) | vertical);
  } else {
    // Stacked, a part with its own width sits at the left; a column spans the row.
    box_->setAlignment(second_, column_ ? Qt::Alignment() : Qt::AlignLeft);
  }
}

}  // namespace tivro

#include "moc_za4_adaptive_row.cpp"
