/*
 * Defines the providers that create the two overlay controllers, one for the confirm and cancel
 * callbacks and one for the open flag.
 */
#include "shared/services/focus/modal_actions.h"

namespace tivro {

const ControllerProvider<ModalActionController> modalActionControllerProvider(
    [](Ref&) { return std::make_shared<ModalActionController>(); }, {.name = "modalActionController"});

const ControllerProvider<OpenOverlayController> openOverlayControllerProvider(
    [](Ref&) { return std::make_shared<OpenOverlayController>(); }, {.name = "openOverlayController"});

}  // namespace tivro
