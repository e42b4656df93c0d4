#pragma once
// What the template bin shows and acts on: the bin's tab and filter, the open deck templates
// apply to, and the small rules of the strip (filter, labels, header sizes).
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/slides/models/slide.h"
#include "platform/state/state.h"

namespace tivro {

enum class Za4BinTab { media, templates };

// Kept while the main window's state lives, so it survives switching activities; not saved.
extern const StateProvider<Za4BinTab> za4BinTabProvider;
extern const StateProvider<QString> za4TemplateFilterProvider;

// The open deck that templates act on.
struct Za4TemplateTarget {
  QString deckId{};
  QList<Slide> slides{};
  std::optional<QString> selectedSlideId{};
  std::optional<QString> templateId{};

  // A slide selected in another deck counts as no selection.
  std::optional<Slide> selectedSlide() const;
  bool operator==(const Za4TemplateTarget&) const = default;
};

// None while the deck loads, without a deck, and for decks the library never lists (the
// scripture deck, the template decks themselves).
std::optional<Za4TemplateTarget> templateTargetOf(Ref& ref);
extern const Provider<std::optional<Za4TemplateTarget>> za4TemplateTargetProvider;

// Opens a slide of a template deck in the slide editor.
using EditSlideTemplate = std::function<QCoro::Task<>(QString templateId, Slide slide)>;
EditSlideTemplate editSlideTemplateOf(Ref& ref);
extern const Provider<EditSlideTemplate> za4EditSlideTemplateProvider;

// The filter as it is matched: trimmed and lower-cased; an empty filter passes every name.
QString templateFilterText(const QString& typed);
bool templatePassesFilter(const QString& name, const QString& filterText);

QString templateTileTooltip(const QString& name, bool canApply);
QString templateTileSpokenLabel(const QString& name, bool inUse);
// "Apply to the slide" for one slide, else "Apply to all N slides".
QString applyToAllLabel(qsizetype slideCount);

// The bin header's room for the template actions: icon-only below 300 px, and the filter
// field's width.
struct TemplateBinHeaderFit {
  bool compact = false;
  double fieldWidth = 0;
  bool operator==(const TemplateBinHeaderFit&) const = default;
};
TemplateBinHeaderFit templateBinHeaderFit(double space);

}  // namespace tivro
