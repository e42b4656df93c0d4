/*
 * Pure functions that turn editor state into zoom steps, positions, panel sizes and the texts of
 * the bars. They share only the constants below and keep nothing between calls, so they can be
 * called in any order. An unknown slide counts as position 1, and an unusable aspect ratio counts
 * as 16:9.
 */
#include "features/slides/ui/editor/za4_slide_editor_logic.h"

#include "features/slides/ui/editor/slide_editor_geometry.h"
#include "features/slides/ui/editor/za4_designer_ideas.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tivro {
namespace {

// Must stay in ascending order: za4ZoomStep returns the first step past the zoom, searching from
// one end or the other.
constexpr std::array<double, 8> kZoomSteps{0.25, 0.33, 0.5, 0.67, 0.75, 1.0, 1.5, 2.0};
constexpr double kZoomTolerance = 0.001;

double safeAspect(double ratio) { return ratio > 0 && std::isfinite(ratio) ? ratio : 16.0 / 9.0; }

}  // namespace

double za4ZoomStep(double zoom, int direction) {
  if (direction < 0) {
    for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
      if (*it < zoom - kZoomTolerance) return *it;
    return kZoomSteps.front();
  }
  for (double step : kZoomSteps)
    if (step > zoom + kZoomTolerance) return step;
  return kZoomSteps.back();
}

int za4SlidePosition(const Slide& slide, const QList<Slide>& slides) {
  for (int i = 0; i < slides.size(); ++i)
    if (slides[i].id == slide.id) return i + 1;
  return 1;
}

QString za4SlideEditorTitle(const QString& deckName, const Slide& slide, int position) {
  const QString deck = deckName.trimmed();
  QString title = (deck.isEmpty() ? QStringLiteral("Slide") : deck) + QStringLiteral(" \u00b7 ");
  const QString name = slide.name.trimmed();
  if (!name.isEmpty()) title += name + QStringLiteral(" \u00b7 ");
  return title + QStringLiteral("Slide %1").arg(position);
}

std::optional<QString> za4CropTarget(const Slide& slide, const QStringList& selectedIds,
                                     const std::optional<QString>& primaryId) {
  if (!primaryId || selectedIds.size() != 1) return std::nullopt;
  for (const SlideElement& e : slide.elements) {
    if (e.id() != *primaryId) continue;
    const ImageSlideElement* image = e.as<ImageSlideElement>();
    if (image && !image->locked && image->rotation == 0) return image->id;
    return std::nullopt;
  }
  return std::nullopt;
}

int za4DesignerIdeaCount(const Slide& slide) { return slideDesignerPrimaryTextElement(slide) ? 8 : 4; }

Za4EditorRegions za4EditorRegions(const QSizeF& mainArea, double inspectorWidth, double inspectorHeight) {
  if (mainArea.width() >= kZa4EditorRowFrom) return {true, std::clamp(inspectorWidth, 260.0, 520.0)};
  // Leaves 160 of the height to the editing area where possible: 600 allows a panel of 440. At 300
  // the floor of 220 wins over 140, which also keeps the bounds of the next std::clamp in order.
  const double most = std::clamp(mainArea.height() - 160, 220.0, 520.0);
  return {false, std::clamp(inspectorHeight, 220.0, most)};
}

QString za4ZoomLabel(double zoom) { return QStringLiteral("%1%").arg(std::lround(zoom * 100)); }

QString za4SlideCountText(int position, int count) { return QStringLiteral("Slide %1 of %2").arg(position).arg(count); }

QString za4DesignSizeText(double aspectRatio) {
  const double r = safeAspect(aspectRatio);
  return QStringLiteral("1920\u00d7%1 \u00b7 %2").arg(std::lround(1920 / r)).arg(slideAspectLabel(r));
}

QString za4SaveStateText(bool saving, bool dirty) {
  if (saving) return QStringLiteral("Saving\u2026");
  if (dirty) return QStringLiteral("Not saved yet");
  return QStringLiteral("Saved");
}

QString za4DesignerIdeasText(int ideas) { return QStringLiteral("Designer \u00b7 %1 ideas").arg(ideas); }

}  // namespace tivro
