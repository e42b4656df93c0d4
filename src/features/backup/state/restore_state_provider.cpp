#include "features/backup/state/restore_state_provider.h"

namespace tivro {

const ControllerProvider<RestoreStateMirror> restoreStateProvider(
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
