#pragma once
// Commands: every operator action reachable from a key, the palette, a macro step or a button.
//
// A command is a CommandDefinition with a stable dotted id ("presentation.goLive"), texts, a
// safety level, the scopes and contexts its key bindings may use, its default bindings for both
// platforms, an asynchronous handler, the rule its key must meet and whether it changes what
// the audience sees (the key guard and the show's actions read these two here). Modules append definitions to the ModuleRegistry once;
// CommandsService looks them up by id and runs them:
//
//   const CommandInvocation invocation{.source = CommandSource::ui,
//                                      .context = container.read(activeCommandContextProvider)};
//   CommandExecutionResult result =
//       co_await container.read(commandsServiceProvider)->execute(id, container, invocation);
//
// execute never throws for a handler: an unknown id is notFound, a throwing handler is failed
// with the exception's text, a missing precondition is blocked with one sentence for the
// operator, which the caller shows. The providers live in features/commands/commands_providers.h.
#include "platform/state/state.h"
#include "shared/services/shortcuts/shortcut_keystroke.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace tivro {

// Risk of running the command during a live event, in rising order.
enum class CommandSafetyLevel { safe, guarded, liveImpact };
QString commandSafetyLevelName(CommandSafetyLevel level);

// How a key of a command that changes the audience screen must be pressed before it runs: held
// for a second, or (for the clears) also pressed again within a second. The live key guard
// applies it; commands without one run at once.
enum class LiveKeyRule { holdOrSecondPress, holdOnly };

// Where a request came from: a key, the palette, a button or menu of the shell, the remote.
enum class CommandSource { keyboard, commandPalette, ui, remoteControl };

// Workspace, focused panel and open modal at the moment of a request.
struct CommandContextSnapshot {
  QString workspaceContextId = QStringLiteral("workspace.tivro");
  std::optional<QString> focusedPanelId{};
  std::optional<QString> modalId{};

  bool operator==(const CommandContextSnapshot&) const = default;
};

struct CommandInvocation {
  CommandSource source = CommandSource::ui;
  CommandContextSnapshot context{};
  // Text keys to JSON values; empty for palette and button requests. Keys put "scope" and
  // "contextId" here; the only one a built-in handler reads is "commandId".
  nlohmann::ordered_json args = nlohmann::ordered_json::object();
};

enum class CommandExecutionStatus { executed, failed, notFound, blocked };

struct CommandExecutionResult {
  CommandExecutionStatus status = CommandExecutionStatus::executed;
  std::optional<QString> message{};

  bool operator==(const CommandExecutionResult&) const = default;

  static CommandExecutionResult executed(std::optional<QString> message = std::nullopt) {
    return {CommandExecutionStatus::executed, std::move(message)};
  }
  static CommandExecutionResult failed(QString message) { return {CommandExecutionStatus::failed, std::move(message)}; }
  static CommandExecutionResult notFound() { return {CommandExecutionStatus::notFound, std::nullopt}; }
  // The command did not run because something it needs is missing; the message says what.
  static CommandExecutionResult blocked(QString message) {
    return {CommandExecutionStatus::blocked, std::move(message)};
  }
};

// Handlers read state through the container when they run. The container outlives every run.
using CommandHandler = std::function<QCoro::Task<CommandExecutionResult>(ProviderContainer&, CommandInvocation)>;

struct CommandDefinition {
  QString id;
  QString title;
  QString description;
  QString category;  // "View", "Presentation", ...
  QList<ShortcutScope> scopes{};       // where a binding of the command is allowed
  QStringList contexts{};              // context ids a scoped binding may name
  QList<ShortcutBinding> defaultBindings{};  // both platforms side by side
  bool macroEligible = false;
  CommandSafetyLevel safetyLevel = CommandSafetyLevel::safe;
  CommandHandler handler{};
  std::optional<LiveKeyRule> liveKeyRule{};
  // What the audience sees may change: its key runs only from the show's own surfaces.
  bool changesAudience = false;
};

// Definitions in registration order.
class ModuleRegistry {
 public:
  void add(CommandDefinition command) { commands_.push_back(std::move(command)); }
  // A copy: registering later does not change a list returned before.
  std::vector<CommandDefinition> commands() const { return commands_; }

 private:
  std::vector<CommandDefinition> commands_;
};

// A module appends its command definitions to the registry.
class TivroModule {
 public:
  virtual ~TivroModule() = default;
  virtual void registerCommands(ModuleRegistry& registry) const = 0;
};

// Told of each finished execution (not of unknown ids), after success and after a failure.
using CommandExecutionObserver =
    std::function<void(const QString& commandId, const CommandInvocation& invocation, const CommandExecutionResult& result)>;

// The program registers none; tests add theirs by overriding the provider.
extern const Provider<std::shared_ptr<const QList<CommandExecutionObserver>>> commandExecutionObserversProvider;

class CommandsService {
 public:
  // A repeated id: the later definition answers lookups, both stay in the list.
  explicit CommandsService(std::vector<CommandDefinition> commands);

  const std::vector<CommandDefinition>& commands() const { return commands_; }
  const CommandDefinition* find(const QString& id) const;

  // Runs are not queued: a second one may start while the first waits in its handler.
  QCoro::Task<CommandExecutionResult> execute(QString commandId, ProviderContainer& container,
                                              CommandInvocation invocation) const;

 private:
  std::vector<CommandDefinition> commands_;
  QHash<QString, qsizetype> byId_;
};

}  // namespace tivro
