/*
 * Watches both sources before combining them, because a short-circuited || would leave the stage
 * settings unwatched while drafts exist.
 */
#include "features/library_selector/editor_drafts_guard.h"

namespace tivro {

const Provider<bool> hasUnsavedEditorDraftsProvider(
    [](Ref& ref) {
      const bool drafts = !ref.watch(editorDraftsProvider).isEmpty();
      const bool stage = ref.watch(stageDisplaySettingsProvider).hasChanges();
      return drafts || stage;
    },
    {.name = "hasUnsavedEditorDrafts"});

}  // namespace tivro
