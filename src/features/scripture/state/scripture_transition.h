#pragma once
// The transition scripture is shown with, whatever presentation was open before. The output
// inspector edits it while the Scripture activity is chosen or the transient passage is open.
#include "platform/state/state.h"
#include "shared/settings/presentation_transition.h"

namespace tivro {

extern const StateProvider<PresentationTransition> scriptureTransitionProvider;

}  // namespace tivro
