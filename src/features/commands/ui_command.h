#pragma once
// A button or menu of the shell (or a row of the command palette) runs its command through the
// commands service, as a key would: no arguments, the command context of the moment. Started,
// not awaited; a failed run is logged with the command's id.
#include "platform/state/state.h"
#include "shared/services/commands/command_model.h"

#include <QString>

namespace tivro {

void executeUiCommand(ProviderContainer& container, const QString& commandId, CommandSource source = CommandSource::ui);

}  // namespace tivro
