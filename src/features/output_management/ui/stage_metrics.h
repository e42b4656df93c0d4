#pragma once
// What every stage region is drawn with: the stage scale, the booth look and the region's label
// size, the palette of the stage (always the dark one, or the booth one), and the drawn parts a
// stage canvas is made of.
#include <QColor>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <functional>
#include <optional>
#include <vector>

#include "shared/settings/stage_display_settings.h"
#include "features/output_management/ui/output_text.h"

class QPainter;

namespace tivro {

struct StageMetrics {
  double scale = 1;
  bool booth = false;
  std::optional<double> labelSize{};  // reference units; none: the region stores no text style

  bool operator==(const StageMetrics&) const = default;

  StageMetrics labelled(std::optional<double> size) const { return {scale, booth, size}; }
  double effectiveLabelSize() const { return labelSize ? *labelSize : (booth ? 32 : 28); }
  double labelLineFactor() const { return booth ? 1.25 : 9.0 / 7.0; }
  // The height of one label line, in canvas pixels.
  double labelLine() const { return effectiveLabelSize() * scale * labelLineFactor(); }
  OutputTextStyle labelStyle(const QColor& color) const;

  QColor panel() const;
  std::optional<QColor> ring() const;
  QColor band() const;
  QColor secondaryText() const;
  QColor strongSeparator() const;
  QColor accentText() const;
};

inline const QColor kStageInfoBlue = QColor::fromRgba(0xFF4BA3FF);
inline const QColor kStageAmber = QColor::fromRgba(0xFFFFB224);

QColor stageColor(qint64 argb);

namespace stage {
// The text style of a stage font: the monospaced face or the sans-serif face in a weight.
OutputTextStyle face(StageFont font, const QColor& color, double size, double lineHeight, double tracking = 0);
// The current slide text everywhere: white, line height 8/7.
OutputTextStyle currentStyle(StageFont font, double size);
}  // namespace stage
// The first installed family of the monospaced list.
QString stageMonoFamily();

// One drawn part of the stage canvas. `local` is in the part's own coordinates and `transform`
// places it on the canvas (regions shrunk to fit carry their scale in it).
struct StagePart {
  QString key{};       // a stable key for tests and tools, or empty
  QString objectId{};  // the region or box it belongs to ("region:clock", "box:<id>")
  QRectF local{};
  QTransform transform{};
  QString text{};  // what a text part shows
  double textSize = 0;
  QColor color{};
  std::function<void(QPainter&, const QRectF&)> draw{};

  QRectF rect() const { return transform.mapRect(local); }
};

using StageParts = std::vector<StagePart>;

// Appends `parts` placed by `transform` (applied after their own).
void stageAppend(StageParts& into, StageParts parts, const QTransform& transform = {});
// The bounding box of the parts' local rectangles placed by their transforms.
QRectF stageBounds(const StageParts& parts);
// A text part that paints `text` in `style` into `box`.
StagePart stageTextPart(QString key, const QRectF& box, const QString& text, const OutputTextStyle& style);
// Lays `parts` out at their natural size and scales them down uniformly (never up) to fit
// `box`, anchored at its top-left corner.
StageParts stageShrinkTo(StageParts parts, const QRectF& box, double naturalWidth, double naturalHeight);

// Measures the height of `text` wrapped at `width`; counted in tests.
using StageTextMeasurer = std::function<double(const QString& text, const OutputTextStyle& style, double width)>;
StageTextMeasurer stageDefaultMeasurer();

}  // namespace tivro
