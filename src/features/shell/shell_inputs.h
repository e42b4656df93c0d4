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
inline const auto shellSlideEditorOpenProvider = Provider<bool>(
    [](Ref& ref) { return ref.watch(slideEditorSessionProvider).has_value(); }, {.name = "shellSlideEditorOpen"});
// Whether a stage layout editor session is open.
inline const auto shellStageEditorOpenProvider = Provider<bool>(
    [](Ref& ref) { return ref.watch(stageEditorSessionProvider).has_value(); }, {.name = "shellStageEditorOpen"});

// An editor is open: the show activity is selected and a slide or stage editor session is open.
// The sessions are only watched while the show activity is selected.
inline const auto shellEditorOpenProvider = Provider<bool>(
    [](Ref& ref) {
      if (ref.watch(appLayoutProvider.select(&AppLayoutState::selectedActivity)) != ActivityId::tivro) return false;
      const bool slide = ref.watch(shellSlideEditorOpenProvider);
      const bool stage = ref.watch(shellStageEditorOpenProvider);
      return slide || stage;
    },
    {.name = "shellEditorOpen"});

// Something is live on the audience output.
extern const Provider<bool> shellLiveProvider;

// Called by the on-air strip with its height after a frame in which it changed; a host that
// needs the window's top inset replaces it.
inline const auto windowTopInsetProvider =
    Provider<std::function<void(double)>>([](Ref&) { return std::function<void(double)>([](double) {}); },
                                          {.name = "windowTopInset"});

// The work the main window's close waits for besides the backup: closing the output windows.
// The right control panel, which owns the outputs, puts its own step here while it is shown.
using ShellCloseStep = std::function<QCoro::Task<>()>;
inline const auto shellOutputsCloseStepProvider =
    StateProvider<ShellCloseStep>([](Ref&) { return ShellCloseStep(); }, {.name = "shellOutputsCloseStep"});

// What runs once the window has closed: the placement flush and the database close. Start-up
// puts the real one here.
inline const auto appExitHookProvider =
    Provider<ShellCloseStep>([](Ref&) { return ShellCloseStep(); }, {.name = "appExitHook"});

}  // namespace tivro
