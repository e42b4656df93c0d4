#pragma once
// The audience output switched on, on a display of its own: what is live is on a screen.
#include "features/output_management/state/output_management_controller.h"
#include "platform/state/state.h"

namespace tivro::test {

inline void putAudienceOnScreen(ProviderContainer& container) {
  auto& outputs = container.read(outputManagementProvider.controller());
  const OutputDisplayInfo display{.displayId = QStringLiteral("projector"), .screenName = QStringLiteral("Projector"),
                                  .width = 1920, .height = 1080, .isPrimary = true};
  outputs.setDiscoveredDisplays({display}, display.displayId);
  outputs.assignDisplay(ManagedOutputRole::audience, display.displayId);
  outputs.setOutputEnabled(ManagedOutputRole::audience, true);
}

}  // namespace tivro::test
