#pragma once
// An output window beside the controls (on the main window's display) has flags the runner's
// stacking gives it there. Its owner's flags, set meanwhile, are kept for when it leaves that
// display: setting them on the window would make it anew above the controls.
#include <Qt>

class QWindow;

namespace tivro {

// The owner's flags stacking keeps while it holds the window beside the controls.
inline constexpr char kOutputOwnFlags[] = "tivroOutputFlags";
// Set (to the flags it gives) while stacking holds the window beside the controls.
inline constexpr char kOutputHeldFlags[] = "tivroHeldFlags";

// The flags the owner last gave the window: kept aside while held, else the window's own.
Qt::WindowFlags ownWindowFlags(const QWindow& window);
// Whether stacking holds the window: then `flags` are kept as the owner's and the window keeps
// its own (true); else the caller sets them (false).
bool keepOwnFlagsWhileHeld(QWindow* window, Qt::WindowFlags flags);

}  // namespace tivro
