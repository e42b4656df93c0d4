#pragma once
// What the library sidebar shows, derived from the workflow and the content library: the
// glyphs it draws, the folder icon set, the category rows and their counts, item statuses, the
// "up next" text, the search rule and the folder order after a drag. Nothing here is stored.
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "features/content/state/content_providers.h"
#include "features/media_library/state/audio_library.h"
#include "features/media_library/state/media_activity_state.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/shell_state/sidebar/sidebar_collection_data.h"
#include "platform/state/state.h"
#include "platform/look/glyph_ids.h"
#include "platform/look/palette.h"
#include "platform/look/tally_state.h"

namespace tivro {

struct Za4LibraryIcon {
  QString name{};
  TivroGlyph glyph = 0;
};

inline const QString kDefaultLibraryIconName = QStringLiteral("library");

// The 24 icons a folder may carry, in grid order.
const QList<Za4LibraryIcon>& za4LibraryIcons();
// The glyph of a stored icon name; the "library" glyph for none or a name outside the set.
TivroGlyph libraryIconGlyph(const std::optional<QString>& iconName);
bool isLibraryIconName(const QString& name);

enum class SidebarCategoryGroup { browse, goTo };
struct SidebarCategoryRow {
  LibraryCategory category = LibraryCategory::all;
  TivroGlyph glyph = 0;
  SidebarCategoryGroup group = SidebarCategoryGroup::browse;
  QString label{};  // the sidebar's own wording ("All items", "Stage layouts")
};
// The ten categories in enum order.
const QList<SidebarCategoryRow>& sidebarCategoryRows();

TivroGlyph presentationTypeIcon(std::optional<PresentationType> type);
quint32 presentationTypeColor(std::optional<PresentationType> type, const Za4GroupColors& colors);

bool sidebarMatches(const QString& text, const QString& query);
int sidebarCurrentIndex(const QList<TivroSidebarUpcomingItemData>& items, const std::optional<QString>& activeEntryId);
QList<Za4TreeItemStatus> sidebarItemStatuses(const QList<TivroSidebarUpcomingItemData>& items,
                                             const std::optional<QString>& activeEntryId, bool onAir);
std::optional<QString> upNextLabel(const QList<TivroSidebarUpcomingItemData>& items,
                                   const std::optional<QString>& activeEntryId, bool isPlaylist);
std::optional<ContentLibrary> defaultLibraryOf(const QList<ContentLibrary>& libraries);
QStringList reorderedFolderIds(const QStringList& ids, const std::optional<QString>& defaultId,
                               const QString& draggedId, const QString& targetId);
bool isPlaylistHeaderItem(const TivroSidebarUpcomingItemData& item);

using SidebarCategoryCounts = QMap<LibraryCategory::Value, std::optional<qint64>>;
// Counts from what is known; a count whose source is still loading or missing is none.
SidebarCategoryCounts sidebarCategoryCounts(const std::optional<PresentationTypeCounts>& typeCounts,
                                            std::optional<qint64> mediaCount, std::optional<qint64> stageLayoutCount,
                                            std::optional<qint64> audioCount);

extern const Provider<std::optional<WorkflowCollectionRef>> za4SidebarActiveCollectionProvider;

extern const Provider<std::optional<QString>> za4ActivePlaylistEntryIdProvider;

extern const Provider<std::optional<LibraryPresentationCounts>> za4FolderCountsProvider;

// A count stays none until its list has been read.
extern const Provider<SidebarCategoryCounts> za4LibraryCategoryCountsProvider;
// Why a category's own list couldn't be read, by category; none while it loads or once it has.
using SidebarCategoryProblems = QMap<LibraryCategory::Value, QString>;
extern const Provider<SidebarCategoryProblems> za4LibraryCategoryProblemsProvider;

bool openItemOnAirOf(Ref& ref);
extern const Provider<bool> za4OpenItemOnAirProvider;

extern const Provider<std::optional<QString>> za4UpNextProvider;

// The ids of presentations whose song details or slide texts hold the text; empty below two
// characters.
extern const FutureProviderFamily<QSet<QString>, QString> presentationTextSearchProvider;

}  // namespace tivro
