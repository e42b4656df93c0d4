/*
 * Repaints come from two sources, changed inputs and media signals, and both end in paintEvent. A
 * tap spans two events: the press remembers the element's id, and the release reports it if the
 * same element is still under the pointer.
 */
#include "features/slides/ui/widgets/slide_canvas_widget.h"

#include <QMouseEvent>
#include <QPainter>

namespace tivro {

SlideCanvasWidget::SlideCanvasWidget(SlideCanvasServices services, QWidget* parent)
    : QWidget(parent), media_(std::move(services)) {
  connect(&media_, &SlideCanvasMedia::changed, this, qOverload<>(&QWidget::update));
}

SlideCanvasWidget::~SlideCanvasWidget() = default;

void SlideCanvasWidget::setInputs(SlideCanvasInputs inputs) {
  // Equal inputs cause no repaint, so callers may set them repeatedly.
  if (inputs == inputs_) return;
  inputs_ = std::move(inputs);
  update();
}

void SlideCanvasWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  SlideCanvas::paint(painter, QRectF(rect()), inputs_, media_);
}

std::optional<QString> SlideCanvasWidget::tappable(QPointF point) const {
  if (!onElementTap_ || inputs_.mode == SlideCanvasMode::editor) return std::nullopt;
  return SlideCanvas::elementAt(point, QRectF(rect()), inputs_);
}

void SlideCanvasWidget::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton ? tappable(event->position()) : std::nullopt;
  if (!pressed_) QWidget::mousePressEvent(event);
}

void SlideCanvasWidget::mouseReleaseEvent(QMouseEvent* event) {
  // Cleared before any check, so a release of any button ends the pending tap.
  const std::optional<QString> pressed = std::exchange(pressed_, std::nullopt);
  if (!pressed || event->button() != Qt::LeftButton) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  // A tap: released over the element it began on.
  if (tappable(event->position()) != pressed) return;
  const Qt::KeyboardModifiers mods = event->modifiers();
  const bool additive = mods & (Qt::MetaModifier | Qt::ControlModifier | Qt::ShiftModifier);
  // The handler is set here: tappable has just matched a real id, and it returns none without a
  // handler.
  onElementTap_(*pressed, additive);
}

}  // namespace tivro

#include "moc_slide_canvas_widget.cpp"
