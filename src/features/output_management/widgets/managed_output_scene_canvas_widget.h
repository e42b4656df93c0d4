#pragma once
// ManagedOutputSceneCanvas on screen: paints its scene into its whole rectangle and repaints
// when media arrive or videos advance.
#include <QWidget>

#include "features/output_management/ui/audience_layer_media.h"
#include "features/output_management/ui/managed_output_scene_canvas.h"

namespace tivro {

class ManagedOutputSceneCanvasWidget : public QWidget {
  Q_OBJECT

 public:
  explicit ManagedOutputSceneCanvasWidget(const SlideCanvasServices& services, QWidget* parent = nullptr);

  void setInputs(ManagedOutputSceneCanvasInputs inputs);
  const ManagedOutputSceneCanvasInputs& inputs() const { return inputs_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ManagedOutputSceneCanvasInputs inputs_;
  AudienceLayerMedia media_;
};

}  // namespace tivro
