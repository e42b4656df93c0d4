#pragma once
// What the slide editor frame and its bars derive from their inputs: zoom steps, the title,
// the slide's position, the crop target, the region layout and the texts of the bars.
#include "features/slides/models/slide.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

namespace tivro {

// One step out (-1) or in (+1) on 0.25 .. 2.0 from the effective zoom.
double za4ZoomStep(double zoom, int direction);
// 1-based place of the slide in the deck by id; 1 when it is not there.
int za4SlidePosition(const Slide& slide, const QList<Slide>& slides);
// "Deck · Name · Slide 3", "Slide" for a blank deck name, the name left out when blank.
QString za4SlideEditorTitle(const QString& deckName, const Slide& slide, int position);
// The one selected, primary, unlocked and unrotated picture.
std::optional<QString> za4CropTarget(const Slide& slide, const QStringList& selectedIds,
                                     const std::optional<QString>& primaryId);
// 8 with a main text box, else 4.
int za4DesignerIdeaCount(const Slide& slide);

struct Za4EditorRegions {
  bool row = true;  // the right panel beside the editing area, else below it
  double panelExtent = 300;  // its width (row) or height (column)
};
inline constexpr double kZa4EditorRowFrom = 1120;
Za4EditorRegions za4EditorRegions(const QSizeF& mainArea, double inspectorWidth, double inspectorHeight);

// Bar texts.
QString za4ZoomLabel(double zoom);
QString za4SlideCountText(int position, int count);
QString za4DesignSizeText(double aspectRatio);
QString za4SaveStateText(bool saving, bool dirty);
QString za4DesignerIdeasText(int ideas);

}  // namespace tivro
