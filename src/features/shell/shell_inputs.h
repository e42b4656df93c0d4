#pragma once
// The state the shell frame reads from other parts of the program. Each holder that a part not
// yet built would feed is a seam here: its body gives what is known today and is replaced by the
// real source when that part lands.
#include "features/output_management/state/stage_editor_session.h"
#include "features/slides/state/slides_providers.h"
#include "platform/state/state.h"
#include "state/app_layout/app_layout_controller.h"

#include <functional>

namespace tivro {

// Whether a slide editor session is open.
extern const Provider<bool> shellSlideEditorOpenProvider;
// Whether a stage layout editor session is open.
extern const Provider<bool> shellStageEditorOpenProvider;

// An editor is open: the show activity is selected and a slide or stage editor session is open.
// The sessions are only watched while the show activity is selected.
extern const Provider<bool> shellEditorOpenProvider;

// Something is live on the audience output.
extern const Provider<bool> shellLiveProvider;

// Called by the on-air strip with its height after a frame in which it changed; a host that
// needs the window's top inset replaces it.
extern const Provider<std::function<void(double)>> windowTopInsetProvider;

// The work the main window's close waits for besides the backup: closing the output windows.
// The right control panel, which owns the outputs, puts its own step here while it is shown.
using ShellCloseStep = std::function<QCoro::Task<>()>;
extern const StateProvider<ShellCloseStep> shellOutputsCloseStepProvider;

// What runs once the window has closed: the placement flush and the database close. Start-up
// puts the real one here.
extern const Provider<ShellCloseStep> appExitHookProvider;

}  // namespace tivro
