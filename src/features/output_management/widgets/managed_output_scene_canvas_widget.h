#pragma once
// ManagedOutputSceneCanvas on screen: paints its scene into its whole rectangle and repaints
// when media arrive or videos advance. Given a monitor painter, the audience scenes it can draw
// are its pictures, the projector's own, and the canvas draws only the rest. A new activation
// that comes in on the projector by a fade or a push comes in here alike, from the picture shown
// before.
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "features/output_management/services/audience_monitor_painter.h"
#include "features/output_management/ui/audience_layer_media.h"
#include "features/output_management/ui/managed_output_scene_canvas.h"

namespace tivro {

class ManagedOutputSceneCanvasWidget : public QWidget {
  Q_OBJECT

 public:
  explicit ManagedOutputSceneCanvasWidget(const SlideCanvasServices& services, QWidget* parent = nullptr,
                                          const AudienceMonitorPainterFactory& painter = {});

  void setInputs(ManagedOutputSceneCanvasInputs inputs);
  const ManagedOutputSceneCanvasInputs& inputs() const { return inputs_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The scene now, finished, at the widget's size, parted as the projector's transitions need it;
  // the canvas's picture is all slides layer.
  drawn::AudienceFrameParts picture();
  // The monitor painter's picture of the scene now, none where the canvas draws it.
  const std::optional<drawn::AudienceFrameParts>& drawnPicture();

  ManagedOutputSceneCanvasInputs inputs_;
  AudienceLayerMedia media_;
  std::unique_ptr<AudienceMonitorPainter> painter_;
  // The painter's last answer, until the scene, the size or its pictures change.
  std::optional<std::optional<drawn::AudienceFrameParts>> drawn_;
  // While a transition plays: the slides layer it starts from, its clock, style and length.
  QImage transitionFrom_;
  QElapsedTimer transitionClock_;
  SceneTransitionPlay transition_{};
  QTimer transitionFrames_;
};

}  // namespace tivro
