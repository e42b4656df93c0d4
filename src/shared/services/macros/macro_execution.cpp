/*
 * Runs a macro's steps one after the other in a coroutine and gathers the outcome in a result,
 * with a token that can cut a wait short. Disabled or unconfirmed macros return before the first
 * step. Commands and waits go through functions given to the engine, which knows nothing of the
 * token beyond the isCanceled callback it polls.
 */
#include "shared/services/macros/macro_execution.h"

namespace tivro {

void MacroRunToken::cancel() {
  canceled_ = true;
  // waiting_ is emptied before the value is set, because the waiting coroutine resumes inside
  // setValue and must not find the old completion there.
  if (auto waiting = std::exchange(waiting_, nullptr)) waiting->setValue({});
}

QCoro::Task<> MacroRunToken::wait(std::shared_ptr<TimerSource> timers, std::chrono::milliseconds delay) {
  if (canceled_) co_return;
  // Shared by the timer's callback, the token and this coroutine, so whichever ends the wait finds
  // it alive.
  auto done = std::make_shared<detail::Completion<std::monostate>>();
  waiting_ = done;
  // The handle stays in the coroutine frame for the length of the wait.
  TimerHandle timer = timers->singleShot(delay, [done] { done->setValue({}); });
  co_await *done;
  // After a cancel waiting_ is already null, and a wait started since then has its own completion,
  // which must not be dropped.
  if (waiting_ == done) waiting_.reset();
}

MacroExecutionEngine::MacroExecutionEngine(std::vector<CommandDefinition> commands, RunCommand runCommand, Wait wait)
    : commands_(std::move(commands)), runCommand_(std::move(runCommand)), wait_(std::move(wait)) {}

// The coroutine reads the engine's members after it has been suspended, so the engine must outlive
// the run; the macro is taken by value and needs no such care.
QCoro::Task<MacroExecutionResult> MacroExecutionEngine::execute(MacroDefinition macro, bool confirmed,
                                                                std::function<bool()> isCanceled) const {
  MacroExecutionResult result;
  result.macroName = macro.name;
  if (!macro.enabled) {
    result.status = MacroExecutionStatus::blocked;
    result.message = QStringLiteral("Macro is disabled.");
    co_return result;
  }
  if (macro.requireConfirmation && !confirmed) {
    result.status = MacroExecutionStatus::requiresConfirmation;
    result.message = QStringLiteral("Macro requires explicit confirmation before execution.");
    result.confirmationRequired = true;
    co_return result;
  }
  result.confirmationRequired = macro.requireConfirmation;
  result.confirmed = confirmed;
  const QHash<QString, const CommandDefinition*> byId = commandsById(commands_);
  const auto fail = [&result](qsizetype index, QString message) {
    result.status = MacroExecutionStatus::failed;
    result.failedStepIndex = index;
    result.message = std::move(message);
  };
  for (qsizetype i = 0; i < macro.steps.size(); ++i) {
    // Asked before each step but not after the last, so a cancel that arrives during the last step
    // leaves the result executed. With i at 0 the message says "before step 1".
    if (isCanceled && isCanceled()) {
      result.status = MacroExecutionStatus::canceled;
      result.message = QStringLiteral("Macro execution was canceled before step ") + QString::number(i + 1) + u'.';
      co_return result;
    }
    const MacroStep& step = macro.steps[i];
    if (const MacroDelayStep* delay = step.delay()) {
      // A delay of 0 or less fails the run, and that includes a stored delay step whose delayMs
      // was absent and read as 0.
      if (delay->delayMs < 1) {
        fail(i, QStringLiteral("Delay step must be at least 1ms."));
        co_return result;
      }
      const std::chrono::milliseconds duration(delay->delayMs);
      QCoro::Task<> waiting = wait_(duration);
      co_await std::move(waiting);
      result.stepResults << MacroStepExecutionResult{};
      continue;
    }
    const MacroCommandStep& command = *step.command();
    const QString quotedId = u'`' + command.commandId + u'`';
    const CommandDefinition* definition = byId.value(command.commandId);
    if (!definition) {
      fail(i, QStringLiteral("Command ") + quotedId + QStringLiteral(" is not registered."));
      co_return result;
    }
    if (!definition->macroEligible) {
      fail(i, QStringLiteral("Command ") + quotedId + QStringLiteral(" is not eligible for macro execution."));
      co_return result;
    }
    // Anything but an object is replaced by an empty one, since named members are added next.
    // These overwrite arguments of the same names, and the step index counts from 0.
    nlohmann::ordered_json args = command.args.is_object() ? command.args : nlohmann::ordered_json::object();
    args["macroId"] = macro.id.toStdString();
    args["macroStepIndex"] = i;
    QCoro::Task<CommandExecutionResult> running = runCommand_(command.commandId, std::move(args));
    const CommandExecutionResult ran = co_await std::move(running);
    // Added before the status is looked at, so a command that ran and failed is counted: a failure
    // at index 2 leaves three entries. A step refused by the checks above adds none.
    result.stepResults << MacroStepExecutionResult{};
    if (ran.status != CommandExecutionStatus::executed) {
      // The command's own message comes first; the general one is for a result without a message.
      fail(i, ran.message.value_or(QStringLiteral("Command ") + quotedId + QStringLiteral(" failed during macro execution.")));
      co_return result;
    }
  }
  result.status = MacroExecutionStatus::executed;
  co_return result;
}

}  // namespace tivro
