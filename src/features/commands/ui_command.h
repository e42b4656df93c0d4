#pragma once
// A button or menu of the shell (or a row of the command palette) runs its command through the
// commands service, as a key would: no arguments, the command context of the moment. Started,
// not awaited; a refused or failed run is told in the window's message bar (a key press tells it
// in its hint), and a failed one is logged with the command's id.
#include "platform/state/state.h"
#include "shared/services/commands/command_model.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace tivro {

// The words for a run that did not happen (refused or failed); none for one that ran or for a
// command nobody registered.
std::optional<QString> commandRefusalText(const CommandExecutionResult& result);

void executeUiCommand(ProviderContainer& container, const QString& commandId, CommandSource source = CommandSource::ui);
// The same run, for a flow that goes on with the command's result.
QCoro::Task<CommandExecutionResult> runUiCommand(ProviderContainer& container, QString commandId);

}  // namespace tivro
