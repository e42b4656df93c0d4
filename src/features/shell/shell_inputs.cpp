/*
 * Defines the providers through which the shell learns what is live and which editor is open,
 * derived by watching other state. The remaining ones hold defaults that do nothing until a real
 * source takes their place.
 */
#include "features/shell/shell_inputs.h"

#include "features/output_management/state/anything_on_air_provider.h"

namespace tivro {

namespace {
bool somethingLive(const PresentationRuntimeState& s) { return s.liveSlideId.has_value() || s.liveContent.has_value(); }
}  // namespace

const Provider<bool> shellLiveProvider = Provider<bool>(
    [](Ref& ref) { return ref.watch(shownRuntimeProvider.select(&somethingLive)); }, {.name = "shellLive"});

const Provider<bool> shellSlideEditorOpenProvider(
    [](Ref& ref) { return ref.watch(slideEditorSessionProvider).has_value(); }, {.name = "shellSlideEditorOpen"});

const Provider<bool> shellStageEditorOpenProvider(
    [](Ref& ref) { return ref.watch(stageEditorSessionProvider).has_value(); }, {.name = "shellStageEditorOpen"});

const Provider<bool> shellEditorOpenProvider(
    [](Ref& ref) {
      if (ref.watch(appLayoutProvider.select(&AppLayoutState::selectedActivity)) != ActivityId::tivro) return false;
      // Both sessions are watched before they are combined; watching inside the || would skip the
      // stage session whenever a slide session is open.
      const bool slide = ref.watch(shellSlideEditorOpenProvider);
      const bool stage = ref.watch(shellStageEditorOpenProvider);
      return slide || stage;
    },
    {.name = "shellEditorOpen"});

// The default is a callable that ignores the height, so a caller can invoke it without testing it.
const Provider<std::function<void(double)>> windowTopInsetProvider(
    [](Ref&) { return std::function<void(double)>([](double) {}); },
                                          {.name = "windowTopInset"});

// The default is an empty function, which throws when called, so whoever runs the step must test
// it first.
const StateProvider<ShellCloseStep> shellOutputsCloseStepProvider(
    [](Ref&) { return ShellCloseStep(); }, {.name = "shellOutputsCloseStep"});

const Provider<ShellCloseStep> appExitHookProvider([](Ref&) { return ShellCloseStep(); }, {.name = "appExitHook"});

}  // namespace tivro
