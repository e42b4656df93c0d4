/*
 * Wires the slides repository, live decks and the editor session into the provider graph. What is
 * watched decides what gets rebuilt: a new database or workspace id makes a new repository, and
 * that in turn restarts the deck streams.
 */
#include "features/slides/state/slides_providers.h"

#include "platform/async/errors.h"

namespace tivro {
namespace {
QString slidesWorkspaceOf(const CurrentWorkspaceScope& scope) { return scope.isReady ? scope.workspaceId : QString(); }
}  // namespace

std::shared_ptr<SlidesRepository> makeSlidesRepository(Ref& ref) {
  std::shared_ptr<TivroDatabase> db = ref.watch(appDatabaseProvider);
  if (!db) throw UnimplementedError(QStringLiteral("appDatabaseProvider must be overridden before using slides repositories."));
  const QString workspace = ref.watch(currentWorkspaceScopeProvider.select(slidesWorkspaceOf));
  // The clock is read, not watched, so replacing it does not rebuild the repository.
  return std::make_shared<SqlSlidesRepository>(db, workspace, ref.read(clockProvider));
}

const Provider<std::shared_ptr<SlidesRepository>> slidesRepositoryProvider(
    makeSlidesRepository, {.name = "slidesRepository"});

const StreamProviderFamily<SlideDeck, QString> slideDeckStreamProvider(
    [](Ref& ref, StreamSink<SlideDeck> sink, const QString& deckId) {
      auto repo = ref.watch(slidesRepositoryProvider);
      auto watch = std::make_shared<SqlWatch>(repo->watchDeck(
          deckId, [sink](SlideDeck deck) { sink.add(std::move(deck)); },
          [sink](const SqlError& e) { sink.addError(std::make_exception_ptr(e)); }));
      ref.onDispose([watch] { watch->cancel(); });
    },
    {.name = "slideDeckStream"});

const ControllerProvider<SlideEditorSessionController> slideEditorSessionProvider(
    [](Ref& ref) {
      // The value is not used; watching it makes a changed key build a new controller, which
      // starts with nothing open.
      ref.watch(librarySessionKeyProvider);
      return std::make_shared<SlideEditorSessionController>();
    },
    {.name = "slideEditorSession"});

}  // namespace tivro
