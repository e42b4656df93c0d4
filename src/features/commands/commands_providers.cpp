/*
 * Builds the command side of the window as a chain: contributions feed one registry, and its
 * command list feeds the service that executes commands. A separate provider gathers activity,
 * overlay, settings section and focus state into the context value those executions need.
 */
#include "features/commands/commands_providers.h"

#include "features/commands/command_palette_module.h"
#include "shared/services/focus/modal_actions.h"

namespace tivro {

const Provider<std::shared_ptr<const CommandContributions>> commandContributionsProvider(
    [](Ref&) { return std::make_shared<const CommandContributions>(); }, {.name = "commandContributions"});

std::shared_ptr<const ModuleRegistry> makeModuleRegistry(const CommandContributions& contributions) {
  auto registry = std::make_shared<ModuleRegistry>();
  // The palette module registers first, so the built-in commands precede those of the contributed
  // modules, which follow in list order.
  CommandPaletteModule(contributions.builtInParts).registerCommands(*registry);
  for (const std::shared_ptr<const TivroModule>& module : contributions.modules) module->registerCommands(*registry);
  return registry;
}

// Filled once: the registry is never rebuilt.
const Provider<std::shared_ptr<const ModuleRegistry>> moduleRegistryProvider(
    [](Ref& ref) { return makeModuleRegistry(*ref.read(commandContributionsProvider)); }, {.name = "moduleRegistry"});

const Provider<std::shared_ptr<const CommandsService>> commandsServiceProvider(
    [](Ref& ref) { return std::make_shared<const CommandsService>(ref.watch(moduleRegistryProvider)->commands()); },
    {.name = "commandsService"});

const Provider<CommandContextSnapshot> activeCommandContextProvider(
    [](Ref& ref) {
      // The layout is watched through two selected fields, since the context depends on no other
      // part of it. The remaining three inputs are watched whole.
      return commandContextFor(ref.watch(appLayoutProvider.select(&AppLayoutState::selectedActivity)),
                               ref.watch(appLayoutProvider.select(&AppLayoutState::overlay)),
                               ref.watch(settingsSectionProvider), ref.watch(shortcutContextControllerProvider),
                               ref.watch(openOverlayControllerProvider));
    },
    {.name = "activeCommandContext"});

}  // namespace tivro
