#include "features/outputs_panel/models/live_presentation.h"

#include "features/content/state/content_providers.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/service_workflow/state/service_workflow_controller.h"

namespace tivro {

std::optional<PresentationRef> presentationOfFrame(const std::optional<PresentationFrame>& frame, const PresentationRef& open,
                                                   const QList<ContentPresentation>& library) {
  if (!frame || !frame->presentationId) return std::nullopt;
  if (open.kind != PresentationKind::none && *frame->presentationId == open.id) return open;
  for (const ContentPresentation& presentation : library) {
    if (presentation.id == *frame->presentationId) return PresentationRef{.id = presentation.id, .title = presentation.title};
  }
  return std::nullopt;
}

const Provider<std::optional<PresentationRef>> livePresentationProvider(
    [](Ref& ref) -> std::optional<PresentationRef> {
      const std::optional<PresentationFrame> frame =
          ref.watch(presentationRuntimeProvider.select(&PresentationRuntimeState::liveContent));
      if (!frame || !frame->presentationId) return std::nullopt;
      const PresentationRef open = ref.watch(serviceWorkflowProvider.select(&ServiceWorkflowState::activePresentation));
      return presentationOfFrame(frame, open, ref.watch(za4LibrarySearchSourceProvider));
    },
    {.name = "livePresentation"});

}  // namespace tivro
