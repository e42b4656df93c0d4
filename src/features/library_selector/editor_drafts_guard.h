#pragma once
// Whether any editor holds unsaved work: an editor draft is listed, or the stage layout editor
// has unsaved changes.
#include "features/library_scope/state/editor_drafts.h"
#include "features/output_management/state/stage_display_settings_controller.h"

namespace tivro {

extern const Provider<bool> hasUnsavedEditorDraftsProvider;

}  // namespace tivro
