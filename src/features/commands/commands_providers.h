#pragma once
// The command registry of the main window and the service that runs its commands.
//
//   commandContributionsProvider  what the features add, each from its own library; the program
//                                 binds it (features/shell/builtin_commands.h). Unbound, the
//                                 registry holds only its own commands
//   moduleRegistryProvider        the registry, filled once: the command palette module (the
//                                 built-in commands), then the further modules (audio)
//   commandsServiceProvider       looks commands up by id and executes them (command_model.h)
//   activeCommandContextProvider  the workspace, focused panel and open modal right now; every
//                                 caller of execute passes the value read at the moment of the request
#include "shared/services/commands/command_model.h"
#include "shared/services/focus/panel_focus.h"
#include "state/app_layout/app_layout_controller.h"
#include "state/settings/settings_section.h"

#include <memory>
#include <vector>

namespace tivro {

struct CommandContributions {
  std::vector<std::shared_ptr<const TivroModule>> builtInParts{};  // in the built-in table's order
  std::vector<std::shared_ptr<const TivroModule>> modules{};       // after the built-in commands
};

extern const Provider<std::shared_ptr<const CommandContributions>> commandContributionsProvider;

std::shared_ptr<const ModuleRegistry> makeModuleRegistry(const CommandContributions& contributions);

extern const Provider<std::shared_ptr<const ModuleRegistry>> moduleRegistryProvider;

extern const Provider<std::shared_ptr<const CommandsService>> commandsServiceProvider;

// "workspace.tivro" for the show, "workspace.media" for media and audio, "workspace.settings"
// for settings and the account. With no panel focused, the shortcuts page counts as focused.
// Any overlay but the palette and quick open is the modal "modal.overlay".
CommandContextSnapshot commandContextFor(ActivityId activity, OverlayType overlay, SettingsSection section,
                                         const std::optional<QString>& focusedPanelId, bool otherOverlayOpen = false);

extern const Provider<CommandContextSnapshot> activeCommandContextProvider;

}  // namespace tivro
