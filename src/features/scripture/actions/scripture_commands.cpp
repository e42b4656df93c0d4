/*
 * Turns the passage last resolved in the scripture workspace into the target of four commands.
 * Registration pairs each command's texts and safety level with a pointer to one controller method
 * and a fallback failure text. When a command runs, its handler starts a coroutine that reads the
 * resolved passage, awaits the chosen method, then reads the controller's state to decide between
 * an executed and a blocked result. The outcome travels through that state, not through a return
 * value of the action.
 */
#include "features/scripture/actions/scripture_commands.h"

#include "features/scripture/actions/scripture_action_controller.h"
#include "features/scripture/state/scripture_lookup_providers.h"
#include "shared/services/commands/command_builder.h"

namespace tivro {
namespace scripture_commands {

using ScriptureAction = QCoro::Task<> (ScriptureActionController::*)(ScriptureResolvedPassage);

// Runs one action on the resolved passage and reports what it left in the action state.
QCoro::Task<CommandExecutionResult> runAction(ProviderContainer& c, ScriptureAction action, QString failure) {
  const AsyncValue<ScriptureResolveResult> resolved = c.read(scriptureResolvedPassageProvider);
  // Two cases block here: no resolve result is available, or the result is a failure that carries
  // a message but no passage.
  if (!resolved.value() || !resolved.value()->passage()) {
    co_return CommandExecutionResult::blocked(QStringLiteral("Resolve a scripture passage first."));
  }
  const ScriptureResolvedPassage passage = *resolved.value()->passage();
  auto& controller = c.read(scriptureActionControllerProvider.controller());
  auto running = (controller.*action)(passage);
  co_await std::move(running);
  // The state must be read after the await; read earlier, it would not yet hold what this action
  // left there.
  const ScriptureActionState state = c.read(scriptureActionControllerProvider);
  // The fallback text is used when the error state carries no message of its own.
  if (state.isError) co_return CommandExecutionResult::blocked(state.message.value_or(failure));
  co_return CommandExecutionResult::executed(state.message);
}

// The lambda keeps the bare pointer, so the failure text must live as long as the handler; the
// string literals passed below last for the whole program.
CommandHandler runs(ScriptureAction action, const char* failure) {
  return [action, failure](ProviderContainer& c, CommandInvocation) {
    return runAction(c, action, QString::fromUtf8(failure));
  };
}

}  // namespace scripture_commands

void ScriptureCommandsModule::registerCommands(ModuleRegistry& r) const {
  using namespace scripture_commands;
  using A = ScriptureActionController;
  const auto add = [&](CommandTexts texts, CommandSafetyLevel safety, ScriptureAction action, const char* failure) {
    r.add(defineCommand(texts, {ShortcutScope::activeWorkspace}, {QStringLiteral("workspace.scripture")}, {}, safety, true,
                        runs(action, failure)));
  };
  add({"scripture.preview", "Scripture Preview", "Stage the resolved scripture passage in Preview.", "Scripture"},
      CommandSafetyLevel::safe, &A::preview, "Scripture preview failed.");
  add({"scripture.goLive", "Scripture Go Live", "Send the resolved scripture passage live.", "Scripture"},
      CommandSafetyLevel::liveImpact, &A::goLive, "Scripture go live failed.");
  add({"scripture.addToService", "Scripture Add To Service", "Add the resolved scripture passage to the active playlist.",
       "Scripture"},
      CommandSafetyLevel::safe, &A::addToService, "Scripture add-to-service failed.");
  add({"scripture.createSlides", "Scripture Create Slides", "Create a scripture presentation from the resolved passage.",
       "Scripture"},
      CommandSafetyLevel::safe, &A::createSlides, "Scripture create slides failed.");
}

}  // namespace tivro
