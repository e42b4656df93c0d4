/*
 * Passes painter, box and scene straight on to Za4StageDisplay::paint; the mode stays unnamed
 * because nothing here reads it.
 */
#include "features/output_management/ui/stage_confidence_layout.h"

#include "features/output_management/ui/za4_stage_display.h"

namespace tivro {

void StageConfidenceLayout::paint(QPainter& painter, const QRectF& box, const ManagedOutputScene& scene,
                                  StageConfidenceLayoutMode) {
  Za4StageDisplay::paint(painter, box, scene);
}

}  // namespace tivro
