#include "features/output_management/ui/stage_confidence_layout.h"

#include <QLinearGradient>
#include <QPainter>
#include <cmath>

#include "features/output_management/ui/output_text.h"
#include "ui/za4/tivro_icons.h"

namespace tivro {

namespace {

constexpr double kStageWidth = 1920;
constexpr double kStageHeight = 1080;
constexpr int kMaxFitSteps = 13;

QColor stageColor(qint64 value) { return QColor::fromRgba(QRgb(value & 0xFFFFFFFF)); }

const QColor kLabelInk = QColor::fromRgba(0xFFA6A7B2);
const QColor kBoothLabelInk = QColor::fromRgba(0xFFC8C9D2);
const QString kMonoFamily = QStringLiteral("JetBrains Mono");

struct StagePainter {
  QPainter& painter;
  QRectF box;
  double s;  // stage scale
  bool booth;

  QRectF region(double x, double y, double w, double h) const {
    return {box.left() + x * box.width(), box.top() + y * box.height(), w * box.width(), h * box.height()};
  }
  double labelSize() const { return (booth ? 32 : 28) * s; }
  double labelLine() const { return labelSize() * (booth ? 1.25 : 9.0 / 7.0); }
  QColor labelInk() const { return booth ? kBoothLabelInk : kLabelInk; }

  // The label row; answers the room left below it.
  QRectF label(const QRectF& area, const QString& text, const QString& name, std::optional<qint64> color,
               bool showLabels) const {
    if (!showLabels || area.height() < labelLine() * 2) return area;
    const OutputTextStyle style{.size = labelSize(), .weight = 600, .lineHeight = booth ? 1.25 : 9.0 / 7.0,
                                .color = labelInk(), .maxLines = 1};
    QString line = text;
    if (!name.isEmpty()) line += QStringLiteral(" \u00B7 ") + name;
    double left = area.left();
    if (color) {
      const double dot = labelSize() * 0.5;
      painter.save();
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(Qt::NoPen);
      painter.setBrush(stageColor(*color));
      painter.drawEllipse(QRectF(left, area.top() + (labelLine() - dot) / 2, dot, dot));
      painter.restore();
      left += dot * 1.8;
    }
    paintOutputText(painter, QRectF(left, area.top(), area.right() - left, labelLine()), line, style);
    return area.adjusted(0, labelLine() + 8 * s, 0, 0);
  }

  // The largest size from `largest` down to `smallest` (stage units) at which the text fits,
  // found in a bounded number of measurements.
  void fittedText(const QRectF& area, const QString& text, double largest, double smallest, int weight) const {
    OutputTextStyle style{.size = largest * s, .weight = weight, .lineHeight = 1.15};
    auto fits = [&](double size) {
      style.size = size * s;
      return measureOutputText(text, style, area.width()).height <= area.height();
    };
    double chosen = largest;
    if (!fits(largest)) {
      double low = smallest;
      double high = largest;
      for (int step = 1; step < kMaxFitSteps && high - low > 1; ++step) {
        const double mid = (low + high) / 2;
        (fits(mid) ? low : high) = mid;
      }
      chosen = low;
    }
    style.size = chosen * s;
    paintOutputText(painter, area, text, style);
  }
};

void paintBackground(StagePainter& stage, const StageDisplaySettings& settings) {
  if (stage.booth) {
    stage.painter.fillRect(stage.box, Qt::black);
    return;
  }
  stage.painter.fillRect(stage.box, stageColor(settings.backgroundStartColorValue));
  if (settings.backgroundUseGradient) {
    QLinearGradient gradient(stage.box.topLeft(), stage.box.bottomRight());
    gradient.setColorAt(0, stageColor(settings.backgroundStartColorValue));
    gradient.setColorAt(1, stageColor(settings.backgroundEndColorValue));
    stage.painter.fillRect(stage.box, gradient);
  }
}

void paintTimer(StagePainter& stage, const QRectF& area, const StageDisplayContent& content,
                const QString& endsLabel) {
  QPainter& painter = stage.painter;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(stage.booth ? QPen(QColor::fromRgba(0x5CFFFFFF), 2 * stage.s) : Qt::NoPen);
  painter.setBrush(stage.booth ? QColor(Qt::black) : QColor::fromRgba(0xFF16171C));
  painter.drawRoundedRect(area, 20 * stage.s, 20 * stage.s);
  painter.restore();
  const QRectF inner = area.adjusted(28 * stage.s, 20 * stage.s, -28 * stage.s, -20 * stage.s);
  const QRectF rest = stage.label(inner, content.timerTitle, {}, std::nullopt, true);
  const double endsHeight = endsLabel.isEmpty() ? 0 : stage.labelLine();
  stage.fittedText(QRectF(rest.left(), rest.top(), rest.width(), rest.height() - endsHeight), content.timerText,
                   140, 28, 700);
  if (!endsLabel.isEmpty()) {
    paintOutputText(painter, QRectF(rest.left(), rest.bottom() - endsHeight, rest.width(), endsHeight), endsLabel,
                    {.size = stage.labelSize(), .weight = 600, .color = stage.labelInk(), .maxLines = 1});
  }
}

void paintMessageBand(StagePainter& stage, const ManagedOutputScene& scene) {
  QPainter& painter = stage.painter;
  const double s = stage.s;
  QColor accent;
  TivroGlyph icon = TivroIcons::info;
  switch (scene.overlayVariant) {
    case RuntimeMessageVariant::info:
      accent = QColor::fromRgba(0xFF4BA3FF);
      break;
    case RuntimeMessageVariant::warning:
      accent = QColor::fromRgba(0xFFFFB224);
      icon = TivroIcons::warning;
      break;
    case RuntimeMessageVariant::accent:
      accent = QColor::fromRgba(stage.booth ? 0xFFB7B1FF : 0xFFA39CFF);
      icon = TivroIcons::message;
      break;
  }
  const QString sent = scene.stageLook.messageSentLabel;
  const QRectF region = stage.region(0.04, 0.84, 0.92, 0.12);
  const double circle = 48 * s;
  const double textWidth = region.width() - 64 * s - circle - 24 * s;
  const double messageWidth = sent.isEmpty() ? textWidth : (textWidth - 24 * s) * 0.75;
  const OutputTextStyle text{.size = 56 * s, .weight = 600, .lineHeight = 8.0 / 7.0};
  const QString message = scene.overlayMessage.trimmed();
  const double textHeight = measureOutputText(message, text, messageWidth).height;
  const double height = std::min(stage.box.height(), std::max(region.height(), textHeight + 48 * s));
  const double top = std::clamp(region.bottom() - height, stage.box.top(), stage.box.bottom() - height);
  const QRectF band(region.left(), top, region.width(), height);

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(stage.booth ? QPen(QColor::fromRgba(0x5CFFFFFF), 2 * s) : Qt::NoPen);
  painter.setBrush(QColor::fromRgba(stage.booth ? 0xFF111114 : 0xFF1E1F26));
  painter.drawRoundedRect(band, 20 * s, 20 * s);
  const QRectF dot(band.left() + 32 * s, band.center().y() - circle / 2, circle, circle);
  painter.setPen(Qt::NoPen);
  painter.setBrush(accent);
  painter.drawEllipse(dot);
  painter.restore();
  za4PaintGlyph(painter, dot.adjusted(12 * s, 12 * s, -12 * s, -12 * s), icon, Qt::black);

  const double left = dot.right() + 24 * s;
  paintOutputText(painter, QRectF(left, band.center().y() - textHeight / 2, messageWidth, textHeight), message, text);
  if (!sent.isEmpty()) {
    const OutputTextStyle label{.size = stage.labelSize(), .weight = 600, .color = stage.labelInk(), .maxLines = 1};
    const double labelLeft = left + messageWidth + 24 * s;
    paintOutputText(painter,
                    QRectF(labelLeft, band.center().y() - stage.labelLine() / 2, band.right() - 32 * s - labelLeft,
                           stage.labelLine()),
                    QStringLiteral("From booth \u00B7 ") + sent, label);
  }
}

}  // namespace

StageDisplayContent stageDisplayContentFor(const ManagedOutputScene& scene) {
  const StageDisplaySettings& settings = scene.stageSettings;
  const StageLook& look = scene.stageLook;
  StageDisplayContent content;
  const QString title = scene.title.trimmed();
  const QString body = scene.body.trimmed();
  content.currentText = body;
  content.currentShown = settings.showCurrentSlideText && !body.isEmpty() && body != title;
  content.nextShown = settings.layoutPreset != StageLayoutPreset::currentOnly && settings.showNextSlideText;
  content.nextText = scene.nextBody.trimmed().isEmpty() ? QStringLiteral("No next slide") : scene.nextBody.trimmed();
  content.clockText = !look.clockLabel.isEmpty() ? look.clockLabel : scene.clockLabel.trimmed();
  content.clockShown = settings.showClock && !content.clockText.isEmpty();
  content.timerText = scene.timerLabel.trimmed();
  content.timerShown = settings.showTimer && !content.timerText.isEmpty();
  content.timerTitle = look.timerName.isEmpty() ? QStringLiteral("Timer") : look.timerName;
  content.progressShown = settings.showProgress && look.slideIndex > 0 && look.slideCount > 0;
  if (content.progressShown) {
    content.progressText = QStringLiteral("Slide %1 of %2").arg(look.slideIndex).arg(look.slideCount);
  }
  content.messageShown = settings.showMessage && scene.overlayVisible && !scene.overlayMessage.trimmed().isEmpty();
  content.booth = look.booth;
  return content;
}

void StageConfidenceLayout::paint(QPainter& painter, const QRectF& box, const ManagedOutputScene& scene,
                                  StageConfidenceLayoutMode) {
  if (box.width() <= 0 || box.height() <= 0) return;
  const StageDisplayContent content = stageDisplayContentFor(scene);
  const StageLook& look = scene.stageLook;
  const bool labels = scene.stageSettings.showLabels;
  StagePainter stage{painter, box, std::min(box.width() / kStageWidth, box.height() / kStageHeight), content.booth};
  painter.save();
  painter.setClipRect(box, Qt::IntersectClip);
  paintBackground(stage, scene.stageSettings);

  const bool sideColumn = content.clockShown || content.timerShown || content.progressShown;
  const double textWidth = sideColumn ? 0.62 : 0.92;
  const double currentHeight = content.nextShown ? 0.50 : 0.76;
  if (content.currentShown) {
    const QRectF area = stage.label(stage.region(0.04, 0.06, textWidth, currentHeight), QStringLiteral("Current"),
                                    look.currentName, look.currentColor, labels);
    stage.fittedText(area, content.currentText, 110, 28, 700);
  }
  if (content.nextShown) {
    const QRectF area = stage.label(stage.region(0.04, 0.06 + currentHeight + 0.03, textWidth, 0.22),
                                    QStringLiteral("Next"), look.nextName, look.nextColor, labels);
    stage.fittedText(area, content.nextText, 64, 28, 600);
  }
  if (content.clockShown) {
    const QRectF area = stage.label(stage.region(0.70, 0.06, 0.26, 0.18), QStringLiteral("Clock"), {},
                                    std::nullopt, labels);
    paintOutputText(painter, area, content.clockText,
                    {.size = 96 * stage.s, .weight = 700, .lineHeight = 1.1, .maxLines = 1, .family = kMonoFamily});
  }
  if (content.timerShown) paintTimer(stage, stage.region(0.70, 0.28, 0.26, 0.30), content, look.timerEndsLabel);
  if (content.progressShown) {
    paintOutputText(painter, stage.region(0.70, 0.62, 0.26, 0.06), content.progressText,
                    {.size = stage.labelSize(), .weight = 600, .color = stage.labelInk(), .maxLines = 1});
  }
  if (content.messageShown) paintMessageBand(stage, scene);
  painter.restore();
}

}  // namespace tivro
