#pragma once
// Turns a passage into verse slides on a template slide: a verse longer than four lines of about
// 32 characters runs over several slides, and every slide's ids follow from what it shows, so a
// rebuilt passage keeps matching the slide that is selected, previewed or live.
#include "features/scripture/models/scripture_passage.h"
#include "features/slides/models/slide.h"

#include <QList>
#include <optional>
#include <vector>

namespace tivro {

inline const QString kScriptureReferencePlaceholder = QStringLiteral("{reference}");
inline const QString kScriptureVersePlaceholder = QStringLiteral("{verse}");
inline const QString kScriptureVersionPlaceholder = QStringLiteral("{version}");

struct ScriptureSlidePlan {
  qint64 index = 0;  // over the whole passage
  QString referenceLabel{};
  QString text{};

  bool operator==(const ScriptureSlidePlan&) const = default;
};

// The built-in look of verse slides: reference on top, the verse in the middle, the version
// bottom right, white on black.
Slide classicScriptureTemplateSlide();

// Keeps no state; callers share `scriptureSlideGenerator`.
class ScriptureSlideGenerator {
 public:
  // `referenceLabel` is the passage's label ("John 3:16", "John 3:16-18", "John 3"). Without a
  // template the classic slide is used.
  QList<Slide> buildSlides(const std::vector<ScriptureVerse>& verses, const QString& referenceLabel,
                           const std::optional<Slide>& templateSlide = std::nullopt) const;
  QList<ScriptureSlidePlan> planSlides(const std::vector<ScriptureVerse>& verses, const QString& referenceLabel) const;
};

inline const ScriptureSlideGenerator scriptureSlideGenerator{};

// Whether some text box of the slide shows the verse text.
bool scriptureTemplateShowsVerse(const Slide& slide);

// The id part every slide and element built from the same text shares: FNV-1a over UTF-16
// code units, kept to 31 bits, in lower-case hex.
QString stableScriptureKey(const QString& text);

}  // namespace tivro
