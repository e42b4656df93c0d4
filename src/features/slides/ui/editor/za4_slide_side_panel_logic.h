#pragma once
// The rules behind the editor's side panels (inspector, layers, navigator), kept apart from the
// widgets so they can be read and tested on their own.
#include "features/slides/models/slide.h"

#include <QStringList>
#include <optional>

namespace tivro {

// Which section the inspector shows for a selection.
enum class Za4InspectorSection { slide, element, multi };
struct Za4InspectorChoice {
  Za4InspectorSection section = Za4InspectorSection::slide;
  QList<SlideElement> selected{};        // the selected elements that exist, in slide order
  std::optional<SlideElement> element{};  // the inspected element (element section)
};
Za4InspectorChoice za4InspectorChoice(const Slide& slide, const QStringList& selectedIds,
                                      const std::optional<QString>& primaryId);

// What a committed slide name does: none when the field shows the given name again (blank) or
// nothing changed; else the trimmed name to store.
std::optional<QString> za4NameCommit(const QString& typed, const QString& given);
// The slide with its notes set from a committed notes text (blank clears them).
Slide za4WithNotes(const Slide& slide, const QString& typed);

// Design space: 1920 px wide, 1920 / aspect high (16:9 when the aspect is not positive).
double za4DesignHeight(const Slide& slide);
enum class Za4GeometryField { x, y, w, h };
double za4GeometryShown(const Slide& slide, const SlideRect& rect, Za4GeometryField field);
// The box after typing `value` into one geometry field.
SlideRect za4GeometryApplied(const Slide& slide, const SlideRect& rect, bool lockRatio, Za4GeometryField field,
                             double value);
// What a geometry field can take, in design pixels: a position keeps the box on the slide, a
// side stays between the smallest box and the slide's own side.
struct Za4GeometryRange {
  double min = 0, max = 0;
};
Za4GeometryRange za4GeometryRange(const Slide& slide, const SlideRect& rect, Za4GeometryField field);
// The field's tooltip: the range and why it is there.
QString za4GeometryRangeTip(const Za4GeometryRange& range, Za4GeometryField field);

// Element edits every kind shares, done with the kind's own copy.
struct Za4BaseChanges {
  std::optional<SlideRect> rect{};
  std::optional<double> rotation{};
  std::optional<bool> visible{}, locked{}, lockRatio{};
};
SlideElement za4WithBase(const SlideElement& element, const Za4BaseChanges& changes);
SlideElement rotated(const SlideElement& element, double radians);
// Pictures and videos get the opacity; other kinds come back unchanged.
SlideElement faded(const SlideElement& element, double opacity);
// The fit control's segment for an element's fit, and the fit a segment stores.
std::optional<SlideBackgroundImageFit> fitOf(SlideElementFit fit);
SlideElementFit za4ElementFitFor(SlideBackgroundImageFit segment);

// Text boxes.
bool hasShadow(const TextSlideElement& element);
TextSlideElement withShadow(const TextSlideElement& element, bool on);
enum class Fill { none, colour, media };
Fill za4FillOf(const TextSlideElement& element);
// The text box after choosing a fill segment; none for "Media", which the host's picker sets.
std::optional<TextSlideElement> za4WithFill(const TextSlideElement& element, Fill fill);
// The weight the pill shows (hundreds, halves away from zero, 100..900) and its name.
int za4ShownWeight(qint64 stored);
QString za4WeightName(int weight);
const QList<int>& za4Weights();

// Layers.
QString za4LayerKindLabel(const SlideElement& element);
QString za4LayerPreview(const SlideElement& element);
QString za4BackgroundSubtitle(const SlideBackground& background);
bool za4HasPath(const std::optional<QString>& path);
// The last part of a path, split at "/" or "\".
QString za4LastPathComponent(const QString& path);

// Navigator tiles.
QString za4NavigatorTitle(const Slide& slide, int number);
QString za4NavigatorLabel(const Slide& slide, int number, bool live);

}  // namespace tivro
