#pragma once
// Running one macro: its steps in order, each command through the commands service as if the
// operator had invoked it, each wait as a timer. The first failure stops the run. A cancel is
// honoured before each step and cuts a wait in progress short, so a long wait never holds the
// library's one run slot after Stop.
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "platform/async/detail/completion.h"
#include "platform/async/timer_source.h"
#include "shared/services/macros/macro_validator.h"

namespace tivro {

// One step that ran; only their number is used.
struct MacroStepExecutionResult {
  bool operator==(const MacroStepExecutionResult&) const = default;
};

struct MacroExecutionResult {
  QString macroName{};  // the requested id when the macro was not found
  MacroExecutionStatus status = MacroExecutionStatus::executed;
  std::optional<QString> message{};
  std::optional<qsizetype> failedStepIndex{};
  QList<MacroStepExecutionResult> stepResults{};
  bool simulated = false;
  bool confirmationRequired = false;
  bool confirmed = false;

  bool operator==(const MacroExecutionResult&) const = default;
};

struct MacroRunRequestResult {
  MacroExecutionResult result{};
};

struct MacroActiveRun {
  QString runId{};
  QString macroId{};
  bool operator==(const MacroActiveRun&) const = default;
};

// The stop flag of one run. UI thread only.
class MacroRunToken {
 public:
  bool isCanceled() const { return canceled_; }
  // Sets the flag and ends a wait in progress (its coroutine resumes inside this call).
  void cancel();
  // Completes after `delay`, or at once when canceled before or during the wait.
  QCoro::Task<> wait(std::shared_ptr<TimerSource> timers, std::chrono::milliseconds delay);

 private:
  bool canceled_ = false;
  std::shared_ptr<detail::Completion<std::monostate>> waiting_;
};

class MacroExecutionEngine {
 public:
  using RunCommand = std::function<QCoro::Task<CommandExecutionResult>(QString commandId, nlohmann::ordered_json args)>;
  using Wait = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

  // The commands are checked again here: a stored macro may name one that is gone.
  MacroExecutionEngine(std::vector<CommandDefinition> commands, RunCommand runCommand, Wait wait);

  QCoro::Task<MacroExecutionResult> execute(MacroDefinition macro, bool confirmed, std::function<bool()> isCanceled) const;

 private:
  std::vector<CommandDefinition> commands_;
  RunCommand runCommand_;
  Wait wait_;
};

}  // namespace tivro
