#pragma once
// What the command palette and quick open list: one result record for every kind (commands,
// presentations, a scripture reference, media, setup pages), the query's tokens and filters
// ("key:", "is:"), and the ranking, grouping and caps of the shown rows. No state of its own:
// the palette rebuilds its rows from these on every keystroke.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "features/content/models/content_models.h"
#include "features/media/models/media_item_record.h"
#include "shared/services/shortcuts/shortcuts_service.h"
#include "platform/look/glyph_ids.h"

namespace tivro {

// Kinds of result, in the order they are listed.
enum class PaletteGroup { actions, presentations, scripture, media, setup };
inline constexpr PaletteGroup kPaletteGroups[] = {PaletteGroup::actions, PaletteGroup::presentations,
                                                  PaletteGroup::scripture, PaletteGroup::media, PaletteGroup::setup};
inline size_t qHash(PaletteGroup group, size_t seed = 0) { return ::qHash(int(group), seed); }

// How a command is bound, for the "is:" filters.
enum class PaletteAssignment { defaultBinding, custom, unassigned };

struct PaletteResult {
  PaletteGroup group = PaletteGroup::actions;
  QString id{};
  TivroGlyph icon = 0;
  QString title{};
  std::optional<QString> subtitle{};
  QStringList keys{};                    // key caps; actions only
  std::optional<QString> actionLabel{};  // "Open", "Open in Scripture", "Show in Media"
  QString searchText{};                  // lower case
  QString keyText{};                     // lower case; actions only
  std::optional<PaletteAssignment> assignment{};

  bool operator==(const PaletteResult&) const = default;
};

struct PalettePresentation {
  ContentLibrary library{};
  ContentPresentation presentation{};

  bool operator==(const PalettePresentation&) const = default;
};

// Lower-cased, trimmed and split at white space.
QStringList paletteTokens(const QString& query);
// Passes every token of the query; a query without tokens matches everything.
bool paletteMatches(const PaletteResult& result, const QString& query);

using PaletteGroupRows = std::pair<PaletteGroup, QList<PaletteResult>>;
// The matching results by group in group order, each group ranked by where the first plain
// token occurs and cut to its cap unless expanded; empty groups left out.
QList<PaletteGroupRows> groupPaletteResults(const QList<PaletteResult>& results, const QString& query,
                                            const QSet<PaletteGroup>& expanded = {});
int paletteGroupCap(PaletteGroup group);

// The sources.
// Every command but the Modal ones and the palette's own, in registration order.
QList<PaletteResult> paletteActionResults(const ShortcutsService& shortcuts);
PaletteResult palettePresentationResult(const PalettePresentation& entry, TivroGlyph icon);
// `query` is the one that found the item: a hit through its metadata alone still passes it.
PaletteResult paletteMediaResult(const MediaItemRecord& item, const QString& query);
// The setup pages, only for a query that is not blank.
QList<PaletteResult> paletteSetupResults(const QString& query);
QString palettePresentationTypeLabel(PresentationType type);
// The reference the query reads as, over the shared book catalogue; none when it is no reference.
std::optional<PaletteResult> scripturePaletteResult(const QString& query);

}  // namespace tivro
