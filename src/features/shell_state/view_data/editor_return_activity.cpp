/*
 * Starts out empty, so no return activity exists until one is set.
 */
#include "features/shell_state/view_data/editor_return_activity.h"

namespace tivro {

const StateProvider<std::optional<ActivityId>> editorReturnActivityProvider(
    [](Ref&) { return std::optional<ActivityId>(); }, {.name = "editorReturnActivity"});

}  // namespace tivro
