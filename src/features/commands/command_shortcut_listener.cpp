/*
 * Turns key presses into commands and macros for one window. An application-wide event filter
 * catches a press where it enters, offers it to the key scopes around the focused widget, then
 * resolves it as a shortcut or macro trigger. Commands pass through the live key guard, which may
 * hold them back until a second press or a long enough hold; key releases are reported to the same
 * guard. Alongside this, the listener keeps the focus inside its own subtree, because keys could
 * not reach it otherwise. Runs are started and not waited for, and their refusals or failures
 * appear as short hints.
 */
#include "features/commands/command_shortcut_listener.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <memory>

#include "features/commands/commands_providers.h"
#include "features/commands/live_key_hint.h"
#include "features/commands/macro_controller.h"
#include "features/commands/shortcuts_providers.h"
#include "features/commands/ui_command.h"
#include "platform/log/log.h"
#include "shared/services/focus/key_scope.h"
#include "shared/services/focus/live_key_guard.h"
#include "shared/services/focus/pressed_keys.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_route.h"

namespace tivro {

namespace {

using Json = nlohmann::ordered_json;

// Two display times in milliseconds. The shorter one goes with the hint that asks for another
// press within 1 second, so that the hint does not stay up longer than its own text promises.
constexpr int kKeyHintMs = 2200;
constexpr int kArmedHintMs = 1000;

// The only command a key reaches from inside a text field: moving to the workspace's search.
bool reachesPastTextFields(const QString& commandId) { return commandId == u"search.focus"; }

KeyScope* keyScopeOf(QWidget* w) { return dynamic_cast<KeyScope*>(w); }

// Describes the binding that fired, for the run's arguments. A binding without a context gets an
// explicit JSON null, so both keys are present in every case.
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
    case MacroExecutionStatus::failed:
      // Steps are counted from zero inside and from one for the operator: index 2 reads as "step
      // 3". Without an index a question mark stands in.
      return quotedName + QStringLiteral(" failed at step ") +
             (result.failedStepIndex ? QString::number(*result.failedStepIndex + 1) : QStringLiteral("?")) +
             QStringLiteral(": ") + result.message.value_or(QStringLiteral("Unknown error"));
    case MacroExecutionStatus::canceled:
      return quotedName + QStringLiteral(" was canceled before completion.");
    case MacroExecutionStatus::notFound:
      return QStringLiteral("Macro trigger target could not be found.");
    // From the keyboard this text appears only if a run is still reported as needing confirmation
    // after the operator has already agreed.
    case MacroExecutionStatus::requiresConfirmation:
      return quotedName + QStringLiteral(" requires confirmation. Run it manually from Settings > Macros.");
  }
  return {};
}

// The parameters are taken by value because the coroutine can outlive the key event that started
// it. The container is a plain pointer and must outlive the run.
QCoro::Task<> runKeyboardCommand(QPointer<QWidget> view, ProviderContainer* container, QString commandId,
                                 ShortcutBinding binding, CommandContextSnapshot context) {
  const std::shared_ptr<const CommandsService> service = container->read(commandsServiceProvider);
  CommandInvocation invocation{.source = CommandSource::keyboard, .context = context, .args = bindingArgs(binding)};
  QCoro::Task<CommandExecutionResult> running = service->execute(commandId, *container, std::move(invocation));
  const CommandExecutionResult result = co_await std::move(running);
  // The listener may have been destroyed during the wait; the guarded pointer is then null and
  // there is nowhere to show a hint.
  if (!view) co_return;
  if (const std::optional<QString> refusal = commandRefusalText(result)) showKeyHint(view, *container, *refusal, kKeyHintMs);
}

// Runs the macro once without confirmation and, if it asks for one, shows a dialog and runs it a
// second time as confirmed. Both runs use the context captured at the key press, not the one the
// dialog creates. No caller waits for this coroutine, so exceptions are caught and logged here.
QCoro::Task<> runKeyboardMacro(QPointer<QWidget> view, ProviderContainer* container, QString macroId,
                               ShortcutBinding binding, CommandContextSnapshot context) {
  std::shared_ptr<MacroController> controller = container->read(macroControllerProvider.controller()).shared_from_this();
  const Json metadata = bindingArgs(binding);
  try {
    QCoro::Task<MacroRunRequestResult> first =
        controller->executeMacroById(macroId, false, CommandSource::keyboard, context, *container, metadata);
    MacroExecutionResult result = (co_await std::move(first)).result;
    if (!view) co_return;
    if (result.status == MacroExecutionStatus::requiresConfirmation) {
      const QString title = QStringLiteral("Run “") + result.macroName + QStringLiteral("”?");
      QCoro::Task<bool> asking = showZa4Confirm(view, title, QStringLiteral("This macro asks before it runs."), QStringLiteral("Run"));
      const bool confirmed = co_await std::move(asking);
      // Besides a refusal, the listener can also vanish while the dialog is open, and either one
      // ends the run without a hint.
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

}  // namespace

CommandShortcutListener::CommandShortcutListener(ProviderContainer& container, QWidget* child, QWidget* parent)
    : SingleChildHost(child, parent), container_(container) {
  setObjectName(QStringLiteral("command-shortcut-listener"));
  // Focus lands here when the window opens, but Tab never stops here.
  setFocusPolicy(Qt::ClickFocus);
  PressedKeys::instance();
  qApp->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, &CommandShortcutListener::onFocusChanged);
  // The callback does nothing; what matters is the subscription, which is held until the
  // destructor closes it.
  triggers_ = container_.listen(macroTriggerServiceProvider, [](const auto&) {});
}

CommandShortcutListener::~CommandShortcutListener() {
  triggers_.close();
  LiveKeyHint::remove();
}

bool CommandShortcutListener::focusIsTextInput() {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return false;
  // A widget that accepts input methods is taken for a text field. The walk below also counts
  // anything inside a field box, and it compares the class by its full name, namespace included,
  // so a renamed class would stop matching without a compile error.
  if (focus->inputMethodQuery(Qt::ImEnabled).toBool()) return true;
  for (QWidget* w = focus; w; w = w->parentWidget())
    if (w->inherits("tivro::Za4FieldBox")) return true;
  return false;
}

void CommandShortcutListener::showHint(const QString& message, int durationMs) {
  showKeyHint(this, container_, message, durationMs);
}

// Returns true when the press has been used up, even if it led only to a hint, and false when the
// key should go on to other widgets.
bool CommandShortcutListener::handleKeyPress(const QKeyEvent& event) {
  if (event.isAutoRepeat() || PressedKeys::instance().isRepeat(event)) return false;
  const ShortcutKeystroke keystroke = ShortcutKeystroke::fromKeyEvent(event);
  if (keystroke.isModifierOnly()) return false;

  const std::shared_ptr<const ShortcutsService> shortcuts = container_.read(shortcutsServiceProvider);
  const CommandContextSnapshot context = container_.read(activeCommandContextProvider);
  const ShortcutResolution resolution = shortcuts->resolve(keystroke, context);
  // Inside a text field typing comes first, so macros and all commands but the workspace search
  // are passed over. The match is read only after the status says there is one.
  if (focusIsTextInput() && !(resolution.status == ShortcutResolutionStatus::matched &&
                              reachesPastTextFields(resolution.match->commandId)))
    return false;
  const std::shared_ptr<const MacroTriggerService> triggers = container_.read(macroTriggerServiceProvider);

  // Macros get the key when no command matches. They also win over a command that still has its
  // default binding, but only with a clear match: an ambiguous trigger leaves the key with the
  // command. A binding that is no longer the default always beats a macro.
  bool macroPath = resolution.status == ShortcutResolutionStatus::noMatch;
  if (resolution.status == ShortcutResolutionStatus::matched && shortcuts->isDefaultBinding(resolution.match->commandId))
    macroPath = triggers->resolve(keystroke, context).status == MacroTriggerResolutionStatus::matched;

  if (macroPath) {
    const MacroTriggerResolution trigger = triggers->resolve(keystroke, context);
    switch (trigger.status) {
      case MacroTriggerResolutionStatus::noMatch:
        return false;
      case MacroTriggerResolutionStatus::ambiguous:
        showHint(QStringLiteral("Macro trigger is ambiguous in the current context."), kKeyHintMs);
        return true;
      case MacroTriggerResolutionStatus::matched:
        break;
    }
    // Shift counts as a modifier here, so Shift+B is not bare while B alone is. A macro with live
    // steps is refused on a bare key and the press is used up, so it cannot set off anything else.
    const bool bare = !keystroke.control && !keystroke.alt && !keystroke.shift && !keystroke.meta;
    if (bare) {
      const MacroState& macros = container_.read(macroControllerProvider);
      if (const MacroDefinition* macro = macros.store.macroById(trigger.match->macroId);
          macro && macroContainsLiveSteps(*macro, shortcuts->commands())) {
        showHint(QStringLiteral("“") + macro->name +
                     QStringLiteral("” has live steps: give it a shortcut with a modifier key in Setup › Keyboard & Macros."),
                 kKeyHintMs);
        return true;
      }
    }
    runKeyboardMacro(QPointer<QWidget>(this), &container_, trigger.match->macroId, trigger.match->binding, context);
    return true;
  }

  // An ambiguous command shortcut is swallowed without a hint. After this line the match is
  // certain to be there, since a press without one has already returned from the macro branch.
  if (resolution.status == ShortcutResolutionStatus::ambiguous) return true;
  const ShortcutMatch match = *resolution.match;
  QPointer<QWidget> self(this);
  ProviderContainer* container = &container_;
  // Everything is captured by value because the guard may keep this function and call it after the
  // present event is gone.
  std::function<void()> run = [self, container, match, context] {
    runKeyboardCommand(self, container, match.commandId, match.binding, context);
  };
  LiveKeyGuard& guard = container_.read(liveKeyGuardProvider.controller());
  const LiveKey key{event.key(), keystroke.keyId};
  // The guard says whether it has taken charge of the press. If not, the command has no hold or
  // second press to wait for and runs at once.
  if (!guard.press(match.commandId, key, run, keystroke.displayLabel(shortcuts->platform()))) run();
  return true;
}

void CommandShortcutListener::handleKeyRelease(const QKeyEvent& event) {
  if (event.isAutoRepeat()) return;
  // A release without a timestamp skips the waiting period and is applied straight away.
  if (event.timestamp() == 0) {
    applyKeyRelease(event);
    return;
  }
  // A release may be half of a repeat Qt did not flag: the key is up only when no press of it
  // follows within the grace (else a held B would end its hold and start a new one).
  std::shared_ptr<QKeyEvent> release(event.clone());
  QTimer::singleShot(PressedKeys::kRepeatPairGrace, this, [this, release] {
    if (PressedKeys::instance().releaseStands(*release)) applyKeyRelease(*release);
  });
}

void CommandShortcutListener::applyKeyRelease(const QKeyEvent& event) {
  LiveKeyGuard& guard = container_.read(liveKeyGuardProvider.controller());
  // Copied before release() is called, because that call may reset the guard while the hints below
  // still need the command and key label that were held.
  const LiveKeyGuardState held = guard.state();
  QString title;
  if (held.commandId) {
    const CommandDefinition* command = container_.read(commandsServiceProvider)->find(*held.commandId);
    title = command ? command->title : *held.commandId;
  }
  // "Toggle " is seven characters long, so "Toggle Booth Mode" becomes "Booth Mode" and the hint
  // reads "Hold Booth Mode for 1 second."
  const QString shortTitle = title.startsWith(u"Toggle ") ? title.mid(7) : title;
  const LiveKey key{event.key(), ShortcutKeystroke::fromKeyEvent(event).keyId};
  switch (guard.release(key)) {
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

// An ambiguous shortcut or trigger counts as bound too. The event filter uses this to decide
// whether a Tab press may be taken away from focus movement.
bool CommandShortcutListener::isBound(const QKeyEvent& event) const {
  const ShortcutKeystroke keystroke = ShortcutKeystroke::fromKeyEvent(event);
  const CommandContextSnapshot context = container_.read(activeCommandContextProvider);
  return container_.read(shortcutsServiceProvider)->resolve(keystroke, context).status != ShortcutResolutionStatus::noMatch ||
         container_.read(macroTriggerServiceProvider)->resolve(keystroke, context).status !=
             MacroTriggerResolutionStatus::noMatch;
}

// Keys are left alone when they belong to another window, while a popup such as a menu is open,
// and while the listener is hidden.
bool CommandShortcutListener::ownsKeysOf(const QWidget* target) const {
  return target && target->window() == window() && !QApplication::activePopupWidget() && isVisible();
}

bool CommandShortcutListener::routeKeyPress(QKeyEvent* e) {
  // Marks the event as already offered, so that keyPressEvent does not handle it a second time
  // when unused presses travel up to this widget.
  routed_ = e;
  // Observed before anything else, since handleKeyPress later asks the same object whether this
  // press is a repeat.
  PressedKeys::instance().observe(e);
  QWidget* focus = QApplication::focusWidget();
  if (!focus || !isAncestorOf(focus)) {
    repairFocus();
    focus = QApplication::focusWidget();
  }
  // The whole parent chain is searched for a modal layer before any scope is offered the key, so a
  // scope inside the layer does not get it early. Clearing the mark lets keyPressEvent treat the
  // press as new if the layer leaves it unused.
  for (QWidget* w = focus; w && w != this; w = w->parentWidget()) {
    // A modal layer owns the keyboard; what it leaves travels up to the shortcuts as usual.
    if (qobject_cast<Za4Route*>(w)) {
      routed_ = nullptr;
      return false;
    }
  }
  // Scopes are asked from the innermost outwards, and the first one to use the key ends the
  // search. Shortcuts come last.
  for (QWidget* w = focus; w && w != this; w = w->parentWidget()) {
    if (KeyScope* scope = keyScopeOf(w); scope && scope->scopeKeyPress(e)) return true;
  }
  return handleKeyPress(*e);
}

void CommandShortcutListener::repairFocus() {
  // An inactive or hidden window is left alone, so the repair does not pull the focus from
  // wherever the operator is working.
  if (!window()->isActiveWindow() || !isVisible()) return;
  QWidget* now = QApplication::focusWidget();
  if (now && isAncestorOf(now)) return;
  // The last scope is used only if it still exists, is visible and lies within this listener;
  // otherwise the listener takes the focus itself.
  QWidget* target = lastScope_ && lastScope_->isVisible() && isAncestorOf(lastScope_) ? lastScope_.data() : this;
  target->setFocus(Qt::OtherFocusReason);
}

void CommandShortcutListener::onFocusChanged(QWidget*, QWidget* now) {
  if (now && isAncestorOf(now)) {
    // Remembers the nearest scope around the new focus, or none. When focus is lost, the value is
    // left as it was, which is what lets repairFocus return to it.
    lastScope_ = nullptr;
    for (QWidget* w = now; w && w != this; w = w->parentWidget()) {
      if (keyScopeOf(w)) {
        lastScope_ = w;
        break;
      }
    }
    return;
  }
  // Cleared, or left for the window itself: once the change has settled (a widget going away
  // moves its focus on), put it back in reach.
  if (!now || now == window()) {
    QPointer<CommandShortcutListener> self(this);
    QTimer::singleShot(0, this, [self] {
      if (self) self->repairFocus();
    });
  }
}

void CommandShortcutListener::keyPressEvent(QKeyEvent* e) {
  // The same event object comes back here after routeKeyPress offered it on entry. Ignoring it
  // passes it on to the parent without running the shortcut twice.
  if (e == routed_) {
    e->ignore();  // offered on its way in
    return;
  }
  if (handleKeyPress(*e)) {
    e->accept();
  } else {
    e->ignore();
  }
}

void CommandShortcutListener::keyReleaseEvent(QKeyEvent* e) {
  handleKeyRelease(*e);
  // Ignored in every case, so that parents see the release as well.
  e->ignore();
}

void CommandShortcutListener::showEvent(QShowEvent* e) {
  SingleChildHost::showEvent(e);
  if (!QApplication::focusWidget() || !isAncestorOf(QApplication::focusWidget())) setFocus(Qt::OtherFocusReason);
}

bool CommandShortcutListener::eventFilter(QObject* watched, QEvent* event) {
  // Once the window is inactive, the release of a held key may go elsewhere, so the guard is
  // cancelled here instead of waiting for it.
  if (event->type() == QEvent::WindowDeactivate && watched == window()) {
    container_.read(liveKeyGuardProvider.controller()).cancel();
  } else if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* target = static_cast<QWidget*>(watched);
    // Each press once, where it enters: at the focused view, or at the window when none has
    // the focus (on its way up through the parents it passes here again).
    QWidget* focus = QApplication::focusWidget();
    const bool entering = focus ? target == focus : target == window();
    // A new press can occupy the same memory address as an earlier one, so an old mark must not
    // survive into it.
    if (entering) routed_ = nullptr;
    if (entering && ownsKeysOf(target)) {
      const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
      // Tab and Ctrl+Tab move the focus before any view sees them, unless they are bound.
      if (tab && (focusIsTextInput() || !isBound(*key))) return false;
      if (routeKeyPress(key)) {
        key->accept();
        return true;
      }
    }
  }
  return SingleChildHost::eventFilter(watched, event);
}

}  // namespace tivro

#include "moc_command_shortcut_listener.cpp"
