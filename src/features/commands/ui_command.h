#pragma once
// A button or menu of the shell (or a row of the command palette) runs its command through the
// commands service, as a key would: no arguments, the command context of the moment. Started,
// not awaited; a failed run is logged with the command's id.
#include "platform/state/state.h"
#include "shared/services/commands/command_model.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace tivro {

void executeUiCommand(ProviderContainer& container, const QString& commandId, CommandSource source = CommandSource::ui);
// The same run, for a flow that goes on with the command's result.
QCoro::Task<CommandExecutionResult> runUiCommand(ProviderContainer& container, QString commandId);

}  // namespace tivro
