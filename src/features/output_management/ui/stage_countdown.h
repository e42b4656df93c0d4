#pragma once
// The stage's countdown panel. Its look follows the time left, read back from the countdown
// text itself, so every place that draws a stage agrees without any timer state.
#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <optional>

#include "shared/settings/stage_display_settings.h"
#include "features/output_management/ui/stage_metrics.h"

class QPainter;

namespace tivro {

enum class StageTimerPhase { running, underMinute, overTime };
// The stage editor's names of the three looks, one to one with the phases.
enum class TimerState { running, underMinute, overrun };

// "05:00", "1:00:00" and "01:00" run; "00:59" is under a minute; "00:00" and anything signed
// is over time; anything that is not a time runs.
StageTimerPhase stageTimerPhase(const QString& label);
TimerState timerStateFor(StageTimerPhase phase);
StageTimerPhase stageTimerPhaseFor(TimerState state);

// A dashed rounded outline: dashes of about three stroke widths with equal gaps, stretched so a
// whole number of them closes the outline.
struct DashedFramePainter {
  QColor color;
  double strokeWidth = 4;
  double radius = 20;

  bool operator==(const DashedFramePainter&) const = default;
  bool shouldRepaint(const DashedFramePainter& old) const { return !(*this == old); }
  int dashCount(const QSizeF& size) const;
  // The dashes, as open sub-paths, for a panel of `rect`.
  QPainterPath dashes(const QRectF& rect) const;
  void paint(QPainter& painter, const QRectF& rect) const;
};

namespace stage {

// The look of the panel in one phase.
struct CountdownLook {
  QString caption;
  QColor captionColor;  // also the digits
  QColor titleColor;
  QColor fill;
  std::optional<QColor> border{};  // a solid ring
  std::optional<double> borderWidth{};
  bool dashed = false;
  QColor dashColor{};
};

struct Countdown {
  StageMetrics metrics;
  StageTextStyle style;
  QString label;  // trimmed
  QString title;
  QString endsLabel;
  std::optional<qint64> runningColor{};
  std::optional<qint64> warningColor{};
  std::optional<qint64> overColor{};

  CountdownLook look() const;
  StageParts parts(const QRectF& box) const;
};

}  // namespace stage
}  // namespace tivro
