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

#include "features/media_library/state/audio_library.h"
#include "features/media_library/state/media_activity_state.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/shell_state/sidebar/sidebar_collection_data.h"
#include "platform/state/state.h"
#include "platform/look/glyph_ids.h"
#include "platform/look/palette.h"
#include "platform/look/tally_state.h"

namespace tivro {

namespace SidebarGlyph {
inline constexpr TivroGlyph add = 0xE000;
inline constexpr TivroGlyph media = 0xE004;
inline constexpr TivroGlyph error = 0xE006;
inline constexpr TivroGlyph sort = 0xE00E;
inline constexpr TivroGlyph chevron = 0xE015;
inline constexpr TivroGlyph book = 0xE01C;
inline constexpr TivroGlyph bible = 0xE01D;
inline constexpr TivroGlyph clipboard = 0xE02C;
inline constexpr TivroGlyph props = 0xE03E;
inline constexpr TivroGlyph addOrImport = 0xE043;
inline constexpr TivroGlyph dragHandle = 0xE044;
inline constexpr TivroGlyph folderAdd = 0xE050;
inline constexpr TivroGlyph allItems = 0xE053;
inline constexpr TivroGlyph recent = 0xE054;
inline constexpr TivroGlyph unsorted = 0xE05A;
inline constexpr TivroGlyph library = 0xE065;
inline constexpr TivroGlyph goTo = 0xE068;
inline constexpr TivroGlyph announcement = 0xE06F;
inline constexpr TivroGlyph stageLayouts = 0xE072;
inline constexpr TivroGlyph music = 0xE077;
inline constexpr TivroGlyph song = 0xE078;
inline constexpr TivroGlyph notes = 0xE07B;
inline constexpr TivroGlyph slideshow = 0xE086;
inline constexpr TivroGlyph playlist = 0xE087;
inline constexpr TivroGlyph retry = 0xE08A;
inline constexpr TivroGlyph timer = 0xE0AB;
inline constexpr TivroGlyph image = 0xE057;
}  // namespace SidebarGlyph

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

extern const Provider<QList<ContentPresentation>> za4LibrarySearchSourceProvider;

extern const Provider<std::optional<LibraryPresentationCounts>> za4FolderCountsProvider;

// The stage layout library is not read here yet: its count stays none.
extern const Provider<SidebarCategoryCounts> za4LibraryCategoryCountsProvider;

bool openItemOnAirOf(Ref& ref);
extern const Provider<bool> za4OpenItemOnAirProvider;

extern const Provider<std::optional<QString>> za4UpNextProvider;

// The ids of presentations whose song details or slide texts hold the text; empty below two
// characters.
extern const FutureProviderFamily<QSet<QString>, QString> presentationTextSearchProvider;

}  // namespace tivro
