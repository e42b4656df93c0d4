/*
 * Indexes command definitions by id and runs their handlers, turning each outcome into a result.
 * The list is fixed at construction, so the stored indexes stay valid for the life of the service.
 * A run looks up the definition, copies what it needs, awaits the handler and then tells the
 * observers.
 */
#include "shared/services/commands/command_model.h"

#include <exception>

namespace tivro {

QString commandSafetyLevelName(CommandSafetyLevel level) {
  switch (level) {
    case CommandSafetyLevel::safe: return QStringLiteral("safe");
    case CommandSafetyLevel::guarded: return QStringLiteral("guarded");
    case CommandSafetyLevel::liveImpact: return QStringLiteral("liveImpact");
  }
  // Reached only by a value outside the enumerators.
  return QStringLiteral("safe");
}

CommandsService::CommandsService(std::vector<CommandDefinition> commands) : commands_(std::move(commands)) {
  // insert overwrites, so with one id at positions 0 and 3 the index ends at 3.
  for (qsizetype i = 0; i < qsizetype(commands_.size()); ++i) byId_.insert(commands_[size_t(i)].id, i);
}

const CommandDefinition* CommandsService::find(const QString& id) const {
  const auto it = byId_.constFind(id);
  // The pointer refers into commands_ and must not outlive the service.
  return it == byId_.constEnd() ? nullptr : &commands_[size_t(*it)];
}

QCoro::Task<CommandExecutionResult> CommandsService::execute(QString commandId, ProviderContainer& container,
                                                             CommandInvocation invocation) const {
  const CommandDefinition* definition = find(commandId);
  if (!definition) co_return CommandExecutionResult::notFound();
  // Neither this service nor the container is touched after the handler starts: the service
  // may be rebuilt meanwhile, and a window that closes takes its container along.
  const CommandHandler handler = definition->handler;
  // Fetched before the handler runs; the shared pointer keeps the list alive across the await.
  const std::shared_ptr<const QList<CommandExecutionObserver>> observers =
      container.read(commandExecutionObserversProvider);
  CommandExecutionResult result;
  try {
    // Thrown inside the try, so an empty handler becomes a failed result with this text and still
    // reaches the observers.
    if (!handler) throw std::logic_error("The command has no handler.");
    result = co_await handler(container, invocation);
  } catch (const std::exception& error) {
    result = CommandExecutionResult::failed(QString::fromUtf8(error.what()));
  } catch (...) {
    result = CommandExecutionResult::failed(QStringLiteral("Unknown error."));
  }
  if (observers) {
    for (const CommandExecutionObserver& observe : *observers) {
      if (observe) observe(commandId, invocation, result);
    }
  }
  co_return result;
}

const Provider<std::shared_ptr<const QList<CommandExecutionObserver>>> commandExecutionObserversProvider(
    [](Ref&) { return std::make_shared<const QList<CommandExecutionObserver>>(); },
    {.name = "commandExecutionObservers"});

}  // namespace tivro
