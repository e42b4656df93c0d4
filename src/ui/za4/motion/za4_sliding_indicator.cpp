/*
 * Lays items out in a row and paints an indicator whose rectangle is held by four springs. Changes
 * to the items, the selection or an item's geometry schedule a measurement, which runs later from
 * the event loop or at once through measureNow. The measurement stores the selected item's
 * rectangle and sends the springs there, and their callbacks repaint the row.
 */
#include "ui/za4/motion/za4_sliding_indicator.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace tivro {

Za4SlidingIndicator::Za4SlidingIndicator(QWidget* parent)
    : QWidget(parent),
      row_(new QHBoxLayout(this)),
      x_(this, Za4Motions::smallSpring(), [this] { update(); }),
      y_(this, Za4Motions::smallSpring(), [this] { update(); }),
      w_(this, Za4Motions::smallSpring(), [this] { update(); }),
      h_(this, Za4Motions::smallSpring(), [this] { update(); }) {
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(2);
}

void Za4SlidingIndicator::setItems(const QList<QWidget*>& items) {
  for (QWidget* old : items_) {
    // Items present in both lists keep their widgets. Dropped ones are deleted from the event
    // loop, so a call made from an item's own signal does not destroy it in the middle of that
    // signal.
    if (!items.contains(old)) old->deleteLater();
  }
  while (row_->count() > 0) delete row_->takeAt(0);
  items_ = items;
  for (QWidget* item : items_) {
    item->setParent(this);
    // Items that stay get this again without harm, as Qt keeps a single registration per filter
    // object.
    item->installEventFilter(this);
    row_->addWidget(item, expand_ ? 1 : 0);
  }
  if (!expand_) row_->addStretch(1);
  scheduleMeasure();
}

void Za4SlidingIndicator::setExpand(bool expand) {
  expand_ = expand;
  // Adding the same items again applies the new stretch factors; none is deleted, since the old
  // and new lists match.
  setItems(items_);
}

void Za4SlidingIndicator::setSelectedIndex(std::optional<int> index) {
  // Taken before the selection changes, so that the signal tells of a flip in who draws the
  // selected look.
  const bool hadOwn = selected_ && itemDrawsOwnSelection(*selected_);
  selected_ = index;
  // Forgetting the rectangle makes the next selection appear in place instead of sliding from the
  // old item.
  if (!index) stored_.reset();
  if (hadOwn != (selected_ && itemDrawsOwnSelection(*selected_))) emit ownSelectionChanged();
  scheduleMeasure();
  update();
}

void Za4SlidingIndicator::setIndicatorPainter(IndicatorPainter painter) {
  painter_ = std::move(painter);
  update();
}

bool Za4SlidingIndicator::itemDrawsOwnSelection(int index) const {
  return !stored_ && selected_ && *selected_ == index;
}

QRectF Za4SlidingIndicator::indicatorRect() const {
  return {x_.value(), y_.value(), w_.value(), h_.value()};
}

void Za4SlidingIndicator::scheduleMeasure() {
  // Several changes before the timer fires share one measurement. If measureNow gets there first,
  // the cleared flag turns the queued call into a no-op.
  if (measurePending_) return;
  measurePending_ = true;
  QPointer<Za4SlidingIndicator> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && self->measurePending_) self->measure();
  });
}

void Za4SlidingIndicator::measureNow() {
  if (measurePending_) measure();
}

void Za4SlidingIndicator::measure() {
  measurePending_ = false;
  std::optional<QRectF> rect;
  if (selected_ && *selected_ >= 0 && *selected_ < items_.size()) {
    QWidget* item = items_.at(*selected_);
    // A hidden or empty item gives no rectangle, which clears stored_; the next usable one is then
    // jumped to.
    if (item->isVisible() && !item->geometry().isEmpty()) rect = QRectF(item->geometry());
  }
  if (rect == stored_) return;
  const bool first = !stored_ && rect;
  const bool hadOwn = selected_ && itemDrawsOwnSelection(*selected_);
  stored_ = rect;
  if (rect) {
    if (first) {
      x_.jumpTo(rect->x()); y_.jumpTo(rect->y()); w_.jumpTo(rect->width()); h_.jumpTo(rect->height());
    } else {
      x_.animateTo(rect->x()); y_.animateTo(rect->y());
      w_.animateTo(rect->width()); h_.animateTo(rect->height());
    }
  }
  if (hadOwn != (selected_ && itemDrawsOwnSelection(*selected_))) emit ownSelectionChanged();
  update();
}

bool Za4SlidingIndicator::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize || event->type() == QEvent::Move) scheduleMeasure();
  return QWidget::eventFilter(watched, event);
}

void Za4SlidingIndicator::paintEvent(QPaintEvent*) {
  if (!stored_ || !selected_ || !painter_) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  painter_(p, indicatorRect());
}

}  // namespace tivro

#include "moc_za4_sliding_indicator.cpp"
