#pragma once
// The content repository of the current workspace and the reading side built on it. Everything
// follows the workspace: when it changes, the repository is made anew and every list and count
// is rebuilt for the new one.
#include <memory>

#include "features/account/state/current_workspace_scope.h"
#include "features/content/data/sql_content_repository.h"
#include "platform/state/state.h"
#include "shared/database/app_database_provider.h"

namespace tivro {

// The workspace content is read from: the scope's id once ready, else rows without workspace.
QString contentWorkspaceIdOf(const CurrentWorkspaceScope& scope);

std::shared_ptr<SqlContentRepository> makeSqlContentRepository(Ref& ref);

inline const auto sqlContentRepositoryProvider =
    Provider<std::shared_ptr<SqlContentRepository>>(makeSqlContentRepository, {.name = "sqlContentRepository"});

inline const auto librariesRepositoryProvider = Provider<std::shared_ptr<LibrariesRepository>>(
    [](Ref& ref) -> std::shared_ptr<LibrariesRepository> { return ref.watch(sqlContentRepositoryProvider); },
    {.name = "librariesRepository"});
inline const auto presentationsRepositoryProvider = Provider<std::shared_ptr<PresentationsRepository>>(
    [](Ref& ref) -> std::shared_ptr<PresentationsRepository> { return ref.watch(sqlContentRepositoryProvider); },
    {.name = "presentationsRepository"});
inline const auto playlistsRepositoryProvider = Provider<std::shared_ptr<PlaylistsRepository>>(
    [](Ref& ref) -> std::shared_ptr<PlaylistsRepository> { return ref.watch(sqlContentRepositoryProvider); },
    {.name = "playlistsRepository"});
inline const auto playlistEntriesRepositoryProvider = Provider<std::shared_ptr<PlaylistEntriesRepository>>(
    [](Ref& ref) -> std::shared_ptr<PlaylistEntriesRepository> { return ref.watch(sqlContentRepositoryProvider); },
    {.name = "playlistEntriesRepository"});

// Feeds a stream holder from a watched query for as long as the holder's build lasts.
inline void feedFromWatch(Ref& ref, SqlWatch watch) {
  auto held = std::make_shared<SqlWatch>(std::move(watch));
  ref.onDispose([held] { held->cancel(); });
}

template <class T>
ContentListener<T> sinkListener(StreamSink<T> sink) {
  return [sink](T value) { sink.add(std::move(value)); };
}

template <class T>
ContentErrorListener sinkErrors(StreamSink<T> sink) {
  return [sink](const SqlError& error) { sink.addError(std::make_exception_ptr(error)); };
}

inline const auto playlistsStreamProvider = StreamProvider<QList<ContentPlaylist>>(
    [](Ref& ref, StreamSink<QList<ContentPlaylist>> sink) {
      auto repo = ref.watch(playlistsRepositoryProvider);
      feedFromWatch(ref, repo->watchPlaylists(sinkListener(sink), sinkErrors(sink)));
    },
    {.name = "playlistsStream"});

inline const auto libraryPresentationsProvider = StreamProviderFamily<QList<ContentPresentation>, QString>(
    [](Ref& ref, StreamSink<QList<ContentPresentation>> sink, const QString& libraryId) {
      auto repo = ref.watch(presentationsRepositoryProvider);
      feedFromWatch(ref, repo->watchPresentationsForLibrary(libraryId, sinkListener(sink), sinkErrors(sink)));
    },
    {.name = "libraryPresentations"});

inline const auto presentationsOfTypesProvider = StreamProviderFamily<QList<ContentPresentation>, PresentationTypeSet>(
    [](Ref& ref, StreamSink<QList<ContentPresentation>> sink, const PresentationTypeSet& types) {
      auto repo = ref.watch(presentationsRepositoryProvider);
      feedFromWatch(ref, repo->watchPresentationsOfTypes(types, sinkListener(sink), sinkErrors(sink)));
    },
    {.name = "presentationsOfTypes"});

inline const auto presentationTypeCountsProvider = StreamProvider<PresentationTypeCounts>(
    [](Ref& ref, StreamSink<PresentationTypeCounts> sink) {
      auto repo = ref.watch(presentationsRepositoryProvider);
      feedFromWatch(ref, repo->watchPresentationTypeCounts(sinkListener(sink), sinkErrors(sink)));
    },
    {.name = "presentationTypeCounts"});

inline const auto libraryPresentationCountsProvider = StreamProvider<LibraryPresentationCounts>(
    [](Ref& ref, StreamSink<LibraryPresentationCounts> sink) {
      auto repo = ref.watch(presentationsRepositoryProvider);
      feedFromWatch(ref, repo->watchLibraryPresentationCounts(sinkListener(sink), sinkErrors(sink)));
    },
    {.name = "libraryPresentationCounts"});

// Every presentation type, for the recent list and "all".
PresentationTypeSet allPresentationTypes();

}  // namespace tivro
