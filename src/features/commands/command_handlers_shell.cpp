/*
 * Carries out the commands that change the window shell: overlays, side bars, panel focus, the
 * selected workspace, settings pages and the window itself. The handlers look up their controllers
 * through small helpers on each call, so nothing is cached between invocations. Visibility goes
 * through the layout controller and page changes mostly through the navigation actions. Focus goes
 * to the panel controller first, with the shortcut context as the fallback for the workspace and
 * the inspector.
 */
#include "features/commands/command_handlers.h"

#include "features/commands/commands_providers.h"
#include "state/app_layout/app_navigation_actions.h"
#include "platform/os/main_window_manager.h"
#include "shared/services/focus/modal_actions.h"
#include "shared/services/focus/workspace_search.h"
#include "state/settings/general_settings.h"

#include <array>

namespace tivro::builtin {
namespace {

const QString kLeftSidebar = QStringLiteral("panel.shell.leftSidebar");
const QString kCenterWorkspace = QStringLiteral("panel.shell.centerWorkspace");
const QString kRightInspector = QStringLiteral("panel.shell.rightInspector");

AppLayoutController& layout(ProviderContainer& c) { return c.read(appLayoutProvider.controller()); }
// Returned by value, so a caller's copy does not follow a later change of activity.
ActivityId selectedActivity(ProviderContainer& c) { return c.read(appLayoutProvider).selectedActivity; }
AppNavigationActions& navigation(ProviderContainer& c) { return *c.read(appNavigationProvider); }
PanelFocusController& panels(ProviderContainer& c) { return c.read(panelFocusControllerProvider.controller()); }

// The invocation's modal, else the one open now.
std::optional<QString> modalOf(ProviderContainer& c, const CommandInvocation& invocation) {
  std::optional<QString> id = invocation.context.modalId;
  if (!id) id = c.read(activeCommandContextProvider).modalId;
  // An empty id counts as no modal. The test comes after the fallback, so an invocation that
  // carries an empty id ends with none and does not pick up the modal open now.
  if (id && id->isEmpty()) return std::nullopt;
  return id;
}

const QString kNoModal = QStringLiteral("No modal is open.");

// Show, scripture, media, settings; any other activity counts as the show.
Handled cycleWorkspace(ProviderContainer& c, int step) {
  static constexpr std::array kCycle{ActivityId::tivro, ActivityId::scripture, ActivityId::media, ActivityId::settings};
  const ActivityId current = selectedActivity(c);
  // Position 0 is also the answer for an activity outside the cycle: from audio or account, the
  // next workspace is scripture and the previous one is settings.
  int position = 0;
  for (int i = 0; i < int(kCycle.size()); ++i) {
    if (kCycle[size_t(i)] == current) position = i;
  }
  // The remainder wraps the index past the end: settings is 3, and 3 + 1 gives 0, the show. The
  // step must not be negative, because C++ would then give a negative remainder and an index
  // outside the array.
  layout(c).selectActivity(kCycle[size_t((position + step) % int(kCycle.size()))]);
  co_return CommandExecutionResult::executed();
}

}  // namespace

Handled showCommandPalette(ProviderContainer& c, CommandInvocation) {
  layout(c).showCommandPalette();
  co_return CommandExecutionResult::executed();
}

Handled showQuickOpen(ProviderContainer& c, CommandInvocation) {
  layout(c).showQuickOpen();
  co_return CommandExecutionResult::executed();
}

Handled closeModal(ProviderContainer& c, CommandInvocation invocation) {
  const std::optional<QString> modal = modalOf(c, invocation);
  if (!modal) co_return CommandExecutionResult::blocked(kNoModal);
  // The modal gets the first chance to cancel itself. Only if no cancel action took the request is
  // the layout's overlay hidden, and the command counts as executed either way.
  if (!c.read(modalActionControllerProvider.controller()).cancel(*modal)) layout(c).hideOverlay();
  co_return CommandExecutionResult::executed();
}

Handled confirmModal(ProviderContainer& c, CommandInvocation invocation) {
  const std::optional<QString> modal = modalOf(c, invocation);
  if (!modal) co_return CommandExecutionResult::blocked(kNoModal);
  if (c.read(modalActionControllerProvider.controller()).confirm(*modal)) co_return CommandExecutionResult::executed();
  co_return CommandExecutionResult::blocked(QStringLiteral("No confirm action is available for this modal."));
}

Handled focusSearch(ProviderContainer& c, CommandInvocation) {
  // A false result means no search took the focus for this activity, so quick open serves as the
  // search instead.
  if (c.read(workspaceSearchControllerProvider.controller()).focusSearch(selectedActivity(c))) {
    co_return CommandExecutionResult::executed();
  }
  layout(c).showQuickOpen();
  co_return CommandExecutionResult::executed(QStringLiteral("Opened Quick Open because no workspace search is active."));
}

Handled toggleSideBar(ProviderContainer& c, CommandInvocation) {
  layout(c).toggleSideBar();
  co_return CommandExecutionResult::executed();
}

Handled togglePanel(ProviderContainer& c, CommandInvocation) {
  layout(c).togglePanel();
  co_return CommandExecutionResult::executed();
}

Handled toggleInspector(ProviderContainer& c, CommandInvocation) {
  // The activity is tested before anything is toggled, so a blocked call leaves the inspector's
  // visibility unchanged.
  const ActivityId activity = selectedActivity(c);
  if (activity != ActivityId::tivro && activity != ActivityId::scripture) {
    co_return CommandExecutionResult::blocked(QStringLiteral("The inspector is on Show and Scripture."));
  }
  layout(c).toggleRightBar();
  co_return CommandExecutionResult::executed();
}

Handled focusPanel(ProviderContainer& c, CommandInvocation) {
  // Makes the panel visible without toggling it, so repeating the command does not hide it again.
  // No focus request is made here.
  layout(c).setPanelVisible();
  co_return CommandExecutionResult::executed();
}

Handled focusSideBar(ProviderContainer& c, CommandInvocation) {
  // The side bar is shown before focus is requested, so the request is made for a panel that is
  // meant to be on screen.
  layout(c).setSideBarVisible();
  panels(c).requestFocus(kLeftSidebar);
  co_return CommandExecutionResult::executed();
}

Handled focusWorkspace(ProviderContainer& c, CommandInvocation) {
  // If the panel controller cannot give the focus, the workspace is still recorded as the focused
  // panel in the shortcut context, so that context names the panel the user asked for.
  if (!panels(c).requestFocus(kCenterWorkspace)) {
    c.read(shortcutContextControllerProvider.controller()).focusPanel(kCenterWorkspace);
  }
  co_return CommandExecutionResult::executed();
}

Handled focusInspector(ProviderContainer& c, CommandInvocation) {
  // Set to visible, not toggled: an inspector that is already open must stay open when the user
  // asks to focus it.
  layout(c).setRightBarVisible();
  if (!panels(c).requestFocus(kRightInspector)) {
    c.read(shortcutContextControllerProvider.controller()).focusPanel(kRightInspector);
  }
  co_return CommandExecutionResult::executed();
}

Handled switchToShow(ProviderContainer& c, CommandInvocation) {
  navigation(c).openTivro();
  co_return CommandExecutionResult::executed();
}

Handled switchToScripture(ProviderContainer& c, CommandInvocation) {
  navigation(c).openScripture();
  co_return CommandExecutionResult::executed();
}

Handled switchToMedia(ProviderContainer& c, CommandInvocation) {
  navigation(c).openMedia();
  co_return CommandExecutionResult::executed();
}

Handled switchToSettings(ProviderContainer& c, CommandInvocation) {
  navigation(c).openSettings();
  co_return CommandExecutionResult::executed();
}

Handled switchToAccount(ProviderContainer& c, CommandInvocation) {
  navigation(c).openAccount();
  co_return CommandExecutionResult::executed();
}

Handled nextWorkspace(ProviderContainer& c, CommandInvocation) { return cycleWorkspace(c, 1); }

// Three steps forward in a cycle of four is one step back: from scripture, (1 + 3) % 4 gives 0,
// the show. This keeps the step positive, as cycleWorkspace needs.
Handled previousWorkspace(ProviderContainer& c, CommandInvocation) { return cycleWorkspace(c, 3); }

Handled openKeyboardShortcutsPage(ProviderContainer& c, CommandInvocation invocation) {
  const auto& args = invocation.args;
  // The order of the tests matters: indexing a const JSON object with a key it lacks is undefined,
  // and reading a non-string as a string throws. Args of any other shape simply open the page
  // without a command to focus.
  if (args.is_object() && args.contains("commandId") && args["commandId"].is_string()) {
    const QString commandId = QString::fromStdString(args["commandId"].get<std::string>());
    // Set before navigating, so the id is in place when the page opens. A blank id is ignored and
    // leaves the earlier value alone; trimming is for the test only, and the id is stored as
    // given.
    if (!commandId.trimmed().isEmpty()) c.read(keyboardShortcutsFocusCommandIdProvider.controller()).setState(commandId);
  }
  navigation(c).openSettings(SettingsSection::keyboardShortcuts);
  layout(c).hideOverlay();
  co_return CommandExecutionResult::executed();
}

Handled toggleKeyboardShortcutsPage(ProviderContainer& c, CommandInvocation) {
  // Both conditions are needed, because the settings section can still be the shortcuts page while
  // another activity is selected. Toggling off leads to the show, not to the activity the user
  // came from.
  if (selectedActivity(c) == ActivityId::settings && c.read(settingsSectionProvider) == SettingsSection::keyboardShortcuts) {
    navigation(c).openTivro();
  } else {
    navigation(c).openSettings(SettingsSection::keyboardShortcuts);
  }
  co_return CommandExecutionResult::executed();
}

Handled toggleFullScreen(ProviderContainer& c, CommandInvocation) {
  const std::shared_ptr<MainWindowManager> window = c.read(mainWindowManagerProvider);
  if (!window) co_return CommandExecutionResult::executed();  // no main window to change
  // The window is asked for its present state, so the toggle also follows a change made outside
  // this command. The local shared pointer keeps the manager alive during the wait.
  const bool fullScreen = co_await window->isFullScreen();
  window->setFullScreen(!fullScreen);
  co_return CommandExecutionResult::executed();
}

Handled toggleBoothMode(ProviderContainer& c, CommandInvocation) {
  auto toggling = c.read(generalSettingsProvider.controller()).toggleBoothMode();
  // Awaited before reporting, so the executed result comes only after the settings controller's
  // toggle has finished.
  co_await std::move(toggling);
  co_return CommandExecutionResult::executed();
}

}  // namespace tivro::builtin
