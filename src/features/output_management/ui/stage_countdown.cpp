/*
 * Turns a countdown text into a phase, the phase into a look, and the look into the drawn parts of
 * the panel. Countdown::parts asks stageTimerPhase again for the digit colour, so both answers
 * come from the same label. The caption, title and digits are laid out first, since the panel's
 * height follows from the digits, and only then is the panel put in the list ahead of them.
 * Everything is placed from the origin at natural size, and stageShrinkTo moves and scales it into
 * the box at the end.
 */
#include "features/output_management/ui/stage_countdown.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "features/output_management/ui/stage_region_views.h"

namespace tivro {

// Folds two or three fields in base 60: "1:00:00" goes 1, 60, 3600 and runs, while "00:59" gives
// 59. Fields are not held to 59, so "00:75" counts as 75 seconds and runs. A text without a colon,
// such as "90", is not read as a time.
StageTimerPhase stageTimerPhase(const QString& label) {
  QString rest = label.trimmed();
  const bool signedLabel = rest.startsWith(u'-') || rest.startsWith(u'+');
  // Removes one leading sign only; a second one stays in the first field and makes the text no
  // time at all.
  if (signedLabel) rest.remove(0, 1);
  const QStringList parts = rest.split(u':');
  if (parts.size() < 2 || parts.size() > 3) return StageTimerPhase::running;
  qint64 total = 0;
  for (const QString& part : parts) {
    bool ok = false;
    const qint64 value = part.toLongLong(&ok);
    // The signs are tested on the text as well, because toLongLong accepts "+5" and reads "-0" as
    // a plain zero. An empty field fails to parse and ends here too.
    if (!ok || value < 0 || part.startsWith(u'+') || part.startsWith(u'-')) return StageTimerPhase::running;
    total = std::min<qint64>(total * 60 + value, qint64(1) << 40);
  }
  // The sign decides before the total does, so "-05:00" is over time although its 300 seconds
  // would otherwise run.
  if (signedLabel || total == 0) return StageTimerPhase::overTime;
  if (total >= 60) return StageTimerPhase::running;
  return StageTimerPhase::underMinute;
}

// There is no default case, so a compiler can warn when a phase is added without a state. The last
// phase leaves the switch, which gives every path a return value.
TimerState timerStateFor(StageTimerPhase phase) {
  switch (phase) {
    case StageTimerPhase::running: return TimerState::running;
    case StageTimerPhase::underMinute: return TimerState::underMinute;
    case StageTimerPhase::overTime: break;
  }
  return TimerState::overrun;
}

StageTimerPhase stageTimerPhaseFor(TimerState state) {
  switch (state) {
    case TimerState::running: return StageTimerPhase::running;
    case TimerState::underMinute: return StageTimerPhase::underMinute;
    case TimerState::overrun: break;
  }
  return StageTimerPhase::overTime;
}

namespace {

// The path is inset by half the stroke, so a stroke of width w reaches the edge of rect but does
// not cross it. The radius shrinks by the same half to keep the outer corner at r: w 4 and r 20
// give an inset of 2 and a path radius of 18.
QPainterPath framePath(const QRectF& rect, double w, double r) {
  QPainterPath path;
  const double radius = std::max(0.0, r - w / 2);
  path.addRoundedRect(rect.adjusted(w / 2, w / 2, -w / 2, -w / 2), radius, radius);
  return path;
}

}  // namespace

// One period is six stroke widths, half dash and half gap. A 400 x 200 panel with stroke 4 and
// radius 20 has an outline of about 1153, and 1153 / 24 rounds to 48 dashes. A stroke of zero
// returns before the division.
int DashedFramePainter::dashCount(const QSizeF& size) const {
  const double length = framePath(QRectF(QPointF(0, 0), size), strokeWidth, radius).length();
  if (strokeWidth <= 0) return 1;
  return std::max(1, int(std::lround(length / (6 * strokeWidth))));
}

// Builds the dashes as geometry instead of using a pen pattern, so the period can stretch until a
// whole number closes the outline. Each dash follows the outline as short straight pieces, which
// is how it bends round the corners.
QPainterPath DashedFramePainter::dashes(const QRectF& rect) const {
  const QPainterPath outline = framePath(rect, strokeWidth, radius);
  const double length = outline.length();
  QPainterPath out;
  if (length <= 0) return out;
  const int count = dashCount(rect.size());
  const double period = length / count;
  // The floor of 0.5 keeps the sampling loop moving when the stroke is very thin or zero.
  const double step = std::max(0.5, strokeWidth / 2);  // sampling along curves
  for (int i = 0; i < count; ++i) {
    const double from = i * period;
    const double to = from + period / 2;
    out.moveTo(outline.pointAtPercent(outline.percentAtLength(from)));
    for (double at = from + step; at < to; at += step) out.lineTo(outline.pointAtPercent(outline.percentAtLength(at)));
    // Closes the dash at its exact end, which the sampling steps usually stop short of.
    out.lineTo(outline.pointAtPercent(outline.percentAtLength(std::min(to, length))));
  }
  return out;
}

void DashedFramePainter::paint(QPainter& painter, const QRectF& rect) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  // The pen is solid because the path already holds the gaps. Flat caps matter: square or round
  // ones would lengthen every dash into the gaps beside it.
  painter.setPen(QPen(color, strokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  painter.drawPath(dashes(rect));
  painter.restore();
}

namespace stage {

// The colours set for a phase win over the stage's own. Without a warning colour the last minute
// is amber; the warning colour has no effect once the time is over.
CountdownLook Countdown::look() const {
  const QColor warning = warningColor ? stageColor(*warningColor) : kStageAmber;
  const QColor secondary = metrics.secondaryText();
  switch (stageTimerPhase(label)) {
    case StageTimerPhase::running: {
      CountdownLook look{.caption = QStringLiteral("Remaining"),
                         .captionColor = secondary,
                         .titleColor = secondary,
                         .fill = metrics.panel()};
      // metrics.ring() has a value in the booth look only, so the normal panel has no border while
      // running.
      if (metrics.ring()) {
        look.border = metrics.ring();
        look.borderWidth = 2;
      }
      return look;
    }
    case StageTimerPhase::underMinute:
      return {.caption = QStringLiteral("Under 1 minute"),
              .captionColor = warning,
              .titleColor = secondary,
              .fill = metrics.panel(),
              .dashed = true,
              .dashColor = warning};
    case StageTimerPhase::overTime: break;
  }
  // With a colour of its own, over time keeps the dark panel and gets a thick border. Without one
  // the whole panel turns amber, and the text turns black to be readable on it.
  if (overColor) {
    return {.caption = QStringLiteral("Over time"),
            .captionColor = stageColor(*overColor),
            .titleColor = secondary,
            .fill = metrics.panel(),
            .border = stageColor(*overColor),
            .borderWidth = 4};
  }
  return {.caption = QStringLiteral("Over time"), .captionColor = Qt::black, .titleColor = Qt::black, .fill = kStageAmber};
}

StageParts Countdown::parts(const QRectF& box) const {
  const double s = metrics.scale;
  const CountdownLook shown = look();
  // Outside the running phase the digits take the caption's colour, so they turn black together
  // with the caption on the amber panel.
  const QColor digits = stageTimerPhase(label) == StageTimerPhase::running
                            ? (runningColor ? stageColor(*runningColor) : QColor(Qt::white))
                            : shown.captionColor;
  const double width = box.width();
  const double pad = 24 * s;
  const double inner = std::max(0.0, width - 2 * pad);
  const double line = metrics.labelLine();

  StageParts content;
  const OutputTextStyle titleStyle = metrics.labelStyle(shown.titleColor);
  // The title gets its width first, with one pixel to spare so that rounding does not elide it.
  // The caption has what is left after a gap: at scale 1 in a 400 wide box, inner is 352, a 100
  // wide title takes 101 and the caption 235.
  const double titleWidth = std::min(inner, measureOutputText(title, titleStyle, 1e7).width + 1);
  const double captionWidth = std::max(0.0, inner - titleWidth - 16 * s);
  content.push_back(stageTextPart(QStringLiteral("stage-countdown-caption"), QRectF(pad, pad, captionWidth, line),
                                  shown.caption, metrics.labelStyle(shown.captionColor)));
  content.push_back(stageTextPart(QStringLiteral("stage-countdown-title"),
                                  QRectF(pad + inner - titleWidth, pad, titleWidth, line), title, titleStyle));
  const double size = style.size * s;
  StageParts digitParts = oneLineFitted(QStringLiteral("stage-countdown-digits"), QPointF(pad, pad + line + 8 * s),
                                        inner, label, face(style.font, digits, size, 1.0, -0.02 * size));
  // Measured after oneLineFitted, so the panel closes up when long digits were scaled down. At
  // scale 1 with 36 high labels and digits of size 120, they run from 68 to 188 and the panel is
  // 212 high.
  const double panelHeight = stageBounds(digitParts).bottom() + pad;
  stageAppend(content, std::move(digitParts));

  StageParts column;
  const CountdownLook captured = shown;
  const double radius = 20 * s;
  // Panel and dashes enter the list before the text, so drawing the list in order puts the text on
  // top. The closures hold copies, so a part can outlive this Countdown.
  column.push_back({.key = QStringLiteral("stage-countdown-panel"),
                    .local = QRectF(0, 0, width, panelHeight),
                    .color = shown.fill,
                    .draw = [captured, radius, s](QPainter& p, const QRectF& r) {
                      p.save();
                      p.setRenderHint(QPainter::Antialiasing);
                      p.setPen(Qt::NoPen);
                      p.setBrush(captured.fill);
                      p.drawRoundedRect(r, radius, radius);
                      if (captured.border) {
                        // Read without a check: a look that sets border must set borderWidth too,
                        // as both bordered looks do.
                        const double w = *captured.borderWidth * s;
                        p.setPen(QPen(*captured.border, w));
                        p.setBrush(Qt::NoBrush);
                        p.drawRoundedRect(r.adjusted(w / 2, w / 2, -w / 2, -w / 2), radius - w / 2, radius - w / 2);
                      }
                      p.restore();
                    }});
  if (shown.dashed) {
    const DashedFramePainter frame{.color = shown.dashColor, .strokeWidth = 4 * s, .radius = radius};
    column.push_back({.key = QStringLiteral("stage-countdown-dashes"),
                      .local = QRectF(0, 0, width, panelHeight),
                      .color = shown.dashColor,
                      .draw = [frame](QPainter& p, const QRectF& r) { frame.paint(p, r); }});
  }
  stageAppend(column, std::move(content));
  double bottom = panelHeight;
  if (!endsLabel.isEmpty()) {
    column.push_back(stageTextPart(QStringLiteral("stage-countdown-ends"),
                                   QRectF(0, panelHeight + 40 * s, width, line), endsLabel,
                                   metrics.labelStyle(metrics.secondaryText())));
    bottom += 40 * s + line;
  }
  return stageShrinkTo(std::move(column), box, width, bottom);
}

}  // namespace stage
}  // namespace tivro
