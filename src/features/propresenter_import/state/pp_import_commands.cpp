/*
 * Registers one command that opens the data settings page, hides the overlay and, unless the
 * controller is busy, awaits the file picker and the scan behind it.
 */
#include "features/propresenter_import/state/pp_import_commands.h"

#include "features/propresenter_import/state/pp_import_controller.h"
#include "shared/services/commands/command_builder.h"
#include "state/app_layout/app_layout_controller.h"
#include "state/app_layout/app_navigation_actions.h"

namespace tivro {
namespace {

QCoro::Task<CommandExecutionResult> importProPresenter(ProviderContainer& c, CommandInvocation) {
  c.read(appNavigationProvider)->openSettings(SettingsSection::data);
  c.read(appLayoutProvider.controller()).hideOverlay();
  auto& importer = c.read(ppImportControllerProvider.controller());
  if (importer.isBusy()) co_return CommandExecutionResult::blocked(QStringLiteral("A ProPresenter import is already running."));
  // False asks for a file, not a folder. A dismissed picker or a failed scan still counts as
  // executed, as a scan's outcome is kept in the controller's state.
  co_await pickPpSource(importer, false);
  co_return CommandExecutionResult::executed();
}

}  // namespace

void PpImportCommandsModule::registerCommands(ModuleRegistry& r) const {
  r.add(defineCommand({"import.propresenter", "Import from ProPresenter\u2026",
                       "Import songs, presentations and playlists from ProPresenter.", "Import"},
                      {ShortcutScope::global}, {}, {}, CommandSafetyLevel::safe, false, importProPresenter));
}

}  // namespace tivro
