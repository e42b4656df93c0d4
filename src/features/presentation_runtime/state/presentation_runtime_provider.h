#pragma once
#include "features/account/state/current_workspace_scope.h"
#include "features/presentation_runtime/state/presentation_runtime_controller.h"
#include "platform/async/clock.h"
#include "platform/state/state.h"

namespace tivro {

// One runtime for the life of the container. What is live stays live across a library switch;
// selection and preview do not.
extern const ControllerProvider<PresentationRuntimeController> presentationRuntimeProvider;

}  // namespace tivro
