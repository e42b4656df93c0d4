#pragma once
// The shell's controls run keyboard commands by id, so a click and its shortcut share one
// handler. Until the commands service is in place the default runner maps the ids the bars use
// onto the actions behind them.
#include "platform/state/state.h"

#include <QString>
#include <functional>

namespace tivro {

using ShellCommandRunner = std::function<void(ProviderContainer& container, const QString& commandId)>;

// Unknown ids do nothing.
void runShellCommandDirectly(ProviderContainer& container, const QString& commandId);

inline const auto shellCommandRunnerProvider =
    Provider<ShellCommandRunner>([](Ref&) { return ShellCommandRunner(&runShellCommandDirectly); },
                                 {.name = "shellCommandRunner"});

inline void runShellCommand(ProviderContainer& container, const QString& commandId) {
  if (const ShellCommandRunner run = container.read(shellCommandRunnerProvider)) run(container, commandId);
}

}  // namespace tivro
