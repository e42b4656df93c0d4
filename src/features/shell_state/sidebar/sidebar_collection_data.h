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
inline const auto tivroLibrariesProvider =
    StreamProvider<QList<ContentLibrary>>(feedTivroLibraries, {.name = "tivroLibraries"});
inline const auto tivroPlaylistsProvider =
    StreamProvider<QList<ContentPlaylist>>(feedTivroPlaylists, {.name = "tivroPlaylists"});
// Once taken, a playlist's stream stays subscribed for the life of the container.
inline const auto tivroPlaylistEntriesProvider = StreamProviderFamily<QList<ContentPlaylistEntryRecord>, QString>(
    feedTivroPlaylistEntries, {.name = "tivroPlaylistEntries"});

// Without a database: data with an empty list.
AsyncValue<QList<TivroSidebarUpcomingItemData>> sidebarUpcomingItemsOf(Ref& ref);
inline const auto tivroSidebarUpcomingItemsProvider = Provider<AsyncValue<QList<TivroSidebarUpcomingItemData>>>(
    sidebarUpcomingItemsOf, {.name = "tivroSidebarUpcomingItems"});

inline const auto tivroSidebarPrimaryDestinationProvider = Provider<TivroSidebarPrimaryDestination>(
    [](Ref& ref) {
      const ActivityId activity = ref.watch(appLayoutProvider.select(&AppLayoutState::selectedActivity));
      const auto collection = ref.watch(serviceWorkflowProvider.select(&ServiceWorkflowState::activeCollection));
      return sidebarPrimaryDestinationOf(activity, collection);
    },
    {.name = "tivroSidebarPrimaryDestination"});

bool canCreateItemOf(Ref& ref);
inline const auto tivroCanCreateItemProvider = Provider<bool>(canCreateItemOf, {.name = "tivroCanCreateItem"});

// Reads the items of the collection afresh after a failed read; nothing for collections
// without a source.
void retryCollectionItems(ProviderContainer& container, const WorkflowCollectionRef& collection);

}  // namespace tivro
