/*
 * Makes the editor session controller afresh whenever the library session key changes, so an open
 * session never outlives that key.
 */
#include "features/output_management/state/stage_editor_session.h"

namespace tivro {

const ControllerProvider<StageEditorSessionController> stageEditorSessionProvider(
    [](Ref& ref) {
      ref.watch(librarySessionKeyProvider);
      return std::make_shared<StageEditorSessionController>();
    },
    {.name = "stageEditorSession"});

}  // namespace tivro
