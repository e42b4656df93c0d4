#pragma once
// The stage display as the stage output, its monitors, offscreen frames, the settings preview
// and the layout editor draw it.
#include <QRectF>

#include "features/output_management/models/managed_output_scene.h"

class QPainter;

namespace tivro {

// The mode does not change what is drawn.
enum class StageConfidenceLayoutMode { preview, editor, fullscreen };

struct StageConfidenceLayout {
  static void paint(QPainter& painter, const QRectF& box, const ManagedOutputScene& scene,
                    StageConfidenceLayoutMode mode = StageConfidenceLayoutMode::fullscreen);
};

}  // namespace tivro
