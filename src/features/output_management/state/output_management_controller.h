#pragma once
#include "features/output_management/models/output_management_state.h"
#include "platform/state/state.h"

namespace tivro {

// The output model. Every operation is synchronous and publishes only when the state changes.
// Thread: UI thread only.
class OutputManagementController : public StateController<OutputManagementState> {
 public:
  OutputManagementController() : StateController(OutputManagementState{}) {}

  // Stores the display list and repairs roles whose display is gone: the audience moves to the
  // given default (the primary display as a rule), else the first, keeping its switch only when
  // it found one; the stage loses its display and is switched off.
  void setDiscoveredDisplays(const QList<OutputDisplayInfo>& displays,
                             const std::optional<QString>& audienceDefaultId = std::nullopt);
  // Gives a discovered display to the role (taking it from the other role, which is switched
  // off); none or a blank id clears the role's display and switches it off.
  void assignDisplay(ManagedOutputRole role, const std::optional<QString>& displayId);
  void assignStageDisplay(const std::optional<QString>& displayId) {
    assignDisplay(ManagedOutputRole::stage, displayId);
  }
  // On only when requested and the role's display is among the discovered ones.
  void setOutputEnabled(ManagedOutputRole role, bool requested);
};

// One output model for the life of the main window's container.
extern const ControllerProvider<OutputManagementController> outputManagementProvider;

}  // namespace tivro
