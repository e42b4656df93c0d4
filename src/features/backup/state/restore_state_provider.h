#pragma once
// The restore controller's state as a watchable holder, for the screens.
#include "features/backup/state/restore_controller.h"

namespace tivro {

class RestoreStateMirror : public StateController<RestoreState> {
 public:
  explicit RestoreStateMirror(RestoreState initial) : StateController(std::move(initial)) {}
  void follow(const RestoreState& next) { setState(next); }
};

extern const ControllerProvider<RestoreStateMirror> restoreStateProvider;

}  // namespace tivro
