/*
 * Builds the runtime controller and forwards library session key changes to it.
 */
#include "features/presentation_runtime/state/presentation_runtime_provider.h"

namespace tivro {

const ControllerProvider<PresentationRuntimeController> presentationRuntimeProvider(
    [](Ref& ref) {
      auto controller = std::make_shared<PresentationRuntimeController>(ref.read(clockProvider));
      ref.listen(librarySessionKeyProvider,
                 [weak = std::weak_ptr(controller)](const QString* previous, const QString& next) {
                   // The listener holds the controller weakly, so it does not keep it alive, and a
                   // change after its end is ignored.
                   if (auto runtime = weak.lock())
                     runtime->librarySessionKeyChanged(previous, next);
                 });
      return controller;
    },
    {.name = "presentationRuntime"});

}  // namespace tivro
