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
extern const Provider<std::shared_ptr<SlidesRepository>> slidesRepositoryProvider;

// One deck, live; instances stay once created.
extern const StreamProviderFamily<SlideDeck, QString> slideDeckStreamProvider;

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
extern const ControllerProvider<SlideEditorSessionController> slideEditorSessionProvider;

}  // namespace tivro
