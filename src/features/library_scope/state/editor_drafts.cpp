/*
 * Creates the controller for unsaved editor drafts, which starts with an empty set.
 */
#include "features/library_scope/state/editor_drafts.h"

namespace tivro {

const ControllerProvider<EditorDraftsController> editorDraftsProvider(
    [](Ref&) { return std::make_shared<EditorDraftsController>(); }, {.name = "editorDrafts"});

}  // namespace tivro
