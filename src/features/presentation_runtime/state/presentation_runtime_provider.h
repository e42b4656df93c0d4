#pragma once
#include "features/account/state/current_workspace_scope.h"
#include "features/presentation_runtime/state/presentation_runtime_controller.h"
#include "platform/async/clock.h"
#include "platform/state/state.h"

namespace tivro {

// One runtime for the life of the container. What is live stays live across a library switch;
// selection and preview do not.
inline const auto presentationRuntimeProvider = ControllerProvider<PresentationRuntimeController>(
    [](Ref& ref) {
      auto controller = std::make_shared<PresentationRuntimeController>(ref.read(clockProvider));
      ref.listen(librarySessionKeyProvider,
                 [weak = std::weak_ptr(controller)](const QString* previous, const QString& next) {
                   if (auto runtime = weak.lock())
                     runtime->librarySessionKeyChanged(previous, next);
                 });
      return controller;
    },
    {.name = "presentationRuntime"});

}  // namespace tivro
