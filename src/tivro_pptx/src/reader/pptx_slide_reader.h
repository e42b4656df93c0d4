#pragma once
// Walks the shape trees of a slide's master, layout and the slide itself and turns what the
// slide model can hold into elements: text boxes, pictures, native shapes and drawings.
// Everything else becomes a warning.
#include "tivro_pptx/src/model/pptx_drawing.h"
#include "tivro_pptx/src/theme/pptx_slide_context.h"

#include <QSet>

namespace tivro {

// A shape's xfrm in EMU; rotation in degrees within [0, 360).
struct PptxFrame {
  double x = 0, y = 0, cx = 0, cy = 0;
  double rotation = 0;
  bool flipH = false, flipV = false;
  // Null unless off and ext carry four numbers.
  static std::optional<PptxFrame> parse(pugi::xml_node xfrm);
};

// Group transform from a child's coordinates to slide EMU: x' = x * scaleX + offsetX.
struct PptxXform {
  double scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
  // The transform for the children of a group with `frame` and the group's xfrm.
  PptxXform into(const PptxFrame& frame, pugi::xml_node xfrm) const;
};

// One per deck read: slide size, the path-operation budget and the caches shared by slides.
class PptxSlideReader {
 public:
  PptxSlideReader(PptxContextLoader& loader, double slideWidthEmu, double slideHeightEmu)
      : loader_(loader), slideWidthEmu_(slideWidthEmu), slideHeightEmu_(slideHeightEmu) {
    budget_.limit = 2'000'000;
  }

  QList<PptxElementPtr> read(const PptxSlideContext& context, int number, QList<PptxWarning>& warnings);

  // Internal relationships of a part by id (a later duplicate wins), read once per deck.
  const QHash<QString, PptxRelationship>& relationshipsOf(const QString& partName);

  PptxPackage& package() { return loader_.package(); }
  double slideWidthEmu() const { return slideWidthEmu_; }
  double slideHeightEmu() const { return slideHeightEmu_; }
  PathOpBudget& budget() { return budget_; }
  void setPathOpLimit(qint64 limit) { budget_.limit = limit; }

  // Group and AlternateContent levels walked; deeper content is skipped with one warning.
  static constexpr int kMaxNesting = 64;

 private:
  QList<PptxElementPtr> inherited(const PptxSlideContext& context, pugi::xml_node root,
                                  const std::optional<QString>& partName, QList<PptxWarning>& warnings);

  PptxContextLoader& loader_;
  double slideWidthEmu_;
  double slideHeightEmu_;
  PathOpBudget budget_;
  QHash<QString, QList<PptxElementPtr>> inheritedElements_;
  QSet<QString> warnedParts_;
  QHash<QString, QHash<QString, PptxRelationship>> relationshipCache_;
};

// "1" and "true" / "0" and "false"; anything else is neither.
bool pptxIsTrue(pugi::xml_node node, const char* name);
bool pptxIsFalse(pugi::xml_node node, const char* name);

// The gradient stop with the lowest pos (the first of equal ones), or null.
pugi::xml_node firstGradientStop(pugi::xml_node gradient);

// Bullet and number texts of list paragraphs.
QString pptxAlpha(long long n);
QString pptxRoman(long long n);
QString pptxNumbered(const QString& scheme, long long n);

}  // namespace tivro
