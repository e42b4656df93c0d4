#pragma once
// The search field of each workspace, for the focus-search command: a workspace registers a
// callback under its activity that moves the focus into its search field and answers true.
#include "shared/services/focus/callback_registry.h"
#include "state/app_layout/app_layout_state.h"

#include <functional>

namespace tivro {

class WorkspaceSearchController : public CallbackRegistry<ActivityId, std::function<bool()>> {
 public:
  // The registered callback's answer; false when the activity registered none.
  bool focusSearch(ActivityId activity) const {
    const auto callback = callbackFor(activity);
    return callback && (*callback)();
  }
};

extern const ControllerProvider<WorkspaceSearchController> workspaceSearchControllerProvider;

}  // namespace tivro
