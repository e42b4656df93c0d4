#pragma once
#include <memory>
#include <optional>

#include "features/account/state/current_workspace_scope.h"
#include "features/slides/data/sql_slides_repository.h"
#include "platform/state/state.h"
#include "shared/database/app_database_provider.h"

namespace tivro {

std::shared_ptr<SlidesRepository> makeSlidesRepository(Ref& ref);

// The slides repository of the open library; rebuilt when the database or the workspace changes.
inline const auto slidesRepositoryProvider =
    Provider<std::shared_ptr<SlidesRepository>>(makeSlidesRepository, {.name = "slidesRepository"});

// One deck, live; instances stay once created.
inline const auto slideDeckStreamProvider = StreamProviderFamily<SlideDeck, QString>(
    [](Ref& ref, StreamSink<SlideDeck> sink, const QString& deckId) {
      auto repo = ref.watch(slidesRepositoryProvider);
      auto watch = std::make_shared<SqlWatch>(repo->watchDeck(
          deckId, [sink](SlideDeck deck) { sink.add(std::move(deck)); },
          [sink](const SqlError& e) { sink.addError(std::make_exception_ptr(e)); }));
      ref.onDispose([watch] { watch->cancel(); });
    },
    {.name = "slideDeckStream"});

// What the slide editor has open.
struct SlideEditorSession {
  QString deckId{};
  QString slideId{};
  bool operator==(const SlideEditorSession&) const = default;
};

class SlideEditorSessionController : public StateController<std::optional<SlideEditorSession>> {
 public:
  SlideEditorSessionController() : StateController(std::nullopt) {}
  // Both ids must be non-blank.
  void open(const QString& deckId, const QString& slideId) {
    if (deckId.trimmed().isEmpty() || slideId.trimmed().isEmpty()) return;
    setState(SlideEditorSession{deckId, slideId});
  }
  void close() { setState(std::nullopt); }
};

// A new library (or its content replaced) closes the editor.
inline const auto slideEditorSessionProvider = ControllerProvider<SlideEditorSessionController>(
    [](Ref& ref) {
      ref.watch(librarySessionKeyProvider);
      return std::make_shared<SlideEditorSessionController>();
    },
    {.name = "slideEditorSession"});

}  // namespace tivro
