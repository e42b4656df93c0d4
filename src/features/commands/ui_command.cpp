/*
 * Runs a command by its id through the commands service held in the provider container. A caller
 * either starts the run and leaves it, in which case a refusal goes to the shell's messages, or
 * awaits it and gets the result back. Both ways read the command context before the run starts and
 * share one coroutine, which logs a failure.
 */
#include "features/commands/ui_command.h"

#include "features/commands/commands_providers.h"
#include "platform/log/log.h"
#include "state/messages/shell_messages.h"

namespace tivro {
namespace {

QCoro::Task<CommandExecutionResult> execute(ProviderContainer* container, QString commandId, CommandInvocation invocation) {
  // The shared pointer stays in the coroutine frame and keeps the service alive until the run
  // ends.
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

QCoro::Task<> executeAndTell(ProviderContainer* container, QString commandId, CommandInvocation invocation) {
  ShellMessageController& messages = container->read(shellMessageProvider.controller());
  // Taken before the await: messages is a plain reference, and the guard tells afterwards whether
  // it may still be used.
  const auto alive = messages.guard();
  // A named task: GCC 12 destroys some temporaries of a co_await operand twice.
  QCoro::Task<CommandExecutionResult> running = execute(container, std::move(commandId), std::move(invocation));
  const CommandExecutionResult result = co_await std::move(running);
  if (!alive) co_return;  // the window has gone
  if (const std::optional<QString> refusal = commandRefusalText(result)) messages.show(*refusal);
}

QString statusWord(CommandExecutionStatus status) {
  switch (status) {
    case CommandExecutionStatus::executed: return QStringLiteral("executed");
    case CommandExecutionStatus::failed: return QStringLiteral("failed");
    case CommandExecutionStatus::notFound: return QStringLiteral("notFound");
    case CommandExecutionStatus::blocked: return QStringLiteral("blocked");
  }
  return {};
}

}  // namespace

std::optional<QString> commandRefusalText(const CommandExecutionResult& result) {
  if (result.status != CommandExecutionStatus::blocked && result.status != CommandExecutionStatus::failed)
    return std::nullopt;
  // A blocked result without a message of its own reads "Command blocked."
  return result.message.value_or(QStringLiteral("Command ") + statusWord(result.status) + u'.');
}

// Dropping the returned task does not stop the run: a QCoro task starts at once and goes on after
// its handle is destroyed.
void executeUiCommand(ProviderContainer& container, const QString& commandId, CommandSource source) {
  CommandInvocation invocation = uiInvocation(container);
  invocation.source = source;
  executeAndTell(&container, commandId, std::move(invocation));
}

// Shows no message itself; the caller can turn the result into words with commandRefusalText.
QCoro::Task<CommandExecutionResult> runUiCommand(ProviderContainer& container, QString commandId) {
  CommandInvocation invocation = uiInvocation(container);
  QCoro::Task<CommandExecutionResult> running = execute(&container, std::move(commandId), std::move(invocation));
  CommandExecutionResult result = co_await std::move(running);
  co_return result;
}

}  // namespace tivro
