#include "features/remote_control/state/remote_control_host.h"

namespace tivro {

// No server yet: the host starts with remote control off.
RemoteControlHostController::RemoteControlHostController() : StateController(RemoteControlHostState{}) {}

}  // namespace tivro
