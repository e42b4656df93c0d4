#pragma once
// A command's definition written as one row of a table: its texts, the scopes and contexts its
// bindings may use, its chords as text for both platforms, its risk, whether macros may call it
// and its handler; its key rule and whether it reaches the audience are added to the row.
//
//   r.add(heldKey(LiveKeyRule::holdOnly,
//                 defineCommand({"presentation.toggleBlack", "Toggle Black", "…", "Presentation"}, {S::global}, {},
//                               globalKeys("b", "b"), CommandSafetyLevel::liveImpact, true, toggleBlack)));
#include "shared/services/commands/command_model.h"

namespace tivro {

// "ctrl+shift+k" as a keystroke; "backslash" names the backslash key.
ShortcutKeystroke keystrokeFromChord(QStringView chord);

// Global bindings from the ";"-separated chords of each platform; "-" is none.
QList<ShortcutBinding> globalKeys(const char* windows, const char* macos);

struct CommandTexts {
  const char* id;
  const char* title;
  const char* description;
  const char* category;
};

// A guarded or live command changes the audience screen by definition.
CommandDefinition defineCommand(CommandTexts texts, QList<ShortcutScope> scopes, QStringList contexts,
                                QList<ShortcutBinding> bindings, CommandSafetyLevel safety, bool macroEligible,
                                CommandHandler handler);

// A key that must be held for a second (or, with holdOrSecondPress, pressed twice) to run.
CommandDefinition heldKey(LiveKeyRule rule, CommandDefinition command);

// A safe command whose run can still reach the audience (a slide step with Live on select).
CommandDefinition reachesAudience(CommandDefinition command);

// An executed result without a message, already finished.
QCoro::Task<CommandExecutionResult> executedNow();

// A handler that runs one step at once and always succeeds. (Handlers that wait are free
// coroutines: a capturing lambda coroutine would keep its captures only as long as the lambda.)
template <class Step>
CommandHandler alwaysExecuted(Step step) {
  return [step](ProviderContainer& c, CommandInvocation) {
    step(c);
    return executedNow();
  };
}

}  // namespace tivro
