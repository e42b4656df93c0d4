#pragma once
// The remote control host: created when the shell first reads it. Until the remote control
// server exists it holds the disabled defaults and starts nothing.
#include "platform/state/state.h"

namespace tivro {

struct RemoteControlHostState {
  bool enabled = false;
  bool serving = false;
  bool operator==(const RemoteControlHostState&) const = default;
};

class RemoteControlHostController : public StateController<RemoteControlHostState> {
 public:
  RemoteControlHostController();
};

inline const auto remoteControlHostProvider = ControllerProvider<RemoteControlHostController>(
    [](Ref&) { return std::make_shared<RemoteControlHostController>(); }, {.name = "remoteControlHost"});

}  // namespace tivro
