#pragma once
// The views the stage display puts into its regions: slide texts with their label rows, the
// combined current-and-next column, clock, notes, group name, progress and the video panel.
// Each is given its box on the canvas and answers the parts it draws.
#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>

#include "shared/settings/stage_display_settings.h"
#include "features/output_management/models/stage_look.h"
#include "features/output_management/ui/stage_metrics.h"

namespace tivro {

// The live slide's notes, else the layout's own notes text.
QString stageNotesText(const StageLook& look, const StageDisplaySettings& settings);

namespace stage {

// The size to draw the current text with: the nominal size when it fits, else found by twelve
// halvings between `minimum` and `nominal` (at most 13 measurements).
double fitSize(const QString& text, StageFont font, double nominal, double maxHeight, double maxWidth, double minimum,
               const StageTextMeasurer& measure);
// The first `n` lines, with "…" when lines were left out.
QString firstLines(const QString& text, int n);

struct LabelRow {
  StageMetrics metrics;
  QString label;
  QString name;
  std::optional<qint64> color;
  QString dotKey;
  StageParts parts(const QPointF& origin, double width) const;
};

struct SlideText {
  StageMetrics metrics;
  StageTextStyle style;
  QString label;  // "Current" or "Next"
  QString name;
  std::optional<qint64> color;
  QString text;
  bool isNext = false;
  bool showLabels = true;
  StageParts parts(const QRectF& box, const StageTextMeasurer& measure) const;
};

struct SlidesFlow {
  StageMetrics currentMetrics;
  StageMetrics nextMetrics;
  StageTextStyle currentStyle;
  StageTextStyle nextStyle;
  StageLook look;
  QString currentText;
  QString nextText;
  bool twoLines = false;  // the currentNext preset
  bool showLabels = true;
  StageParts parts(const QRectF& box, const StageTextMeasurer& measure) const;
};

struct Clock {
  StageMetrics metrics;
  StageTextStyle style;
  QString text;
  bool showLabels = true;
  StageParts parts(const QRectF& box) const;
};

struct Notes {
  StageMetrics metrics;
  StageTextStyle style;
  QString text;
  bool showLabels = true;
  StageParts parts(const QRectF& box) const;
};

struct GroupName {
  StageMetrics metrics;
  StageTextStyle style;
  QString name;
  std::optional<qint64> color;
  StageParts parts(const QRectF& box) const;
};

struct Progress {
  StageMetrics metrics;
  qint64 index = 0;
  qint64 count = 0;
  StageParts parts(const QRectF& box) const;
};

struct Video {
  StageMetrics metrics;
  std::optional<QString> deviceId;
  StageParts parts(const QRectF& box) const;
};

// A single line of `text`, scaled down (never up) to `width`, at `origin`.
StageParts oneLineFitted(QString key, const QPointF& origin, double width, const QString& text,
                         const OutputTextStyle& style);

}  // namespace stage
}  // namespace tivro
