/*
 * Computes rail widths and visible regions purely from the arguments, keeping no state.
 */
#include "features/shell/shell_layout.h"

#include <algorithm>

namespace tivro {

ResolvedRailWidths resolveRailWidths(const AppLayoutState& state, bool leftShown, bool rightShown, double shellWidth) {
  const double available = std::max(0.0, shellWidth - kCentreReserve);
  ResolvedRailWidths r;
  // Each maximum leaves room for the other rail at its minimum: a shell 1200 wide has 680
  // available, so with both shown leftMax is 400 and rightMax 460. Clamping to the rail's own
  // minimum keeps the bounds of the later clamps in order.
  r.leftMax = std::clamp(rightShown ? available - kRightRailMin : available, kLeftRailMin, kLeftRailMax);
  r.rightMax = std::clamp(leftShown ? available - kLeftRailMin : available, kRightRailMin, kRightRailMax);
  r.left = std::clamp(state.sideBarWidth, kLeftRailMin, r.leftMax);
  r.right = std::clamp(state.rightBarWidth, kRightRailMin, r.rightMax);
  return r;
}

ShellRegions shellRegionsFor(const AppLayoutState& state, bool editorSessionOpen) {
  ShellRegions r;
  const bool show = state.selectedActivity == ActivityId::tivro;
  r.editorOpen = show && editorSessionOpen;
  r.leftShown = !r.editorOpen && state.isSideBarVisible;
  r.rightShown = !r.editorOpen && (show || state.selectedActivity == ActivityId::scripture) && state.isRightBarVisible;
  r.showMediaBin = show && !r.editorOpen;
  return r;
}

}  // namespace tivro
