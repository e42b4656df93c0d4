/*
 * Shows a scene from one of two sources: the monitor painter's picture when it has one, else the
 * canvas's own drawing. The painter's answer is cached and dropped when the inputs, size, pixel
 * ratio or its pictures change. During a transition a timer drives repaints, and each paint
 * derives its progress from the clock.
 */
#include "features/output_management/widgets/managed_output_scene_canvas_widget.h"

#include <QPainter>

#include "scene/drawn_transition.h"

namespace tivro {

ManagedOutputSceneCanvasWidget::ManagedOutputSceneCanvasWidget(const SlideCanvasServices& services, QWidget* parent,
                                                               const AudienceMonitorPainterFactory& painter)
    : QWidget(parent), media_(services) {
  // Qt no longer clears the background before a paint, so painting has to cover the whole
  // rectangle.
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
    // Must be taken before the inputs are replaced, while the picture is still the old scene. It
    // is the finished picture, even if an earlier transition was still playing.
    transitionFrom_ = picture().slide;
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

const std::optional<drawn::AudienceFrameParts>& ManagedOutputSceneCanvasWidget::drawnPicture() {
  const qreal ratio = devicePixelRatioF();
  if (drawn_ && *drawn_ && (*drawn_)->slide.devicePixelRatio() != ratio) drawn_.reset();
  // An empty outer optional means not asked yet; an empty inner one means the painter has no
  // picture. Caching that second answer saves asking again on each repaint.
  if (!drawn_) {
    drawn_.emplace();
    if (painter_ && inputs_.scene && !rect().isEmpty()) *drawn_ = painter_->parts(*inputs_.scene, size(), ratio);
  }
  return *drawn_;
}

drawn::AudienceFrameParts ManagedOutputSceneCanvasWidget::picture() {
  if (const std::optional<drawn::AudienceFrameParts>& parts = drawnPicture()) return *parts;
  return ManagedOutputSceneCanvas::paintParts(QSizeF(size()), devicePixelRatioF(), inputs_, media_);
}

void ManagedOutputSceneCanvasWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (transitionFrames_.isActive()) {
    // The floor of 1 ms avoids dividing by zero. At 150 ms of a 600 ms transition, progress is
    // 0.25.
    const double progress =
        double(transitionClock_.elapsed()) / double(std::max<qint64>(transition_.length.count(), 1));
    if (progress < 1) {
      // The slides layer moves; what lies beneath and above it stands, as on the projector.
      drawn::PaintAudienceFrame(painter, QRectF(rect()), picture(), transitionFrom_, transition_.style, progress);
      return;
    }
    transitionFrames_.stop();
    transitionFrom_ = {};
  }
  if (const std::optional<drawn::AudienceFrameParts>& parts = drawnPicture()) {
    drawn::PaintAudienceFrame(painter, QRectF(rect()), *parts);
    return;
  }
  ManagedOutputSceneCanvas::paint(painter, QRectF(rect()), inputs_, media_);
}

}  // namespace tivro

#include "moc_managed_output_scene_canvas_widget.cpp"
