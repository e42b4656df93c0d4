/*
 * Builds one SQL repository from the app database and the workspace id, then exposes that same
 * object through four narrower repository interfaces. The stream providers watch one of those
 * interfaces, open a live query on it and pass its values and errors into their sink. Because each
 * link is watched, a new database or workspace id travels down the chain to the lists and counts.
 * The search source at the end sits on the stream of presentations by type.
 */
#include "features/content/state/content_providers.h"

#include "platform/async/errors.h"

namespace tivro {

QString contentWorkspaceIdOf(const CurrentWorkspaceScope& scope) { return scope.isReady ? scope.workspaceId : QString(); }

// The database and the workspace id are watched, so a change of either makes a new repository,
// while the clock is only read and never causes a rebuild. Selecting just the id keeps other
// changes in the scope from replacing the repository and restarting the queries built on it.
std::shared_ptr<SqlContentRepository> makeSqlContentRepository(Ref& ref) {
  std::shared_ptr<TivroDatabase> db = ref.watch(appDatabaseProvider);
  if (!db) throw UnimplementedError(QStringLiteral("appDatabaseProvider must be overridden before using content repositories."));
  const QString workspace = ref.watch(currentWorkspaceScopeProvider.select(contentWorkspaceIdOf));
  return std::make_shared<SqlContentRepository>(db, workspace, ref.read(clockProvider));
}

// Filled from kAllPresentationTypes, so a type added to the enum but not to that array would be
// absent from the search source.
PresentationTypeSet allPresentationTypes() {
  PresentationTypeSet set;
  for (PresentationType t : kAllPresentationTypes) set.insert(t);
  return set;
}

const Provider<std::shared_ptr<SqlContentRepository>> sqlContentRepositoryProvider(
    makeSqlContentRepository, {.name = "sqlContentRepository"});

// This and the next three providers hand out the shared repository as one of its interfaces, so
// users depend only on the part they need and still work on the same object.
const Provider<std::shared_ptr<LibrariesRepository>> librariesRepositoryProvider(
    [](Ref& ref) -> std::shared_ptr<LibrariesRepository> { return ref.watch(sqlContentRepositoryProvider); },
    {.name = "librariesRepository"});

const Provider<std::shared_ptr<PresentationsRepository>> presentationsRepositoryProvider(
    [](Ref& ref) -> std::shared_ptr<PresentationsRepository> { return ref.watch(sqlContentRepositoryProvider); },
    {.name = "presentationsRepository"});

const Provider<std::shared_ptr<PlaylistsRepository>> playlistsRepositoryProvider(
    [](Ref& ref) -> std::shared_ptr<PlaylistsRepository> { return ref.watch(sqlContentRepositoryProvider); },
    {.name = "playlistsRepository"});

const Provider<std::shared_ptr<PlaylistEntriesRepository>> playlistEntriesRepositoryProvider(
    [](Ref& ref) -> std::shared_ptr<PlaylistEntriesRepository> { return ref.watch(sqlContentRepositoryProvider); },
    {.name = "playlistEntriesRepository"});

const StreamProvider<QList<ContentPlaylist>> playlistsStreamProvider(
    [](Ref& ref, StreamSink<QList<ContentPlaylist>> sink) {
      auto repo = ref.watch(playlistsRepositoryProvider);
      // The watch must outlive this builder, so feedFromWatch keeps it until the provider is
      // disposed or rebuilt and then cancels it. Without that, a query on the former workspace
      // could keep feeding the sink.
      feedFromWatch(ref, repo->watchPlaylists(sinkListener(sink), sinkErrors(sink)));
    },
    {.name = "playlistsStream"});

const StreamProviderFamily<QList<ContentPresentation>, QString> libraryPresentationsProvider(
    [](Ref& ref, StreamSink<QList<ContentPresentation>> sink, const QString& libraryId) {
      auto repo = ref.watch(presentationsRepositoryProvider);
      feedFromWatch(ref, repo->watchPresentationsForLibrary(libraryId, sinkListener(sink), sinkErrors(sink)));
    },
    {.name = "libraryPresentations"});

const StreamProviderFamily<QList<ContentPresentation>, PresentationTypeSet> presentationsOfTypesProvider(
    [](Ref& ref, StreamSink<QList<ContentPresentation>> sink, const PresentationTypeSet& types) {
      auto repo = ref.watch(presentationsRepositoryProvider);
      feedFromWatch(ref, repo->watchPresentationsOfTypes(types, sinkListener(sink), sinkErrors(sink)));
    },
    {.name = "presentationsOfTypes"});

const StreamProvider<PresentationTypeCounts> presentationTypeCountsProvider(
    [](Ref& ref, StreamSink<PresentationTypeCounts> sink) {
      auto repo = ref.watch(presentationsRepositoryProvider);
      feedFromWatch(ref, repo->watchPresentationTypeCounts(sinkListener(sink), sinkErrors(sink)));
    },
    {.name = "presentationTypeCounts"});

const StreamProvider<LibraryPresentationCounts> libraryPresentationCountsProvider(
    [](Ref& ref, StreamSink<LibraryPresentationCounts> sink) {
      auto repo = ref.watch(presentationsRepositoryProvider);
      feedFromWatch(ref, repo->watchLibraryPresentationCounts(sinkListener(sink), sinkErrors(sink)));
    },
    {.name = "libraryPresentationCounts"});

const Provider<QList<ContentPresentation>> za4LibrarySearchSourceProvider(
    [](Ref& ref) {
      // Checked first because watching the presentations without a database would reach
      // makeSqlContentRepository, which throws.
      if (!ref.watch(appDatabaseProvider)) return QList<ContentPresentation>{};
      // Until the stream has delivered a value, this gives an empty list, so an empty result does
      // not prove that the library is empty.
      return ref.watch(presentationsOfTypesProvider(allPresentationTypes())).valueOr({});
    },
    {.name = "za4LibrarySearchSource"});

}  // namespace tivro
