#pragma once
// The stage (confidence) display: the layout of a stage scene drawn from its regions, boxes and
// stacking order, with the booth message band on top. Lengths are in units of a 1920 x 1080
// stage, scaled by the smaller of W / 1920 and H / 1080; regions are fractions of W and H.
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "features/output_management/models/managed_output_scene.h"
#include "features/output_management/ui/stage_metrics.h"

class QPainter;

namespace tivro {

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
  bool messageShown = false;
  bool slidesFlow = false;  // current and next in one column
  bool notesShown = false;
  bool groupNameShown = false;
  bool videoShown = false;

  bool operator==(const StageDisplayContent&) const = default;
};

// `settings` is the scene's layout with every region placed.
StageDisplayContent stageDisplayContentFor(const ManagedOutputScene& scene, const StageDisplaySettings& settings);

// Where the message band sits: it keeps its bottom on the message region's bottom and grows
// upward without leaving the canvas.
struct BandLayout {
  double left = 0;
  double width = 0;
  double bottom = 0;
  QRectF place(double bandHeight, double canvasHeight) const;
};

struct StageMessageBand {
  QString text;
  RuntimeMessageVariant variant = RuntimeMessageVariant::info;
  QString sentLabel;
  bool booth = false;
  double scale = 1;
  double minimumHeight = 0;  // canvas pixels
  double textSize = 56;      // reference units
  std::optional<double> labelSize{};
  StageParts parts(const BandLayout& layout, double canvasHeight) const;
};

struct Za4StageDisplay {
  // The parts of the stage canvas of `size`, back to front.
  static StageParts build(const ManagedOutputScene& scene, const QSizeF& size,
                          const StageTextMeasurer& measure = stageDefaultMeasurer());
  static void paint(QPainter& painter, const QRectF& box, const ManagedOutputScene& scene);
};

}  // namespace tivro
