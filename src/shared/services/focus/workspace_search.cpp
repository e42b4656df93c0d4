/*
 * Defines the provider that creates the controller holding the workspaces' search callbacks.
 */
#include "shared/services/focus/workspace_search.h"

namespace tivro {

const ControllerProvider<WorkspaceSearchController> workspaceSearchControllerProvider(
    [](Ref&) { return std::make_shared<WorkspaceSearchController>(); }, {.name = "workspaceSearchController"});

}  // namespace tivro
