/*
 * Registers the built-in commands with their texts, scopes, keys and handlers, and defines the
 * handlers for modals, search, layout, navigation, settings and the window. Small accessors fetch
 * the controllers from the container at the moment a command runs, so registration itself touches
 * no application state. Simple steps are wrapped so that they report executed every time, while
 * handlers that can refuse or must wait are coroutines returning their own result. Feature parts
 * add their commands between the navigation group and the window group.
 */
#include "features/commands/command_palette_module.h"

#include "features/commands/commands_providers.h"
#include "platform/os/main_window_manager.h"
#include "shared/services/commands/command_builder.h"
#include "shared/services/focus/modal_actions.h"
#include "shared/services/focus/workspace_search.h"
#include "state/app_layout/app_navigation_actions.h"
#include "state/settings/general_settings.h"

#include <array>

namespace tivro {
namespace palette_commands {

using S = ShortcutScope;
using L = CommandSafetyLevel;
using Handled = QCoro::Task<CommandExecutionResult>;

// Both the contexts of the modal commands and the contexts of their keys come from this list. A
// modal added here gets escape and enter at once; one left out has neither.
const QStringList kModals = {QStringLiteral("modal.commandPalette"), QStringLiteral("modal.quickOpen")};
// These ids serve as focus targets and also as the contexts of layout.focusWorkspace, so a changed
// id must still match the one its panel goes by.
const QString kLeftSidebar = QStringLiteral("panel.shell.leftSidebar");
const QString kCenterWorkspace = QStringLiteral("panel.shell.centerWorkspace");
const QString kRightInspector = QStringLiteral("panel.shell.rightInspector");
const QString kNoModal = QStringLiteral("No modal is open.");

AppLayoutController& layout(ProviderContainer& c) { return c.read(appLayoutProvider.controller()); }
ActivityId selectedActivity(ProviderContainer& c) { return c.read(appLayoutProvider).selectedActivity; }
AppNavigationActions& navigation(ProviderContainer& c) { return *c.read(appNavigationProvider); }
PanelFocusController& panels(ProviderContainer& c) { return c.read(panelFocusControllerProvider.controller()); }

// The same key in each modal, on both platforms.
QList<ShortcutBinding> modalKeys(const char* chord) {
  // One binding for each pair of platform and modal: with two platforms and two modals, "escape"
  // gives four bindings that differ only in platform and context.
  QList<ShortcutBinding> bindings;
  for (ShortcutPlatform platform : {ShortcutPlatform::windows, ShortcutPlatform::macos}) {
    for (const QString& modal : kModals) {
      bindings.push_back({.platform = platform,
                          .keystroke = keystrokeFromChord(QString::fromLatin1(chord)),
                          .scope = S::modal,
                          .contextId = modal});
    }
  }
  return bindings;
}

// The invocation's modal, else the one open now.
std::optional<QString> modalOf(ProviderContainer& c, const CommandInvocation& invocation) {
  std::optional<QString> id = invocation.context.modalId;
  // The open modal is looked up only when the invocation names none. An invocation with an empty
  // id does not fall back to it: the empty id is turned into no modal below, and the command is
  // blocked.
  if (!id) id = c.read(activeCommandContextProvider).modalId;
  if (id && id->isEmpty()) return std::nullopt;
  return id;
}

// Serves both modal.close and modal.cancel. The modal's own cancel action has the first say; only
// when the controller reports that it handled nothing is the overlay hidden here.
Handled closeModal(ProviderContainer& c, CommandInvocation invocation) {
  const std::optional<QString> modal = modalOf(c, invocation);
  if (!modal) co_return CommandExecutionResult::blocked(kNoModal);
  if (!c.read(modalActionControllerProvider.controller()).cancel(*modal)) layout(c).hideOverlay();
  co_return CommandExecutionResult::executed();
}

Handled confirmModal(ProviderContainer& c, CommandInvocation invocation) {
  const std::optional<QString> modal = modalOf(c, invocation);
  if (!modal) co_return CommandExecutionResult::blocked(kNoModal);
  // There is no fallback as there is for closing: an unhandled confirm leaves the modal open and
  // tells the operator why.
  if (c.read(modalActionControllerProvider.controller()).confirm(*modal)) co_return CommandExecutionResult::executed();
  co_return CommandExecutionResult::blocked(QStringLiteral("No confirm action is available for this modal."));
}

// Tries the search of the selected activity first. If that activity has none to focus, Quick Open
// takes its place, and the result still counts as executed but carries a message saying so.
Handled focusSearch(ProviderContainer& c, CommandInvocation) {
  if (c.read(workspaceSearchControllerProvider.controller()).focusSearch(selectedActivity(c))) {
    co_return CommandExecutionResult::executed();
  }
  layout(c).showQuickOpen();
  co_return CommandExecutionResult::executed(QStringLiteral("Opened Quick Open because no workspace search is active."));
}

Handled toggleInspector(ProviderContainer& c, CommandInvocation) {
  const ActivityId activity = selectedActivity(c);
  // Any other activity is refused before the layout is touched, so the right bar's state does not
  // change unseen there.
  if (activity != ActivityId::tivro && activity != ActivityId::scripture) {
    co_return CommandExecutionResult::blocked(QStringLiteral("The inspector is on Show and Scripture."));
  }
  layout(c).toggleRightBar();
  co_return CommandExecutionResult::executed();
}

// Asks the panel to take the focus; when none does, the panel is still recorded as focused.
void focusOrRecord(ProviderContainer& c, const QString& panel) {
  if (!panels(c).requestFocus(panel)) c.read(shortcutContextControllerProvider.controller()).focusPanel(panel);
}

// Show, scripture, media, settings; any other activity counts as the show.
void cycleWorkspace(ProviderContainer& c, int step) {
  static constexpr std::array kCycle{ActivityId::tivro, ActivityId::scripture, ActivityId::media, ActivityId::settings};
  const ActivityId current = selectedActivity(c);
  // Starting at zero is what makes an activity outside the cycle count as the show: from such a
  // one, the next workspace is scripture.
  int position = 0;
  for (int i = 0; i < int(kCycle.size()); ++i) {
    if (kCycle[size_t(i)] == current) position = i;
  }
  // The step must not be negative, because the remainder in C++ keeps the sign and would give an
  // index outside the array. One step back is therefore passed as 3: from the show, (0 + 3) % 4 =
  // 3 selects settings, and from media, (2 + 3) % 4 = 1 selects scripture.
  layout(c).selectActivity(kCycle[size_t((position + step) % int(kCycle.size()))]);
}

Handled openKeyboardShortcutsPage(ProviderContainer& c, CommandInvocation invocation) {
  const auto& args = invocation.args;
  // The arguments are optional. Each test guards the next: a value that is not an object has no
  // keys to look up, and reading a string from another JSON type would throw. When a test fails,
  // the page still opens, just without a command to focus.
  if (args.is_object() && args.contains("commandId") && args["commandId"].is_string()) {
    const QString commandId = QString::fromStdString(args["commandId"].get<std::string>());
    // The id is set before the page opens, so it is already there when the page comes up. A blank
    // id is ignored and leaves the earlier value in place.
    if (!commandId.trimmed().isEmpty()) c.read(keyboardShortcutsFocusCommandIdProvider.controller()).setState(commandId);
  }
  navigation(c).openSettings(SettingsSection::keyboardShortcuts);
  layout(c).hideOverlay();
  co_return CommandExecutionResult::executed();
}

void toggleKeyboardShortcutsPage(ProviderContainer& c) {
  // Both conditions are needed, because the section is read separately from the activity and may
  // still name this page while another workspace is showing. Leaving goes to the show, not back to
  // the workspace that was open before.
  if (selectedActivity(c) == ActivityId::settings && c.read(settingsSectionProvider) == SettingsSection::keyboardShortcuts) {
    navigation(c).openTivro();
  } else {
    navigation(c).openSettings(SettingsSection::keyboardShortcuts);
  }
}

Handled toggleFullScreen(ProviderContainer& c, CommandInvocation) {
  const std::shared_ptr<MainWindowManager> window = c.read(mainWindowManagerProvider);
  if (!window) co_return CommandExecutionResult::executed();  // no main window to change
  // The window is asked for its present state and the opposite is set, so a change made by other
  // means is respected. The shared pointer keeps the manager alive during the wait.
  const bool fullScreen = co_await window->isFullScreen();
  window->setFullScreen(!fullScreen);
  co_return CommandExecutionResult::executed();
}

Handled toggleBoothMode(ProviderContainer& c, CommandInvocation) {
  auto toggling = c.read(generalSettingsProvider.controller()).toggleBoothMode();
  co_await std::move(toggling);
  co_return CommandExecutionResult::executed();
}

// A layout step that always runs.
CommandHandler onLayout(void (AppLayoutController::*step)()) {
  // The member pointer is captured by value and the controller is fetched again on each run, so
  // the handler holds no reference to a layout.
  return alwaysExecuted([step](ProviderContainer& c) { (layout(c).*step)(); });
}

void addPaletteAndLayout(ModuleRegistry& r) {
  const QList<ShortcutScope> global = {S::global};
  // Fills in what the plain view commands share: global scope and no contexts. The lambda captures
  // by reference, so it must not outlive this function; the handlers it registers are moved into
  // the definitions.
  const auto view = [&](CommandTexts texts, QList<ShortcutBinding> keys, bool macro, CommandHandler handler) {
    r.add(defineCommand(texts, global, {}, std::move(keys), L::safe, macro, std::move(handler)));
  };
  view({"commandPalette.show", "Show Command Palette", "Open the searchable command palette for all registered commands.",
        "View"},
       globalKeys("ctrl+shift+k", "shift+meta+k"), false, onLayout(&AppLayoutController::showCommandPalette));
  view({"quickOpen.show", "Quick Open", "Open the quick switcher for searchable workspace targets.", "View"},
       globalKeys("ctrl+k", "meta+k"), false, onLayout(&AppLayoutController::showQuickOpen));
  // Close has a key while cancel, further down, has none; both run closeModal, so escape is not
  // bound twice in the same modal.
  r.add(defineCommand({"modal.close", "Close Modal", "Close the active modal overlay such as Command Palette or Quick Open.",
                       "Modal"},
                      {S::modal}, kModals, modalKeys("escape"), L::safe, false, closeModal));
  r.add(defineCommand({"modal.confirm", "Confirm Modal Action", "Confirm the primary action in the active modal overlay.",
                       "Modal"},
                      {S::modal}, kModals, modalKeys("enter"), L::safe, false, confirmModal));
  r.add(defineCommand({"modal.cancel", "Cancel Modal Action", "Cancel the active modal action.", "Modal"}, {S::modal},
                      kModals, {}, L::safe, false, closeModal));
  // This command is also the one that the keyboard listener lets through from inside a text field,
  // where it is recognised by its id. Renaming the id here means changing it there too.
  r.add(defineCommand({"search.focus", "Focus Search", "Focus the primary search field for the active workspace.",
                       "Workspace"},
                      {S::global, S::activeWorkspace},
                      {QStringLiteral("workspace.media"), QStringLiteral("workspace.scripture"),
                       QStringLiteral("workspace.settings")},
                      globalKeys("ctrl+f", "meta+f"), L::safe, true, focusSearch));
  view({"layout.toggleSideBar", "Toggle Side Bar", "Show or hide the main left side bar.", "View"},
       globalKeys("ctrl+alt+s", "ctrl+meta+s"), true, onLayout(&AppLayoutController::toggleSideBar));
  view({"layout.togglePanel", "Toggle Panel", "Show or hide the lower utility panel.", "View"},
       globalKeys("ctrl+j", "meta+j"), true, onLayout(&AppLayoutController::togglePanel));
  view({"layout.toggleInspector", "Toggle Right Inspector", "Show or hide the right inspector panel.", "View"},
       globalKeys("ctrl+backslash", "meta+backslash"), true, toggleInspector);
  view({"layout.focusPanel", "Focus Panel", "Reveal the lower panel for panel-based work.", "View"}, {}, true,
       onLayout(&AppLayoutController::setPanelVisible));
  view({"layout.focusSideBar", "Focus Side Bar", "Reveal the left side bar for navigation.", "View"}, {}, true,
       alwaysExecuted([](ProviderContainer& c) {
         // The bar is made visible before the panel is asked to take the focus. The answer is not
         // used, so a refusal records nothing, unlike the workspace and inspector commands.
         layout(c).setSideBarVisible();
         panels(c).requestFocus(kLeftSidebar);
       }));
  r.add(defineCommand({"layout.focusWorkspace", "Focus Workspace", "Focus the center workspace panel.", "View"},
                      {S::global, S::focusedPanel}, {kLeftSidebar, kCenterWorkspace, kRightInspector}, {}, L::safe, true,
                      alwaysExecuted([](ProviderContainer& c) { focusOrRecord(c, kCenterWorkspace); })));
  view({"layout.focusInspector", "Focus Right Inspector", "Reveal and focus the right inspector panel.", "View"}, {}, true,
       alwaysExecuted([](ProviderContainer& c) {
         layout(c).setRightBarVisible();
         focusOrRecord(c, kRightInspector);
       }));
}

void addNavigation(ModuleRegistry& r) {
  // The step is a plain function pointer, so the lambdas passed below cannot capture anything and
  // must take all they need from the container.
  const auto go = [&](CommandTexts texts, QList<ShortcutBinding> keys, bool macro, void (*step)(ProviderContainer&)) {
    r.add(defineCommand(texts, {S::global}, {}, std::move(keys), L::safe, macro, alwaysExecuted(step)));
  };
  go({"activity.switchTivro", "Open Show", "Switch to the main Show workspace.", "Workspace"}, globalKeys("ctrl+1", "meta+1"),
     true, [](ProviderContainer& c) { navigation(c).openTivro(); });
  go({"activity.switchScripture", "Open Scripture", "Switch to the Scripture workspace.", "Workspace"},
     globalKeys("ctrl+2", "meta+2"), true, [](ProviderContainer& c) { navigation(c).openScripture(); });
  go({"activity.switchMedia", "Open Media", "Switch to the Media workspace.", "Workspace"}, globalKeys("ctrl+3", "meta+3"),
     true, [](ProviderContainer& c) { navigation(c).openMedia(); });
  go({"activity.switchSettings", "Open Settings", "Switch to the settings workspace.", "Workspace"}, {}, true,
     [](ProviderContainer& c) { navigation(c).openSettings(); });
  go({"activity.switchAccount", "Open Account", "Switch to account and workspace details.", "Workspace"}, {}, true,
     [](ProviderContainer& c) { navigation(c).openAccount(); });
  go({"workspace.next", "Next Workspace", "Move to the next workspace tab.", "Workspace"},
     globalKeys("ctrl+pagedown", "ctrl+pagedown"), false, [](ProviderContainer& c) { cycleWorkspace(c, 1); });
  // Three steps forward in a cycle of four equal one step back, which keeps the index in
  // cycleWorkspace from going negative.
  go({"workspace.previous", "Previous Workspace", "Move to the previous workspace tab.", "Workspace"},
     globalKeys("ctrl+pageup", "ctrl+pageup"), false, [](ProviderContainer& c) { cycleWorkspace(c, 3); });
  r.add(defineCommand({"settings.openKeyboardShortcutsPage", "Open Keyboard Shortcuts Page",
                       "Open Settings > Keyboard Shortcuts and focus a command when provided.", "Settings"},
                      {S::global}, {}, {}, L::safe, false, openKeyboardShortcutsPage));
  go({"settings.toggleKeyboardShortcutsPage", "Toggle Keyboard Shortcuts Page",
      "Open the Keyboard Shortcuts settings page, or leave it when already active.", "Settings"},
     globalKeys("ctrl+alt+k", "alt+meta+k"), false, toggleKeyboardShortcutsPage);
}

void addWindowAndView(ModuleRegistry& r) {
  r.add(defineCommand({"window.toggleFullScreen", "Toggle Full Screen", "Toggle full-screen mode for the main operator window.",
                       "Window"},
                      {S::global}, {}, globalKeys("f11", "f11"), L::safe, true, toggleFullScreen));
  // The booth look is kept per computer.
  r.add(defineCommand({"view.toggleBoothMode", "Toggle Booth Mode",
                       "Switch the high-contrast Booth appearance on or off for this computer.", "View"},
                      {S::global}, {}, globalKeys("ctrl+alt+b", "alt+meta+b"), L::safe, true, toggleBoothMode));
}

}  // namespace palette_commands

void CommandPaletteModule::registerCommands(ModuleRegistry& registry) const {
  palette_commands::addPaletteAndLayout(registry);
  palette_commands::addNavigation(registry);
  // The parts are run in the order they were given, and each pointer is used directly, so the list
  // must not hold a null one.
  for (const std::shared_ptr<const TivroModule>& part : featureParts_) part->registerCommands(registry);
  palette_commands::addWindowAndView(registry);
}

}  // namespace tivro
