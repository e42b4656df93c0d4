/*
 * Provides the editable scripture transition, which starts as a cut until something changes it.
 */
#include "features/scripture/state/scripture_transition.h"

namespace tivro {

const StateProvider<PresentationTransition> scriptureTransitionProvider(
    [](Ref&) { return PresentationTransition{PresentationTransitionType::cut, 320}; }, {.name = "scriptureTransition"});

}  // namespace tivro
