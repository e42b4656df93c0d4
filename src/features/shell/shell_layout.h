#pragma once
// What the shell view shows and how wide its rails are, from the layout state, the open editors
// and the width available to the shell. All lengths are logical pixels before the shell zoom.
#include "state/app_layout/app_layout_state.h"

#include <QString>

namespace tivro {

inline const QString kLeftSidebarPanelId = QStringLiteral("panel.shell.leftSidebar");
inline const QString kCenterWorkspacePanelId = QStringLiteral("panel.shell.centerWorkspace");
inline const QString kRightInspectorPanelId = QStringLiteral("panel.shell.rightInspector");

namespace ShellKeys {
inline const QString root = QStringLiteral("tivro-shell-root");
inline const QString body = QStringLiteral("tivro-shell-body");
inline const QString leftRail = QStringLiteral("tivro-shell-left-rail");
inline const QString rightRail = QStringLiteral("tivro-shell-right-rail");
inline const QString leftDivider = QStringLiteral("tivro-shell-left-resize-divider");
inline const QString rightDivider = QStringLiteral("tivro-shell-right-resize-divider");
}  // namespace ShellKeys

inline constexpr double kLeftRailMin = 220;
inline constexpr double kLeftRailMax = 460;
inline constexpr double kRightRailMin = 280;
inline constexpr double kRightRailMax = 520;
inline constexpr double kCentreReserve = 520;

struct ResolvedRailWidths {
  double left = 0;
  double right = 0;
  double leftMax = 0;
  double rightMax = 0;
  bool operator==(const ResolvedRailWidths&) const = default;
};

// Narrows the stored widths for display only; the stored ones are left as they are.
ResolvedRailWidths resolveRailWidths(const AppLayoutState& state, bool leftShown, bool rightShown, double shellWidth);

struct ShellRegions {
  bool editorOpen = false;
  bool leftShown = false;
  bool rightShown = false;
  bool showMediaBin = false;
  bool operator==(const ShellRegions&) const = default;
};

// `editorSessionOpen`: a slide or stage editor session is open (only counted in the show
// activity).
ShellRegions shellRegionsFor(const AppLayoutState& state, bool editorSessionOpen);

}  // namespace tivro
