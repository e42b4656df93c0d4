#pragma once
// The restore controller's state as a watchable holder, for the screens.
#include "features/backup/state/restore_controller.h"

namespace tivro {

class RestoreStateMirror : public StateController<RestoreState> {
 public:
  explicit RestoreStateMirror(RestoreState initial) : StateController(std::move(initial)) {}
  void follow(const RestoreState& next) { setState(next); }
};

inline const auto restoreStateProvider = ControllerProvider<RestoreStateMirror>(
    [](Ref& ref) {
      const std::shared_ptr<RestoreController> controller = ref.watch(restoreControllerProvider);
      auto mirror = std::make_shared<RestoreStateMirror>(controller ? controller->state() : RestoreState{});
      // The controller keeps its listeners for its whole life: a mirror that went away hears nothing.
      if (controller) {
        controller->onChanged([weak = std::weak_ptr<RestoreStateMirror>(mirror)](const RestoreState& next) {
          if (auto m = weak.lock()) m->follow(next);
        });
      }
      return mirror;
    },
    {.name = "restoreState"});

}  // namespace tivro
