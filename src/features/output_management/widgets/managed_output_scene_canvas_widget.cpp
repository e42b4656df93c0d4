#include "features/output_management/widgets/managed_output_scene_canvas_widget.h"

#include <QPainter>

#include "scene/drawn_transition.h"

namespace tivro {

ManagedOutputSceneCanvasWidget::ManagedOutputSceneCanvasWidget(const SlideCanvasServices& services, QWidget* parent,
                                                               const AudienceMonitorPainterFactory& painter)
    : QWidget(parent), media_(services) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (painter) {
    painter_ = painter([this] {
      drawn_.reset();
      update();
    });
  }
  connect(&media_, &AudienceLayerMedia::changed, this, qOverload<>(&QWidget::update));
  transitionFrames_.setInterval(16);
  connect(&transitionFrames_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void ManagedOutputSceneCanvasWidget::setInputs(ManagedOutputSceneCanvasInputs inputs) {
  if (inputs == inputs_) return;
  const std::optional<SceneTransitionPlay> transition = sceneTransitionOf(inputs_.scene, inputs.scene);
  if (transition && isVisible() && !rect().isEmpty()) {
    transitionFrom_ = picture();
    transition_ = *transition;
    transitionClock_.start();
    transitionFrames_.start();
  }
  inputs_ = std::move(inputs);
  drawn_.reset();
  update();
}

void ManagedOutputSceneCanvasWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  drawn_.reset();
}

const std::optional<QImage>& ManagedOutputSceneCanvasWidget::drawnPicture() {
  const qreal ratio = devicePixelRatioF();
  if (drawn_ && *drawn_ && (*drawn_)->devicePixelRatio() != ratio) drawn_.reset();
  if (!drawn_) {
    drawn_.emplace();
    if (painter_ && inputs_.scene && !rect().isEmpty()) *drawn_ = painter_->picture(*inputs_.scene, size(), ratio);
  }
  return *drawn_;
}

QImage ManagedOutputSceneCanvasWidget::picture() {
  if (const std::optional<QImage>& drawn = drawnPicture()) return *drawn;
  const qreal ratio = devicePixelRatioF();
  QImage image((QSizeF(size()) * ratio).toSize(), QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  QPainter painter(&image);
  ManagedOutputSceneCanvas::paint(painter, QRectF(rect()), inputs_, media_);
  return image;
}

void ManagedOutputSceneCanvasWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (transitionFrames_.isActive()) {
    const double progress =
        double(transitionClock_.elapsed()) / double(std::max<qint64>(transition_.length.count(), 1));
    if (progress < 1) {
      drawn::PaintTransitionFrame(painter, QRectF(rect()), transitionFrom_, picture(), transition_.style, progress);
      return;
    }
    transitionFrames_.stop();
    transitionFrom_ = {};
  }
  if (const std::optional<QImage>& drawn = drawnPicture()) {
    painter.drawImage(QRectF(rect()), *drawn);
    return;
  }
  ManagedOutputSceneCanvas::paint(painter, QRectF(rect()), inputs_, media_);
}

}  // namespace tivro

#include "moc_managed_output_scene_canvas_widget.cpp"
