/*
 * Turns key chords into running commands and macros. assignKeys resolves each bound chord for the
 * current context and gives it to the one action that stands for the result. When that action
 * fires, onKey resolves the chord again and checks the focus before anything runs. Commands then
 * pass the live key guard, which either leaves them to run at once or takes over the press; a
 * started hold is followed through event filters until its release. The runs themselves are
 * coroutines that hold the view weakly and look at it again after each wait.
 */
#include "features/commands/ui/command_actions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcutEvent>
#include <QTimer>
#include <memory>

#include "features/commands/commands_providers.h"
#include "features/commands/ui/live_key_hint.h"
#include "features/commands/macro_controller.h"
#include "features/commands/shortcuts_providers.h"
#include "features/commands/ui_command.h"
#include "platform/log/log.h"
#include "shared/services/focus/key_scope.h"
#include "shared/services/focus/live_key_guard.h"
#include "shared/services/focus/modal_actions.h"
#include "shared/services/focus/pressed_keys.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_modal_stack.h"

namespace tivro {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kKeyHintMs = 2200;
// As long as the 1 second that the armed hint's text names; the two must be changed together.
constexpr int kArmedHintMs = 1000;
// The key in actions_ shared by all refused chords. It has no prefix, so it can't collide with a
// "command:" or "macro:" entry.
const QString kRefused = QStringLiteral("refused");

// The only command a key reaches from inside a text field: moving to the workspace's search.
bool reachesPastTextFields(const QString& commandId) { return commandId == u"search.focus"; }

// Hands the run the binding that fired as its arguments. A binding without a context gives an
// explicit null, so both names are present in the object either way.
Json bindingArgs(const ShortcutBinding& binding) {
  return Json{{"scope", shortcutScopeName(binding.scope).toStdString()},
              {"contextId", binding.contextId ? Json(binding.contextId->toStdString()) : Json(nullptr)}};
}

void showKeyHint(QWidget* context, ProviderContainer& container, const QString& message, int durationMs) {
  LiveKeyHint::show(context, message, std::chrono::milliseconds(durationMs), container.read(timerSourceProvider));
}

// The hint for a macro's final result; empty for none.
QString macroResultHint(const MacroExecutionResult& result) {
  const QString quotedName = QStringLiteral("Macro \"") + result.macroName + u'"';
  switch (result.status) {
    case MacroExecutionStatus::executed:
      return {};
    case MacroExecutionStatus::blocked:
      return quotedName + QStringLiteral(" was blocked: ") + result.message.value_or(QStringLiteral("Operation blocked."));
    // The index counts from 0 and the text from 1: a failure at index 2 reads "failed at step 3".
    // Without an index the step reads "?".
    case MacroExecutionStatus::failed:
      return quotedName + QStringLiteral(" failed at step ") +
             (result.failedStepIndex ? QString::number(*result.failedStepIndex + 1) : QStringLiteral("?")) +
             QStringLiteral(": ") + result.message.value_or(QStringLiteral("Unknown error"));
    case MacroExecutionStatus::canceled:
      return quotedName + QStringLiteral(" was canceled before completion.");
    case MacroExecutionStatus::notFound:
      return QStringLiteral("Macro trigger target could not be found.");
    // A keyboard run gets here only when the second, confirmed run still asks for confirmation;
    // the first such result opens the dialog instead.
    case MacroExecutionStatus::requiresConfirmation:
      return quotedName + QStringLiteral(" requires confirmation. Run it manually from Settings > Macros.");
  }
  return {};
}

// Parameters come by value because the coroutine outlives the call that started it, and references
// to the caller's locals would dangle after the first suspension. The container stays a raw
// pointer, which this function uses after the wait only while the view is alive.
QCoro::Task<> runKeyboardCommand(QPointer<QWidget> view, ProviderContainer* container, QString commandId,
                                 ShortcutBinding binding, CommandContextSnapshot context) {
  // Held across the wait, so a service rebuilt in the meantime doesn't take this one away from its
  // running execute.
  const std::shared_ptr<const CommandsService> service = container->read(commandsServiceProvider);
  CommandInvocation invocation{.source = CommandSource::keyboard, .context = context, .args = bindingArgs(binding)};
  QCoro::Task<CommandExecutionResult> running = service->execute(commandId, *container, std::move(invocation));
  const CommandExecutionResult result = co_await std::move(running);
  // The view may have been destroyed during the wait; the command has run by then, but its refusal
  // has nowhere to be shown.
  if (!view) co_return;
  if (const std::optional<QString> refusal = commandRefusalText(result)) showKeyHint(view, *container, *refusal, kKeyHintMs);
}

// Runs the macro unconfirmed first and asks only when the result calls for it, then runs it again
// with the confirmation flag set. A declined dialog ends the task without a hint. Exceptions end
// in the log, since onKey starts this task without awaiting it.
QCoro::Task<> runKeyboardMacro(QPointer<QWidget> view, ProviderContainer* container, QString macroId,
                               ShortcutBinding binding, CommandContextSnapshot context) {
  // A shared owner, so the controller lives through the waits below even if its provider lets go
  // of it.
  std::shared_ptr<MacroController> controller = container->read(macroControllerProvider.controller()).shared_from_this();
  const Json metadata = bindingArgs(binding);
  try {
    QCoro::Task<MacroRunRequestResult> first =
        controller->executeMacroById(macroId, false, CommandSource::keyboard, context, *container, metadata);
    MacroExecutionResult result = (co_await std::move(first)).result;
    // Checked after every wait: both the dialog and the hint need a living view to attach to.
    if (!view) co_return;
    if (result.status == MacroExecutionStatus::requiresConfirmation) {
      const QString title = QStringLiteral("Run “") + result.macroName + QStringLiteral("”?");
      QCoro::Task<bool> asking = showZa4Confirm(view, title, QStringLiteral("This macro asks before it runs."), QStringLiteral("Run"));
      const bool confirmed = co_await std::move(asking);
      if (!view || !confirmed) co_return;
      QCoro::Task<MacroRunRequestResult> second =
          controller->executeMacroById(macroId, true, CommandSource::keyboard, context, *container, metadata);
      result = (co_await std::move(second)).result;
      if (!view) co_return;
    }
    if (const QString hint = macroResultHint(result); !hint.isEmpty()) showKeyHint(view, *container, hint, kKeyHintMs);
  } catch (...) {
    logError(u"macros.keyboardRunFailed", std::current_exception());
  }
}

// What a chord stands for in a context: a command, a macro, or a refusal with its hint.
struct KeyDecision {
  enum class Kind { none, command, macro, ambiguousCommand, refusedMacro };
  Kind kind = Kind::none;
  // command is filled only with Kind::command, macro only with Kind::macro and hint only with
  // Kind::refusedMacro; an ambiguous command carries no text.
  std::optional<ShortcutMatch> command{};
  std::optional<MacroTriggerMatch> macro{};
  QString hint{};
};

// The one place where commands and macros compete for a chord. assignKeys, leavesToFocus and onKey
// all ask here, so for the same state they can't disagree on who owns a key.
KeyDecision decide(ProviderContainer& container, const ShortcutKeystroke& keystroke, const CommandContextSnapshot& context) {
  const std::shared_ptr<const ShortcutsService> shortcuts = container.read(shortcutsServiceProvider);
  const ShortcutResolution resolution = shortcuts->resolve(keystroke, context);
  const std::shared_ptr<const MacroTriggerService> triggers = container.read(macroTriggerServiceProvider);
  // An unclaimed chord always tries the macros. A command on its default binding yields only to a
  // trigger that clearly matches: an ambiguous trigger leaves the built-in command in force, while
  // on an unclaimed chord the same trigger ends as a refusal.
  bool macroPath = resolution.status == ShortcutResolutionStatus::noMatch;
  if (resolution.status == ShortcutResolutionStatus::matched && shortcuts->isDefaultBinding(resolution.match->commandId))
    macroPath = triggers->resolve(keystroke, context).status == MacroTriggerResolutionStatus::matched;

  KeyDecision decision;
  if (macroPath) {
    const MacroTriggerResolution trigger = triggers->resolve(keystroke, context);
    switch (trigger.status) {
      // Only a chord that no command claims can end here, so neither side wants the key.
      case MacroTriggerResolutionStatus::noMatch:
        return decision;
      case MacroTriggerResolutionStatus::ambiguous:
        decision.kind = KeyDecision::Kind::refusedMacro;
        decision.hint = QStringLiteral("Macro trigger is ambiguous in the current context.");
        return decision;
      case MacroTriggerResolutionStatus::matched:
        break;
    }
    // A macro with live steps must not start from a lone key: on plain B it is refused with a
    // hint, on Ctrl+B or Shift+B it passes. An id missing from the store skips this test and stays
    // a macro decision.
    const bool bare = !keystroke.control && !keystroke.alt && !keystroke.shift && !keystroke.meta;
    if (bare) {
      const MacroState& macros = container.read(macroControllerProvider);
      if (const MacroDefinition* macro = macros.store.macroById(trigger.match->macroId);
          macro && macroContainsLiveSteps(*macro, shortcuts->commands())) {
        decision.kind = KeyDecision::Kind::refusedMacro;
        decision.hint = QStringLiteral("“") + macro->name +
                        QStringLiteral("” has live steps: give it a shortcut with a modifier key in Setup › Keyboard & Macros.");
        return decision;
      }
    }
    decision.kind = KeyDecision::Kind::macro;
    decision.macro = trigger.match;
    return decision;
  }
  if (resolution.status == ShortcutResolutionStatus::ambiguous) {
    decision.kind = KeyDecision::Kind::ambiguousCommand;
    return decision;
  }
  decision.kind = KeyDecision::Kind::command;
  decision.command = resolution.match;
  return decision;
}

// Gives the key in actions_ for a decision, empty when nothing wants the chord. Refusals get an
// action as well, because the press of a refused macro has to arrive at onKey for its hint to be
// shown.
QString actionKey(const KeyDecision& decision) {
  switch (decision.kind) {
    case KeyDecision::Kind::none: return {};
    case KeyDecision::Kind::command: return QStringLiteral("command:") + decision.command->commandId;
    case KeyDecision::Kind::macro: return QStringLiteral("macro:") + decision.macro->macroId;
    case KeyDecision::Kind::ambiguousCommand:
    case KeyDecision::Kind::refusedMacro: return kRefused;
  }
  return {};
}

}  // namespace

// Goes straight to the run without asking the live key guard, hence the limit to commands that
// have no live key rule. The binding is an empty one, since no assigned chord fired the command.
void runCommandFromKey(QWidget* view, ProviderContainer& container, const QString& commandId) {
  runKeyboardCommand(view, &container, commandId, ShortcutBinding{}, container.read(activeCommandContextProvider));
}

// An action that remembers which of its keys fired it.
class CommandActions::KeyAction : public QAction {
 public:
  KeyAction(const QString& text, QObject* parent) : QAction(text, parent) {
    // A held key must fire once; repeats would come to onKey as new presses while the guard is
    // still holding the first.
    setAutoRepeat(false);
    setShortcutContext(Qt::WidgetWithChildrenShortcut);
  }
  // Leads from the sequence Qt reports back to the chord it was made from. One chord can have
  // several sequences, and the triggered signal doesn't say which of them was pressed.
  QHash<QKeySequence, ShortcutKeystroke> chords;
  QKeySequence fired;

 protected:
  bool event(QEvent* e) override {
    // Noted before the base class sees the event, because that emits triggered and the connected
    // slot reads fired right away.
    if (e->type() == QEvent::Shortcut) fired = static_cast<QShortcutEvent*>(e)->key();
    return QAction::event(e);
  }
};

// Offers the focused view, before Qt's shortcut map runs, a key of ours that does not run from
// it (the action's own check at the key would otherwise swallow it).
class CommandActions::FocusKeys : public QObject {
 public:
  explicit FocusKeys(CommandActions* actions) : QObject(actions), actions_(actions) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // As a filter on the application this sees the same event again for each parent it climbs to;
    // only its delivery to the focused widget is judged.
    if (event->type() != QEvent::ShortcutOverride || watched != QApplication::focusWidget()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // An accepted override tells Qt to send the key on as an ordinary key press instead of
    // matching it against shortcuts. The filter still returns false, so the view gets to see the
    // override itself.
    if (actions_->leavesToFocus(ShortcutKeystroke::fromKeyEvent(*key), actions_->surfaceOf(static_cast<QWidget*>(watched))))
      key->accept();
    return false;
  }

 private:
  CommandActions* actions_;
};

CommandActions::CommandActions(ProviderContainer& container, QWidget* surface)
    : QObject(surface), container_(container), surface_(surface) {
  PressedKeys::instance();
  // The bindings, the macro triggers and the context all feed decide, so a change in one of them
  // reassigns every chord. An overlay only switches the actions on or off and leaves their chords
  // alone.
  const auto reassign = [this](const auto&) { assignKeys(); };
  watches_.push_back(container_.listen(shortcutsServiceProvider, reassign));
  watches_.push_back(container_.listen(macroTriggerServiceProvider, reassign));
  watches_.push_back(container_.listen(activeCommandContextProvider, reassign));
  watches_.push_back(container_.listen(openOverlayControllerProvider, [this](const bool&) { applyContext(); }));
  watches_.push_back(container_.listen(liveKeyGuardProvider, [this](const LiveKeyGuardState& s) {
    // However a hold ends, leaving the holding phase takes the filters off, so the paths that
    // cancel or release it don't have to.
    if (s.phase != LiveKeyPhase::holding) endHoldWatch();
  }));
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget*) {
    // A hold whose key-up would now go to another view is dropped, as when the window is left.
    if (holdFocus_ && QApplication::focusWidget() != holdFocus_) container_.read(liveKeyGuardProvider.controller()).cancel();
  });
  // Where the focus lies is asked when a key comes, not kept up to date on every focus change.
  qApp->installEventFilter(new FocusKeys(this));
  assignKeys();
}

// The subscriptions are closed by hand because their callbacks capture this. The hint is shared by
// the whole process and would otherwise outlast the keys it speaks of.
CommandActions::~CommandActions() {
  endHoldWatch();
  for (ProviderSubscription& w : watches_) w.close();
  LiveKeyHint::remove();
}

QAction* CommandActions::action(const QString& commandId) const {
  return actions_.value(QStringLiteral("command:") + commandId, nullptr);
}

// Finds or makes the action for a key. Entries are never removed: a macro deleted later keeps its
// action, only without shortcuts. The text counts only at creation, so an existing action keeps
// its old one.
CommandActions::KeyAction* CommandActions::actionFor(const QString& key, const QString& text) {
  if (KeyAction* existing = actions_.value(key, nullptr)) return existing;
  auto* action = new KeyAction(text, this);
  connect(action, &QAction::triggered, this, [this, action] {
    const auto it = action->chords.constFind(action->fired);
    // An action triggered from code before any of its keys fired has no chord to look up and runs
    // nothing.
    if (it == action->chords.constEnd()) return;
    // key() drops the modifiers: Ctrl+B is passed on as plain B, the form in which a key event
    // reports it on release.
    onKey(*it, action->fired.isEmpty() ? 0 : int(action->fired[0].key()));
  });
  actions_.insert(key, action);
  if (surface_) surface_->addAction(action);
  return action;
}

// Works in three passes: collect the distinct chords, let decide give each to one action, then
// write only the differences. A chord must not sit on two actions, because Qt treats a sequence
// shared by two enabled shortcuts as ambiguous and triggers neither.
void CommandActions::assignKeys() {
  const std::shared_ptr<const ShortcutsService> shortcuts = container_.read(shortcutsServiceProvider);
  const ShortcutPlatform platform = shortcuts->platform();
  for (const CommandDefinition& command : shortcuts->commands()) actionFor(QStringLiteral("command:") + command.id, command.title);
  actionFor(kRefused, QString());

  QList<ShortcutKeystroke> chords;
  const auto add = [&](const ShortcutBinding& binding) {
    if (binding.platform != platform) return;
    // Compared in normalized form, so a chord bound to several commands is resolved just once.
    // Which of them gets it is up to decide.
    const ShortcutKeystroke chord = binding.keystroke.normalized();
    if (!chords.contains(chord)) chords.push_back(chord);
  };
  for (const CommandDefinition& command : shortcuts->commands())
    for (const ShortcutBinding& binding : shortcuts->bindingsForCommand(command.id)) add(binding);
  for (const MacroDefinition& macro : container_.read(macroControllerProvider).store.macros)
    if (macro.trigger) add(*macro.trigger);

  const CommandContextSnapshot context = container_.read(activeCommandContextProvider);
  QHash<QString, QHash<QKeySequence, ShortcutKeystroke>> assigned;
  for (const ShortcutKeystroke& chord : chords) {
    const KeyDecision decision = decide(container_, chord, context);
    const QString key = actionKey(decision);
    // A chord that means nothing in this context stays unassigned, so other shortcuts or the
    // focused view can have it.
    if (key.isEmpty()) continue;
    // The command actions were all made above; a macro's is made when a chord first resolves to
    // it.
    if (decision.kind == KeyDecision::Kind::macro) actionFor(key, decision.macro->macroId);
    for (const QKeySequence& sequence : chord.keySequences()) assigned[key].insert(sequence, chord);
  }
  for (auto it = actions_.begin(); it != actions_.end(); ++it) {
    KeyAction* action = it.value();
    // An action that won no chord this time gets an empty table and so loses its shortcuts. One
    // whose table is unchanged is skipped, which spares Qt from registering the same shortcuts
    // again.
    const QHash<QKeySequence, ShortcutKeystroke> mine = assigned.value(it.key());
    if (mine == action->chords) continue;
    action->chords = mine;
    action->setShortcuts(mine.keys());
  }
  // Actions made above start out enabled, so an overlay that is already open has to be applied to
  // them too.
  applyContext();
}

bool CommandActions::overlayOpen() const { return container_.read(openOverlayControllerProvider); }

KeySurface CommandActions::surfaceOf(const QWidget* focus) const {
  if (!focus || !surface_ || (focus != surface_ && !surface_->isAncestorOf(focus))) return KeySurface::elsewhere;
  // Asked before the editor walk, so a text field inside an editor counts as text input and gets
  // the stricter rules.
  if (focus->inputMethodQuery(Qt::ImEnabled).toBool()) return KeySurface::textInput;
  // The walk stops short of the surface itself: focus on the bare surface counts as the show.
  for (const QWidget* w = focus; w && w != surface_; w = w->parentWidget())
    if (ownsItsKeys(w)) return KeySurface::editor;
  return KeySurface::show;
}

// Example: "search.focus" runs from a text field, but no longer once an overlay is open, and any
// other command is refused there. The overlay is looked at for text fields only; elsewhere
// applyContext has already switched the actions off.
bool CommandActions::runsFrom(const CommandDefinition& command, KeySurface surface, bool overlayOpen) {
  switch (surface) {
    case KeySurface::show: return true;
    case KeySurface::editor: return !command.changesAudience;
    case KeySurface::textInput: return reachesPastTextFields(command.id) && !overlayOpen;
    case KeySurface::elsewhere: return false;
  }
  return false;
}

bool CommandActions::leavesToFocus(const ShortcutKeystroke& keystroke, KeySurface surface) const {
  // On the show every command runs, and outside the surface the actions' widget context keeps them
  // from firing, so there is nothing to hand over.
  if (surface == KeySurface::show || surface == KeySurface::elsewhere) return false;
  const KeyDecision decision = decide(container_, keystroke, container_.read(activeCommandContextProvider));
  switch (decision.kind) {
    case KeyDecision::Kind::none: return false;  // not one of ours: other shortcuts keep it
    case KeyDecision::Kind::command: break;
    case KeyDecision::Kind::macro:
    case KeyDecision::Kind::ambiguousCommand:
    // A macro runs from an editor but not from a text field, the same split that onKey makes.
    case KeyDecision::Kind::refusedMacro: return surface == KeySurface::textInput;
  }
  // Must agree with the test in onKey. If this let a key through that onKey then refuses, the
  // press would be swallowed: no command would run and the focused view would never get it.
  const CommandDefinition* command = container_.read(commandsServiceProvider)->find(decision.command->commandId);
  return !command || !runsFrom(*command, surface, overlayOpen());
}

void CommandActions::applyContext() {
  // None of the show's keys reach past an overlay.
  const bool enabled = !overlayOpen();
  for (KeyAction* action : std::as_const(actions_)) action->setEnabled(enabled);
}

void CommandActions::showHint(const QString& message, int durationMs) {
  if (surface_) showKeyHint(surface_, container_, message, durationMs);
}

// Takes only the chord from the action and decides anew, since the focus is not part of the
// assignment. Each path that may not run returns before the guard hears of the key.
void CommandActions::onKey(const ShortcutKeystroke& keystroke, int qtKey) {
  const KeySurface surface = surfaceOf(QApplication::focusWidget());
  const CommandContextSnapshot context = container_.read(activeCommandContextProvider);
  const KeyDecision decision = decide(container_, keystroke, context);
  switch (decision.kind) {
    case KeyDecision::Kind::none:
    case KeyDecision::Kind::ambiguousCommand:
      return;
    case KeyDecision::Kind::refusedMacro:
      if (surface != KeySurface::textInput) showHint(decision.hint, kKeyHintMs);
      return;
    case KeyDecision::Kind::macro:
      // Macros don't pass the live key guard; decide has already turned away lone keys for macros
      // with live steps.
      if (surface == KeySurface::show || surface == KeySurface::editor)
        runKeyboardMacro(surface_, &container_, decision.macro->macroId, decision.macro->binding, context);
      return;
    case KeyDecision::Kind::command:
      break;
  }
  const ShortcutMatch match = *decision.command;
  const CommandDefinition* command = container_.read(commandsServiceProvider)->find(match.commandId);
  if (!command || !runsFrom(*command, surface, overlayOpen())) return;
  QPointer<QWidget> view = surface_;
  ProviderContainer* container = &container_;
  // The guard may keep this beyond the present call, so it captures copies and a weak view, and no
  // references to locals.
  std::function<void()> run = [view, container, match, context] {
    runKeyboardCommand(view, container, match.commandId, match.binding, context);
  };
  LiveKeyGuard& guard = container_.read(liveKeyGuardProvider.controller());
  const std::shared_ptr<const ShortcutsService> shortcuts = container_.read(shortcutsServiceProvider);
  // A press taken as a shortcut never reaches a view as a key press, so the tracker has to be told
  // of it here.
  PressedKeys::instance().noteDown(qtKey);
  const std::optional<LiveKeyPress> pressed =
      guard.press(*command, LiveKey{qtKey, keystroke.keyId}, run, keystroke.displayLabel(shortcuts->platform()));
  // No value means the guard has no say over this command, which then runs at once. With a value
  // the guard is in charge of run, and only a started hold needs its release watched.
  if (!pressed) {
    run();
  } else if (*pressed == LiveKeyPress::started) {
    watchHold();
  }
}

// Any former watch is taken down first, so its filters don't stay behind on a view that lost the
// focus.
void CommandActions::watchHold() {
  endHoldWatch();
  QWidget* focus = QApplication::focusWidget();
  holdFocus_ = focus ? static_cast<QObject*>(focus) : static_cast<QObject*>(surface_.data());
  // The window is watched for its deactivation and for a release that the focused view ignores and
  // Qt passes up to it.
  holdWindow_ = surface_ ? surface_->window() : nullptr;
  for (QObject* target : {holdFocus_.data(), static_cast<QObject*>(holdWindow_.data())}) {
    if (!target) continue;
    PressedKeys::instance().watch(target);
    target->installEventFilter(this);
  }
}

// Does nothing when no hold is watched. The weak pointers skip a view that was destroyed during
// the hold.
void CommandActions::endHoldWatch() {
  for (QObject* target : {holdFocus_.data(), static_cast<QObject*>(holdWindow_.data())}) {
    if (!target) continue;
    target->removeEventFilter(this);
    PressedKeys::instance().unwatch(target);
  }
  holdFocus_ = nullptr;
  holdWindow_ = nullptr;
}

bool CommandActions::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::WindowDeactivate && watched == holdWindow_) {
    container_.read(liveKeyGuardProvider.controller()).cancel();
  } else if (event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    PressedKeys::instance().observe(key);
    // A release that Qt flags as part of a repeat is shown to the tracker but not acted on, as the
    // key is still down.
    if (!key->isAutoRepeat()) onRelease(*key);
  }
  return QObject::eventFilter(watched, event);
}

void CommandActions::onRelease(const QKeyEvent& event) {
  const QString keyId = ShortcutKeystroke::fromKeyEvent(event).keyId;
  // An event built in code has the timestamp 0 unless one is set; such a release is applied at
  // once, without the grace period.
  if (event.timestamp() == 0) {
    applyRelease(event.key(), keyId);
    return;
  }
  // A release may be half of a repeat Qt did not flag: the key is up only when no press of it
  // follows within the grace (else a held B would end its hold and start a new one).
  std::shared_ptr<QKeyEvent> release(event.clone());
  // The event dies when the filter returns, so the timer works on the clone. With this as its
  // context object, the timer doesn't fire after the actions are gone.
  QTimer::singleShot(PressedKeys::kRepeatPairGrace, this, [this, release, keyId] {
    if (PressedKeys::instance().releaseStands(*release)) applyRelease(release->key(), keyId);
  });
}

void CommandActions::applyRelease(int qtKey, const QString& keyId) {
  LiveKeyGuard& guard = container_.read(liveKeyGuardProvider.controller());
  // Copied before the release, which may change the state that the hints below still need for the
  // command and its key label.
  const LiveKeyGuardState held = guard.state();
  QString title;
  if (held.commandId) {
    const CommandDefinition* command = container_.read(commandsServiceProvider)->find(*held.commandId);
    title = command ? command->title : *held.commandId;
  }
  // "Toggle " is seven characters long: "Toggle Blackout" becomes "Blackout", and the hint reads
  // "Hold Blackout for 1 second."
  const QString shortTitle = title.startsWith(u"Toggle ") ? title.mid(7) : title;
  switch (guard.release(LiveKey{qtKey, keyId})) {
    case LiveKeyRelease::armed:
      showHint(QStringLiteral("Press ") + held.keyLabel.value_or(QStringLiteral("the key")) +
                   QStringLiteral(" again within 1 second to ") + liveActionName(held.commandId.value_or(QString()), title) +
                   u'.',
               kArmedHintMs);
      break;
    case LiveKeyRelease::tooShort:
      showHint(QStringLiteral("Hold ") + shortTitle + QStringLiteral(" for 1 second."), kKeyHintMs);
      break;
    case LiveKeyRelease::none:
      break;
  }
}

// The actions have this host as both surface and parent, so Qt deletes them along with it.
ShowKeysHost::ShowKeysHost(ProviderContainer& container, QWidget* child, QWidget* parent)
    : SingleChildHost(child, parent), container_(container), actions_(new CommandActions(container, this)) {
  setObjectName(QStringLiteral("show-keys"));
  // A click on a part that takes no focus lands here, but Tab never stops here.
  setFocusPolicy(Qt::ClickFocus);
}

bool ShowKeysHost::event(QEvent* e) {
  // Leaving the window drops a hold or an armed key: their key-ups go elsewhere.
  if (e->type() == QEvent::WindowDeactivate) container_.read(liveKeyGuardProvider.controller()).cancel();
  return SingleChildHost::event(e);
}

void ShowKeysHost::showEvent(QShowEvent* e) {
  SingleChildHost::showEvent(e);
  // The stack is looked up on showing, as the host may not be in its final window when built.
  // Showing again in the same window leaves the connection as it is.
  if (Za4ModalStack* stack = Za4ModalStack::of(this); stack != modalStack_) {
    // The window's overlays count for the command context of every route.
    if (modalStack_) disconnect(modalStack_, nullptr, this, nullptr);
    modalStack_ = stack;
    ProviderContainer* c = &container_;
    connect(stack, &Za4ModalStack::changed, this, [c](bool open) { c->read(openOverlayControllerProvider.controller()).setOpen(open); });
    // The signal tells only of later changes, so an overlay that is already open has to be
    // reported here.
    c->read(openOverlayControllerProvider.controller()).setOpen(stack->isOpen());
  }
  // The window opening: the keys start in reach.
  if (!QApplication::focusWidget() || !isAncestorOf(QApplication::focusWidget())) setFocus(Qt::OtherFocusReason);
}

}  // namespace tivro

#include "moc_command_actions.cpp"
