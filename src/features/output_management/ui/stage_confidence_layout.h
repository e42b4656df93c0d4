#pragma once
// The stage (confidence) display as the stage output, its monitors and offscreen frames draw
// it: current and next slide texts, clock, countdown, slide position and the booth message, on
// the stage layout's background. Lengths are in units of a 1920 x 1080 stage, scaled by the
// smaller of W / 1920 and H / 1080; regions are fractions of the space given.
#include <QRectF>
#include <QString>

#include "features/output_management/models/managed_output_scene.h"

class QPainter;

namespace tivro {

// The mode does not change what is drawn.
enum class StageConfidenceLayoutMode { preview, editor, fullscreen };

// What a stage scene shows.
struct StageDisplayContent {
  bool currentShown = false;
  QString currentText{};
  bool nextShown = false;
  QString nextText{};  // "No next slide" when the scene has none
  bool clockShown = false;
  QString clockText{};
  bool timerShown = false;
  QString timerText{};
  QString timerTitle{};  // "Timer" when the look names none
  bool progressShown = false;
  QString progressText{};  // "Slide <index> of <count>"
  bool messageShown = false;
  bool booth = false;

  bool operator==(const StageDisplayContent&) const = default;
};

StageDisplayContent stageDisplayContentFor(const ManagedOutputScene& scene);

struct StageConfidenceLayout {
  static void paint(QPainter& painter, const QRectF& box, const ManagedOutputScene& scene,
                    StageConfidenceLayoutMode mode = StageConfidenceLayoutMode::fullscreen);
};

}  // namespace tivro
