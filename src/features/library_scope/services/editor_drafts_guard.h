#pragma once
// Whether any editor holds unsaved work: an editor draft is listed, or the stage layout editor
// has unsaved changes.
#include "features/library_scope/state/editor_drafts.h"
#include "features/output_management/state/stage_display_settings_controller.h"

namespace tivro {

inline const auto hasUnsavedEditorDraftsProvider = Provider<bool>(
    [](Ref& ref) {
      const bool drafts = !ref.watch(editorDraftsProvider).isEmpty();
      const bool stage = ref.watch(stageDisplaySettingsProvider).hasChanges();
      return drafts || stage;
    },
    {.name = "hasUnsavedEditorDrafts"});

}  // namespace tivro
