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

extern const Provider<std::shared_ptr<SqlContentRepository>> sqlContentRepositoryProvider;

extern const Provider<std::shared_ptr<LibrariesRepository>> librariesRepositoryProvider;
extern const Provider<std::shared_ptr<PresentationsRepository>> presentationsRepositoryProvider;
extern const Provider<std::shared_ptr<PlaylistsRepository>> playlistsRepositoryProvider;
extern const Provider<std::shared_ptr<PlaylistEntriesRepository>> playlistEntriesRepositoryProvider;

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

extern const StreamProvider<QList<ContentPlaylist>> playlistsStreamProvider;

extern const StreamProviderFamily<QList<ContentPresentation>, QString> libraryPresentationsProvider;

extern const StreamProviderFamily<QList<ContentPresentation>, PresentationTypeSet> presentationsOfTypesProvider;

extern const StreamProvider<PresentationTypeCounts> presentationTypeCountsProvider;

extern const StreamProvider<LibraryPresentationCounts> libraryPresentationCountsProvider;

// Every presentation type, for the recent list and "all".
PresentationTypeSet allPresentationTypes();

// Every presentation of the library, as it is searched and as views name them; empty without a
// database.
extern const Provider<QList<ContentPresentation>> za4LibrarySearchSourceProvider;

}  // namespace tivro
