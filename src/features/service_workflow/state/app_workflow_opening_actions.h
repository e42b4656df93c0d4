#pragma once
// The one way the rest of the program opens a presentation or a collection into the service
// workflow.
#include <memory>
#include <optional>

#include "features/service_workflow/models/service_workflow_state.h"
#include "platform/state/state.h"

namespace tivro {

// Holds only its Ref; one per container. UI thread only; each call publishes before it returns.
class AppWorkflowOpeningActions {
 public:
  explicit AppWorkflowOpeningActions(Ref ref) : ref_(std::move(ref)) {}

  // Callers from the scripture workspace and the production tools pass `openTivro` false so their
  // activity stays. What is live stays live; only selection and preview are cleared.
  void openPresentation(const std::optional<WorkflowCollectionRef>& collection, const PresentationRef& presentation,
                        bool openTivro = true, const std::optional<QString>& playlistEntryId = std::nullopt);
  // Shows the show activity with the collection active and nothing open.
  void openCollection(const WorkflowCollectionRef& collection);
  void closePresentation();

 private:
  Ref ref_;
};

extern const Provider<std::shared_ptr<AppWorkflowOpeningActions>> appWorkflowOpeningProvider;

}  // namespace tivro
