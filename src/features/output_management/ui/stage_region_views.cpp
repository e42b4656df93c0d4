/*
 * Lays out the regions of the stage canvas as lists of drawn parts: slide texts, clock, notes,
 * group name, progress and video. Each parts() method works out sizes from the style, the stage
 * scale and the box, and paints nothing itself; the closures in the parts do that later. Text that
 * is too large is handled in one of three ways: a smaller font size found by fitSize, a transform
 * that scales finished parts, or a cap on the lines. SlidesFlow uses all three, so the order of
 * its calculations matters.
 */
#include "features/output_management/ui/stage_region_views.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "features/output_management/services/stage_camera.h"

namespace tivro {

QString stageNotesText(const StageLook& look, const StageDisplaySettings& settings) {
  return look.slideNotes.isEmpty() ? settings.notesText : look.slideNotes;
}

namespace stage {
namespace {

// The width is far beyond any canvas, so lines break only where the text itself has a newline.
double naturalWidth(const QString& text, const OutputTextStyle& style) {
  return measureOutputText(text, style, 1e7).width;
}

StagePart circlePart(QString key, const QRectF& box, const QColor& color) {
  return {.key = std::move(key), .local = box, .color = color, .draw = [color](QPainter& p, const QRectF& r) {
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawEllipse(r);
            p.restore();
          }};
}

// ShrinkToRegion: laid out at the region's width with unlimited height, then scaled down.
StageParts shrinkToRegion(StageParts column, const QRectF& box) {
  const QRectF natural = stageBounds(column);
  // Uses the bottom edge rather than the height, because columns start at y 0 and space above the
  // first part counts as well. The width passed is the box's own, so only the height can cause
  // shrinking.
  return stageShrinkTo(std::move(column), box, box.width(), natural.bottom());
}

}  // namespace

// Keeps the nominal size when it fits, else halves the range twelve times. From 12 to 112 that
// leaves a step of about 0.02, for at most 13 measurements. lo is either the minimum or a size
// that was measured to fit. The minimum itself is never measured, so text can still be too high at
// the returned size.
double fitSize(const QString& text, StageFont font, double nominal, double maxHeight, double maxWidth, double minimum,
               const StageTextMeasurer& measure) {
  if (measure(text, currentStyle(font, nominal), maxWidth) <= maxHeight) return nominal;
  double lo = minimum;
  double hi = nominal;
  for (int i = 0; i < 12; ++i) {
    const double mid = (lo + hi) / 2;
    (measure(text, currentStyle(font, mid), maxWidth) > maxHeight ? hi : lo) = mid;
  }
  return lo;
}

// Counts the newlines in the text, not wrapped lines. Trailing space goes before the ellipsis is
// added: "A", "B", an empty line and "D" cut to three lines give "A", then "B" with the ellipsis
// right behind it.
QString firstLines(const QString& text, int n) {
  const QStringList lines = text.split(u'\n');
  if (lines.size() <= n) return text;
  QString kept = lines.mid(0, std::max(0, n)).join(u'\n');
  while (!kept.isEmpty() && kept.back().isSpace()) kept.chop(1);
  return kept + QChar(0x2026);
}

StageParts oneLineFitted(QString key, const QPointF& origin, double width, const QString& text,
                         const OutputTextStyle& style) {
  OutputTextStyle line = style;
  line.maxLines = 1;
  const double natural = naturalWidth(text, line);
  const double k = natural > width && natural > 0 ? width / natural : 1;
  const double height = line.size * line.lineHeight;
  // The box is in unscaled coordinates, hence width / k. The extra pixel keeps rounding from
  // eliding text that just fits.
  StageParts parts{stageTextPart(std::move(key), QRectF(0, 0, std::max(natural + 1, width / k), height), text, line)};
  StageParts placed;
  stageAppend(placed, std::move(parts), QTransform::fromScale(k, k) * QTransform::fromTranslate(origin.x(), origin.y()));
  return placed;
}

// Places label, dot and name from left to right, with x at the end of what is already placed. At
// scale 1 in a width of 300, a 100 wide label puts the dot at 116 to 132 and the name at 148, with
// 152 left for it. A missing colour or name takes its gap with it.
StageParts LabelRow::parts(const QPointF& origin, double width) const {
  const double s = metrics.scale;
  const double line = metrics.labelLine();
  StageParts out;
  const OutputTextStyle labelStyle = metrics.labelStyle(metrics.secondaryText());
  const double labelWidth = std::min(width, naturalWidth(label, labelStyle));
  out.push_back(stageTextPart({}, QRectF(origin.x(), origin.y(), labelWidth + 1, line), label, labelStyle));
  double x = origin.x() + labelWidth;
  if (color) {
    x += 16 * s;
    const double dot = 16 * s;
    out.push_back(circlePart(dotKey, QRectF(x, origin.y() + (line - dot) / 2, dot, dot), stageColor(*color)));
    x += dot;
  }
  if (!name.isEmpty()) {
    x += 16 * s;
    const double rest = origin.x() + width - x;
    // When label and dot have used up the width, the name is left out, since its box would have no
    // width.
    if (rest > 0) out.push_back(stageTextPart({}, QRectF(x, origin.y(), rest, line), name, metrics.labelStyle(Qt::white)));
  }
  return out;
}

StageParts SlideText::parts(const QRectF& box, const StageTextMeasurer& measure) const {
  const double s = metrics.scale;
  const double gap = (isNext ? 12 : 16) * s;
  const double nominal = style.size * s;
  StageParts out;
  double top = box.top();
  // The label row gives way to the text: it appears only if one line at the nominal size still
  // fits below it. With a 36 high label, a gap of 16 and size 112, the box must be at least 164
  // high.
  if (showLabels && metrics.labelLine() + gap + nominal <= box.height()) {
    const QString dot = isNext ? QStringLiteral("stage-dot-next") : QStringLiteral("stage-dot-current");
    stageAppend(out, LabelRow{metrics, label, name, color, dot}.parts(box.topLeft(), box.width()));
    top += metrics.labelLine() + gap;
  }
  const QRectF area(box.left(), top, box.width(), std::max(0.0, box.bottom() - top));
  if (!isNext) {
    // The current text is shown whole where possible, so its size gives way, down to 12 reference
    // units.
    const double size = fitSize(text, style.font, nominal, area.height(), area.width(), 12 * s, measure);
    out.push_back(stageTextPart(QStringLiteral("stage-text-current"), area, text, currentStyle(style.font, size)));
    return out;
  }
  // The next text keeps its size and loses lines instead. An area 200 high at size 60 has lines of
  // 75 and room for two; one line is kept even when none fits.
  const int lines = std::max(1, int(std::floor(area.height() / (1.25 * nominal))));
  OutputTextStyle next = face(style.font, metrics.secondaryText(), nominal, 1.25);
  next.maxLines = lines;
  out.push_back(stageTextPart(QStringLiteral("stage-text-next"), area, firstLines(text, lines), next));
  return out;
}

// Stacks both texts so that the next one follows directly under the current one. The sizes depend
// on each other in this order: next size, room for the current text, current size, its real
// height, and last the number of next lines.
StageParts SlidesFlow::parts(const QRectF& box, const StageTextMeasurer& measure) const {
  const double s = currentMetrics.scale;
  const double H = box.height();
  const double Wd = box.width();
  const double minimum = 12 * s;
  const double nextLabel = showLabels ? nextMetrics.labelLine() + 12 * s : 0;
  const double currentLabel = showLabels ? currentMetrics.labelLine() + 16 * s : 0;
  const double gapBetween = 48 * s;
  const int m = twoLines ? 2 : 1;
  double h = nextStyle.size * s;
  // Limits the next size so that its one or two lines fit beside the labels, the gap and a reserve
  // of 32 units for the current text. The 0.8 undoes the line height of 1.25. With H 600, scale 1,
  // 36 high labels and two lines, the limit is 420 / 2 * 0.8 = 168.
  h = std::min(h, (H - currentLabel - 32 * s - gapBetween - nextLabel) / m * 0.8);
  h = std::max(h, minimum);
  // What the current text may use once the next lines are reserved. In the same example with a
  // next size of 56 this is 600 - 52 - 48 - (140 + 48) = 312.
  const double room = std::max(0.0, H - currentLabel - gapBetween - (m * 1.25 * h + nextLabel));
  const double t = fitSize(currentText, currentStyle.font, currentStyle.size * s, room, Wd, minimum, measure);
  const OutputTextStyle current = stage::currentStyle(currentStyle.font, t);
  const double ht = measure(currentText, current, Wd);
  int w = 1;
  // Counted again from the measured height, so room the current text did not need goes to the next
  // one. If it took only 128 of the 312, 324 are left and four lines of 70 fit.
  if (twoLines) w = std::max(1, int(std::floor((H - (currentLabel + ht + gapBetween + nextLabel)) / (1.25 * h))));

  StageParts column;
  double y = 0;
  if (showLabels) {
    stageAppend(column, LabelRow{currentMetrics, QStringLiteral("Current"), look.currentName, look.currentColor,
                                 QStringLiteral("stage-dot-current")}
                            .parts(QPointF(0, y), Wd));
    y += currentMetrics.labelLine() + 16 * s;
  }
  column.push_back(stageTextPart(QStringLiteral("stage-text-current"), QRectF(0, y, Wd, ht), currentText, current));
  y += ht + gapBetween;
  if (showLabels) {
    stageAppend(column, LabelRow{nextMetrics, QStringLiteral("Next"), look.nextName, look.nextColor,
                                 QStringLiteral("stage-dot-next")}
                            .parts(QPointF(0, y), Wd));
    y += nextMetrics.labelLine() + 12 * s;
  }
  OutputTextStyle next = face(nextStyle.font, currentMetrics.secondaryText(), h, 1.25);
  next.maxLines = w;
  const QString shown = firstLines(nextText, w);
  const double nextHeight = measureOutputText(shown, next, Wd).height;
  column.push_back(stageTextPart(QStringLiteral("stage-text-next"), QRectF(0, y, Wd, nextHeight), shown, next));
  y += nextHeight;
  // Comes into play when the minimum sizes still add up to more than the box; then the whole
  // column shrinks together.
  return stageShrinkTo(std::move(column), box, Wd, y);
}

StageParts Clock::parts(const QRectF& box) const {
  const double s = metrics.scale;
  StageParts column;
  double y = 0;
  if (showLabels) {
    const OutputTextStyle label = metrics.labelStyle(metrics.secondaryText());
    column.push_back(stageTextPart({}, QRectF(0, 0, box.width(), metrics.labelLine()), QStringLiteral("Clock"), label));
    y += metrics.labelLine() + 8 * s;
  }
  // Fitted to the width here, while shrinkToRegion below takes care of the height together with
  // the label.
  stageAppend(column, oneLineFitted(QStringLiteral("stage-clock"), QPointF(0, y), box.width(), text,
                                    face(style.font, Qt::white, style.size * s, 1.0)));
  return shrinkToRegion(std::move(column), box);
}

StageParts Notes::parts(const QRectF& box) const {
  const double s = metrics.scale;
  StageParts column;
  double y = 0;
  if (showLabels) {
    const OutputTextStyle label = metrics.labelStyle(metrics.secondaryText());
    column.push_back(stageTextPart({}, QRectF(0, 0, box.width(), metrics.labelLine()), QStringLiteral("Notes"), label));
    y += metrics.labelLine() + 8 * s;
  }
  // Blank notes become a single space, so the part exists with text in it but shows nothing.
  const QString shown = text.trimmed().isEmpty() ? QStringLiteral(" ") : text.trimmed();
  const OutputTextStyle style = face(this->style.font, Qt::white, this->style.size * s, 1.25);
  const double height = measureOutputText(shown, style, box.width()).height;
  column.push_back(stageTextPart(QStringLiteral("stage-notes"), QRectF(0, y, box.width(), height), shown, style));
  // The style has no line cap and the part is as high as the measured text, so long notes get
  // smaller instead of being cut.
  return shrinkToRegion(std::move(column), box);
}

// Dot, gap and line height are all shares of the text size. At 50 the row is 55 high, with a dot
// of 20 and the name starting at 35. Without a colour the name starts at the left edge.
StageParts GroupName::parts(const QRectF& box) const {
  const double g = style.size * metrics.scale;
  StageParts row;
  double x = 0;
  const double height = g * 1.1;
  if (color) {
    const double dot = 0.4 * g;
    row.push_back(circlePart({}, QRectF(0, (height - dot) / 2, dot, dot), stageColor(*color)));
    x = dot + 0.3 * g;
  }
  OutputTextStyle text = face(style.font, Qt::white, g, 1.1);
  text.maxLines = 1;
  const double width = naturalWidth(name, text) + 1;
  row.push_back(stageTextPart(QStringLiteral("stage-group-name"), QRectF(x, 0, width, height), name, text));
  const double rowWidth = x + width;
  double k = 1;
  if (rowWidth > box.width()) k = box.width() / rowWidth;
  // Compares the height after the width has already shrunk the row. The new factor is then smaller
  // than the old one, so the width still fits.
  if (height * k > box.height()) k = box.height() / height;
  // Centres the row vertically, which is why it is placed here and not by stageShrinkTo, which
  // anchors at the top.
  const double top = box.top() + (box.height() - height * k) / 2;
  StageParts placed;
  stageAppend(placed, std::move(row), QTransform::fromScale(k, k) * QTransform::fromTranslate(box.left(), top));
  return placed;
}

// Built upwards from the bottom edge of the box: the bar, a gap of 12 units, then the label.
// Nothing shrinks, so in a low box the label can rise above the top.
StageParts Progress::parts(const QRectF& box) const {
  const double s = metrics.scale;
  const double barTop = box.bottom() - 8 * s;
  const double labelTop = barTop - 12 * s - metrics.labelLine();
  StageParts out;
  out.push_back(stageTextPart(QStringLiteral("stage-progress-label"),
                              QRectF(box.left(), labelTop, box.width(), metrics.labelLine()),
                              QStringLiteral("Slide %1 of %2").arg(index).arg(count),
                              metrics.labelStyle(metrics.secondaryText())));
  // Without slides only the label is shown; the divisions below need a count above zero.
  if (count <= 0) return out;
  // The gap takes at most 35 percent of each slide's share, so many slides still leave visible
  // segments. In a width of 1000, 10 slides get gaps of 6 and segments of 94.6; 100 slides get 3.5
  // and about 6.5.
  const double gap = std::min(6 * s, box.width() / double(count) * 0.35);
  const double segment = (box.width() - gap * double(count - 1)) / double(count);
  for (qint64 i = 1; i <= count; ++i) {
    // index counts from one. Slides before it are half bright, the current one is white and later
    // ones are faint; an index of 0 leaves them all faint.
    const QColor fill = i < index ? QColor::fromRgba(0x7AFFFFFF)
                                  : (i == index ? QColor(Qt::white) : QColor::fromRgba(0x29FFFFFF));
    const QRectF r(box.left() + double(i - 1) * (segment + gap), barTop, std::max(0.0, segment), 8 * s);
    const double radius = 4 * s;
    out.push_back({.key = QStringLiteral("stage-progress-segment"),
                   .local = r,
                   .color = fill,
                   .draw = [fill, radius](QPainter& p, const QRectF& rect) {
                     p.save();
                     p.setRenderHint(QPainter::Antialiasing);
                     p.setPen(Qt::NoPen);
                     p.setBrush(fill);
                     p.drawRoundedRect(rect, radius, radius);
                     p.restore();
                   }});
  }
  return out;
}

StageParts Video::parts(const QRectF& box) const {
  const double s = metrics.scale;
  const QColor border = metrics.strongSeparator();
  StageParts out;
  out.push_back({.key = QStringLiteral("stage-video-panel"),
                 .local = box,
                 .color = QColor::fromRgba(0xFF111114),
                 .draw = [s, border](QPainter& p, const QRectF& r) {
                   p.save();
                   p.setRenderHint(QPainter::Antialiasing);
                   p.setPen(QPen(border, 2 * s));
                   p.setBrush(QColor::fromRgba(0xFF111114));
                   // The inset of s is half the pen's width, so the border stays inside the box.
                   p.drawRoundedRect(r.adjusted(s, s, -s, -s), 20 * s, 20 * s);
                   p.restore();
                 }});
  const std::optional<QString> message = stageCameraPlaceholderMessage(deviceId);
  OutputTextStyle style = metrics.labelStyle(metrics.secondaryText());
  style.alignment = Qt::AlignHCenter;
  style.maxLines = 3;
  const QRectF inner = box.adjusted(16 * s, 16 * s, -16 * s, -16 * s);
  const QString text = message.value_or(QStringLiteral("Video input"));
  // Limited to the inner height, so the centred text cannot start above the panel's padding.
  const double height = std::min(inner.height(), measureOutputText(text, style, inner.width()).height);
  out.push_back(stageTextPart(QStringLiteral("stage-video-placeholder"),
                              QRectF(inner.left(), inner.center().y() - height / 2, inner.width(), height), text,
                              style));
  return out;
}

}  // namespace stage
}  // namespace tivro
