#include "features/output_management/widgets/managed_output_scene_canvas_widget.h"

#include <QPainter>

namespace tivro {

ManagedOutputSceneCanvasWidget::ManagedOutputSceneCanvasWidget(const SlideCanvasServices& services, QWidget* parent)
    : QWidget(parent), media_(services) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(&media_, &AudienceLayerMedia::changed, this, qOverload<>(&QWidget::update));
}

void ManagedOutputSceneCanvasWidget::setInputs(ManagedOutputSceneCanvasInputs inputs) {
  if (inputs == inputs_) return;
  inputs_ = std::move(inputs);
  update();
}

void ManagedOutputSceneCanvasWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  ManagedOutputSceneCanvas::paint(painter, QRectF(rect()), inputs_, media_);
}

}  // namespace tivro

#include "moc_managed_output_scene_canvas_widget.cpp"
