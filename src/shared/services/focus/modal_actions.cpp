#include "shared/services/focus/modal_actions.h"

namespace tivro {

const ControllerProvider<ModalActionController> modalActionControllerProvider(
    [](Ref&) { return std::make_shared<ModalActionController>(); }, {.name = "modalActionController"});

}  // namespace tivro
