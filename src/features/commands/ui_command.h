#pragma once
// A button or menu of the shell runs its command through the commands service, as a key or the
// palette would: source ui, no arguments, the command context of the moment. Started, not
// awaited; a failed run is logged with the command's id.
#include "platform/state/state.h"

#include <QString>

namespace tivro {

void executeUiCommand(ProviderContainer& container, const QString& commandId);

}  // namespace tivro
