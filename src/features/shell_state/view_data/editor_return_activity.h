#pragma once
// The activity to return to when an editor closes; only the editor actions use it.
#include "platform/state/state.h"
#include "state/app_layout/app_layout_state.h"

#include <optional>

namespace tivro {

inline const auto editorReturnActivityProvider = StateProvider<std::optional<ActivityId>>(
    [](Ref&) { return std::optional<ActivityId>(); }, {.name = "editorReturnActivity"});

}  // namespace tivro
