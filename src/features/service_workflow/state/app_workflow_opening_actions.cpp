/*
 * Coordinates navigation, the workflow state and the presentation runtime when something is opened
 * or closed. Each action runs its steps synchronously in a fixed order, with the workflow changed
 * before the runtime drops its selection and preview.
 */
#include "features/service_workflow/state/app_workflow_opening_actions.h"

#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "state/app_layout/app_navigation_actions.h"

namespace tivro {

void AppWorkflowOpeningActions::openPresentation(const std::optional<WorkflowCollectionRef>& collection,
                                                 const PresentationRef& presentation, bool openTivro,
                                                 const std::optional<QString>& playlistEntryId) {
  if (openTivro) ref_.read(appNavigationProvider)->openTivro();
  ref_.read(serviceWorkflowProvider.controller()).openPresentation(collection, playlistEntryId, presentation);
  // Done even when the same presentation is opened again, since a selected slide or staged preview
  // belongs to what was open before.
  ref_.read(presentationRuntimeProvider.controller()).resetSelectionAndPreview();
}

void AppWorkflowOpeningActions::openCollection(const WorkflowCollectionRef& collection) {
  ref_.read(appNavigationProvider)->openTivro();
  ref_.read(serviceWorkflowProvider.controller()).openCollection(collection);
}

// The active collection stays, so the user returns to the list the presentation came from.
void AppWorkflowOpeningActions::closePresentation() {
  ref_.read(serviceWorkflowProvider.controller()).closePresentation();
  ref_.read(presentationRuntimeProvider.controller()).resetSelectionAndPreview();
}

const Provider<std::shared_ptr<AppWorkflowOpeningActions>> appWorkflowOpeningProvider(
    [](Ref& ref) { return std::make_shared<AppWorkflowOpeningActions>(ref); }, {.name = "appWorkflowOpening"});

}  // namespace tivro
