#include "features/commands/ui_command.h"

#include "features/commands/commands_providers.h"
#include "platform/log/log.h"

namespace tivro {
namespace {

QCoro::Task<> execute(ProviderContainer* container, QString commandId, CommandInvocation invocation) {
  const std::shared_ptr<const CommandsService> service = container->read(commandsServiceProvider);
  const CommandExecutionResult result = co_await service->execute(commandId, *container, std::move(invocation));
  if (result.status == CommandExecutionStatus::failed) {
    const LogFields fields{{QStringLiteral("command"), commandId}, {QStringLiteral("error"), result.message.value_or(QString())}};
    logWarning(QStringLiteral("command.failed"), fields);
  }
}

}  // namespace

void executeUiCommand(ProviderContainer& container, const QString& commandId, CommandSource source) {
  CommandInvocation invocation{.source = source, .context = container.read(activeCommandContextProvider)};
  execute(&container, commandId, std::move(invocation));
}

}  // namespace tivro
