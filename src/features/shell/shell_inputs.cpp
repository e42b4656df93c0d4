#include "features/shell/shell_inputs.h"

#include "features/presentation_runtime/state/presentation_runtime_provider.h"

namespace tivro {

namespace {
bool somethingLive(const PresentationRuntimeState& s) { return s.liveSlideId.has_value() || s.liveContent.has_value(); }
}  // namespace

const Provider<bool> shellLiveProvider = Provider<bool>(
    [](Ref& ref) { return ref.watch(presentationRuntimeProvider.select(&somethingLive)); }, {.name = "shellLive"});

}  // namespace tivro
