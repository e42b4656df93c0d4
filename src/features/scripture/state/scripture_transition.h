#pragma once
// The transition scripture is shown with, whatever presentation was open before. The output
// inspector edits it while the Scripture activity is chosen or the transient passage is open.
#include "platform/state/state.h"
#include "shared/settings/presentation_transition.h"

namespace tivro {

inline const auto scriptureTransitionProvider = StateProvider<PresentationTransition>(
    [](Ref&) { return PresentationTransition{PresentationTransitionType::cut, 320}; }, {.name = "scriptureTransition"});

}  // namespace tivro
