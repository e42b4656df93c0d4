#pragma once
// What the library sidebar lists: the libraries and playlists of the workspace, the entries of a
// playlist, the items of the collection the workflow has open, where the sidebar's primary area
// points and whether it may offer a new item. Nothing here is stored; all of it is derived.
#include <QList>
#include <QString>
#include <optional>

#include "features/content/state/content_providers.h"
#include "features/service_workflow/state/recent_presentations_controller.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "platform/state/state.h"
#include "state/app_layout/app_layout_controller.h"

namespace tivro {

inline const QString kUntitledItemTitle = QStringLiteral("Untitled item");

// One item of the active collection as the sidebar lists it.
struct TivroSidebarUpcomingItemData {
  QString id{};  // presentation id for library and category items, entry id for playlist items
  WorkflowCollectionKind collectionKind = WorkflowCollectionKind::library;
  QString title{};
  std::optional<ContentPresentation> presentation{};
  std::optional<ContentPlaylistEntryRecord> playlistEntry{};
  bool isLibraryItem = true;
  bool isCurrent = false;

  bool operator==(const TivroSidebarUpcomingItemData&) const = default;
};

enum class TivroSidebarPrimaryDestination { library, playlists, media, scripture };

// The title trimmed, or "Untitled item" when nothing is left.
QString presentationTitle(const ContentPresentation& presentation);
QString untitledIfBlank(const QString& title);

// The label of the first typed category (neither all nor recent) that lists the type.
std::optional<QString> showHeaderKindLabel(std::optional<PresentationType> type);
// The type of an item's presentation: its own, else its playlist entry's.
std::optional<PresentationType> upcomingItemType(const TivroSidebarUpcomingItemData& item);
// The presentation an item shows: its own, else its playlist entry's.
std::optional<QString> itemPresentationId(const TivroSidebarUpcomingItemData& item);

TivroSidebarUpcomingItemData sidebarPresentationItem(const ContentPresentation& presentation,
                                                     const std::optional<QString>& openPresentationId);
TivroSidebarUpcomingItemData sidebarPlaylistItem(const ContentPlaylistEntryRecord& record,
                                                 const std::optional<QString>& activeEntryId,
                                                 const std::optional<QString>& openPresentationId);

TivroSidebarPrimaryDestination sidebarPrimaryDestinationOf(ActivityId activity,
                                                           const std::optional<WorkflowCollectionRef>& collection);
bool canCreateSidebarItem(TivroSidebarPrimaryDestination destination, bool hasLibraries, bool hasPlaylists,
                          const std::optional<WorkflowCollectionRef>& collection);

void feedTivroLibraries(Ref& ref, StreamSink<QList<ContentLibrary>> sink);
void feedTivroPlaylists(Ref& ref, StreamSink<QList<ContentPlaylist>> sink);
void feedTivroPlaylistEntries(Ref& ref, StreamSink<QList<ContentPlaylistEntryRecord>> sink, const QString& playlistId);

// Without a database each of these gives one empty list.
extern const StreamProvider<QList<ContentLibrary>> tivroLibrariesProvider;
extern const StreamProvider<QList<ContentPlaylist>> tivroPlaylistsProvider;
// Once taken, a playlist's stream stays subscribed for the life of the container.
extern const StreamProviderFamily<QList<ContentPlaylistEntryRecord>, QString> tivroPlaylistEntriesProvider;

// Without a database: data with an empty list.
AsyncValue<QList<TivroSidebarUpcomingItemData>> sidebarUpcomingItemsOf(Ref& ref);
extern const Provider<AsyncValue<QList<TivroSidebarUpcomingItemData>>> tivroSidebarUpcomingItemsProvider;

extern const Provider<TivroSidebarPrimaryDestination> tivroSidebarPrimaryDestinationProvider;

bool canCreateItemOf(Ref& ref);
extern const Provider<bool> tivroCanCreateItemProvider;

// Reads the items of the collection afresh after a failed read; nothing for collections
// without a source.
void retryCollectionItems(ProviderContainer& container, const WorkflowCollectionRef& collection);

}  // namespace tivro
