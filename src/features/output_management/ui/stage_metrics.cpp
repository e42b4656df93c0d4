/*
 * Holds the stage's palette and text styles, and the operations that place drawn parts. Colours
 * and label sizes depend on the booth look and the scale in StageMetrics. A region builds its
 * parts in its own coordinates; stageAppend then adds a transform to each, and stageShrinkTo uses
 * it to fit a finished group into a box. Text parts carry their own text and style and draw
 * through paintOutputText.
 */
#include "features/output_management/ui/stage_metrics.h"

#include <QFontDatabase>
#include <QPainter>

#include <algorithm>

namespace tivro {

// Size and line height multiply to the same value as labelLine(), so a box of that height holds
// exactly one label line. Changing one of the two without the other would break this.
OutputTextStyle StageMetrics::labelStyle(const QColor& color) const {
  return {.size = effectiveLabelSize() * scale, .weight = 600, .lineHeight = labelLineFactor(), .color = color,
          .maxLines = 1};
}

QColor StageMetrics::panel() const { return booth ? QColor(Qt::black) : QColor::fromRgba(0xFF16171C); }
std::optional<QColor> StageMetrics::ring() const {
  if (!booth) return std::nullopt;
  return QColor::fromRgba(0x5CFFFFFF);
}
QColor StageMetrics::band() const { return QColor::fromRgba(booth ? 0xFF111114 : 0xFF1E1F26); }
QColor StageMetrics::secondaryText() const { return QColor::fromRgba(booth ? 0xFFC8C9D2 : 0xFFA6A7B2); }
QColor StageMetrics::strongSeparator() const { return QColor::fromRgba(booth ? 0x5CFFFFFF : 0x29FFFFFF); }
QColor StageMetrics::accentText() const { return QColor::fromRgba(booth ? 0xFFB7B1FF : 0xFFA39CFF); }

// Keeps the low 32 bits, with alpha in the highest byte of them. A value stored without alpha,
// such as 0x00FFB224, therefore comes out fully transparent.
QColor stageColor(qint64 argb) { return QColor::fromRgba(QRgb(argb & 0xFFFFFFFF)); }

// The font list is searched once, on the first call, and the answer is kept; fonts installed later
// are not noticed. That first call needs a running QGuiApplication.
QString stageMonoFamily() {
  static const QString family = [] {
    const QStringList families = QFontDatabase::families();
    for (const char* name : {"SF Mono", "ui-monospace", "Cascadia Mono", "JetBrains Mono", "Menlo"}) {
      const QString wanted = QString::fromLatin1(name);
      if (families.contains(wanted, Qt::CaseInsensitive)) return wanted;
    }
    return QStringLiteral("monospace");
  }();
  return family;
}

// Only the monospaced case sets a family; the sans-serif ones keep the default family of
// OutputTextStyle and differ in weight.
OutputTextStyle stage::face(StageFont font, const QColor& color, double size, double lineHeight, double tracking) {
  OutputTextStyle style{.size = size, .lineHeight = lineHeight, .color = color, .letterSpacing = tracking};
  switch (font) {
    case StageFont::monoSemibold:
      style.family = stageMonoFamily();
      style.weight = 600;
      break;
    case StageFont::sansBold: style.weight = 700; break;
    case StageFont::sansSemibold: style.weight = 600; break;
    case StageFont::sansRegular: style.weight = 400; break;
  }
  return style;
}

OutputTextStyle stage::currentStyle(StageFont font, double size) { return face(font, Qt::white, size, 8.0 / 7.0); }

void stageAppend(StageParts& into, StageParts parts, const QTransform& transform) {
  for (StagePart& part : parts) {
    // QTransform products apply the left factor first, so the part's own placement comes before
    // the new one. Swapping them would misplace parts that were already scaled.
    part.transform = part.transform * transform;
    into.push_back(std::move(part));
  }
}

QRectF stageBounds(const StageParts& parts) {
  QRectF bounds;
  for (const StagePart& part : parts) bounds = bounds.isNull() ? part.rect() : bounds.united(part.rect());
  return bounds;
}

StagePart stageTextPart(QString key, const QRectF& box, const QString& text, const OutputTextStyle& style) {
  return {.key = std::move(key),
          .local = box,
          .text = text,
          .textSize = style.size,
          .color = style.color,
          .draw = [text, style](QPainter& p, const QRectF& r) { paintOutputText(p, r, text, style); }};
}

StageParts stageShrinkTo(StageParts parts, const QRectF& box, double naturalWidth, double naturalHeight) {
  double k = 1;
  if (naturalWidth > box.width() && naturalWidth > 0) k = std::min(k, box.width() / naturalWidth);
  if (naturalHeight > box.height() && naturalHeight > 0) k = std::min(k, box.height() / naturalHeight);
  StageParts placed;
  // Scales first and moves second; the other order would scale the box's offset as well.
  stageAppend(placed, std::move(parts), QTransform::fromScale(k, k) * QTransform::fromTranslate(box.left(), box.top()));
  return placed;
}

StageTextMeasurer stageDefaultMeasurer() {
  return [](const QString& text, const OutputTextStyle& style, double width) {
    return measureOutputText(text, style, width).height;
  };
}

}  // namespace tivro
