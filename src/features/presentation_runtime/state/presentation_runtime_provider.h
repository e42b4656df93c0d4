#pragma once
#include "features/account/state/library_session_key_provider.h"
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
                 [weak = std::weak_ptr(controller)](const std::optional<QString>* previous,
                                                    const std::optional<QString>& next) {
                   if (auto runtime = weak.lock())
                     runtime->librarySessionKeyChanged(previous, next);
                 });
      return controller;
    },
    {.name = "presentationRuntime"});

}  // namespace tivro
