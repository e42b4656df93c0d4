#include "features/commands/ui_command.h"

#include "features/commands/commands_providers.h"
#include "platform/log/log.h"

namespace tivro {
namespace {

QCoro::Task<CommandExecutionResult> execute(ProviderContainer* container, QString commandId, CommandInvocation invocation) {
  const std::shared_ptr<const CommandsService> service = container->read(commandsServiceProvider);
  CommandExecutionResult result = co_await service->execute(commandId, *container, std::move(invocation));
  if (result.status == CommandExecutionStatus::failed) {
    const LogFields fields{{QStringLiteral("command"), commandId}, {QStringLiteral("error"), result.message.value_or(QString())}};
    logWarning(QStringLiteral("command.failed"), fields);
  }
  co_return result;
}

CommandInvocation uiInvocation(ProviderContainer& container) {
  return CommandInvocation{.source = CommandSource::ui, .context = container.read(activeCommandContextProvider)};
}

}  // namespace

void executeUiCommand(ProviderContainer& container, const QString& commandId, CommandSource source) {
  CommandInvocation invocation = uiInvocation(container);
  invocation.source = source;
  execute(&container, commandId, std::move(invocation));
}

QCoro::Task<CommandExecutionResult> runUiCommand(ProviderContainer& container, QString commandId) {
  CommandInvocation invocation = uiInvocation(container);
  QCoro::Task<CommandExecutionResult> running = execute(&container, std::move(commandId), std::move(invocation));
  CommandExecutionResult result = co_await std::move(running);
  co_return result;
}

}  // namespace tivro
