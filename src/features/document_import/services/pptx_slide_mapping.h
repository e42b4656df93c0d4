#pragma once
// A read PowerPoint deck as slides of our own model: text boxes stay editable text, plain
// rectangles and ellipses stay shapes, pictures and drawings become image elements whose files
// are fetched or painted afterwards (listed beside the slides as pending work).
#include <memory>

#include "features/slides/models/slide.h"
#include "tivro_pptx/src/model/pptx_drawing.h"

namespace tivro {

struct PendingPptxPicture {
  QString slideId;
  std::optional<QString> elementId;  // none: the slide's background picture
  QString partName;
  quint32 crc32 = 0;
};

struct PendingPptxDrawing {
  QString slideId;
  QString elementId;
  std::shared_ptr<const PptxDrawing> drawing;
  int widthPx = 1;
  int heightPx = 1;
  QString hash;
};

struct MappedPptx {
  QList<Slide> slides;
  QList<PendingPptxPicture> pictures;  // per slide: elements in order, the background last
  QList<PendingPptxDrawing> drawings;
  QStringList missingFonts;  // in first-use order, each once
};

// `installedFonts` as the font system spells them.
MappedPptx mapPptxDeck(const PptxDeck& deck, const QStringList& installedFonts);

// "Montserrat ExtraBold" with Montserrat installed gives (Montserrat, 800); none when the name
// ends in no weight word or its base is not installed.
std::optional<std::pair<QString, int>> resolveWeightedFont(const QString& name, const QStringList& installedFonts);
int weightOf(const QString& word);

// What did not come over as it was, one short line per kind, then the missing fonts.
QStringList pptxReportLines(const QList<PptxWarning>& warnings, const QStringList& missingFonts);

}  // namespace tivro
