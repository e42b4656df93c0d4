#pragma once
// The activity to return to when an editor closes; only the editor actions use it.
#include "platform/state/state.h"
#include "state/app_layout/app_layout_state.h"

#include <optional>

namespace tivro {

extern const StateProvider<std::optional<ActivityId>> editorReturnActivityProvider;

}  // namespace tivro
