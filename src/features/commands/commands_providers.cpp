#include "features/commands/commands_providers.h"

#include "shared/services/focus/modal_actions.h"

namespace tivro {

const Provider<std::shared_ptr<const ModuleRegistry>> moduleRegistryProvider(
    [](Ref&) { return makeDefaultModuleRegistry(); }, {.name = "moduleRegistry"});

const Provider<std::shared_ptr<const CommandsService>> commandsServiceProvider(
    [](Ref& ref) { return std::make_shared<const CommandsService>(ref.watch(moduleRegistryProvider)->commands()); },
    {.name = "commandsService"});

const Provider<CommandContextSnapshot> activeCommandContextProvider(
    [](Ref& ref) {
      return commandContextFor(ref.watch(appLayoutProvider.select(&AppLayoutState::selectedActivity)),
                               ref.watch(appLayoutProvider.select(&AppLayoutState::overlay)),
                               ref.watch(settingsSectionProvider), ref.watch(shortcutContextControllerProvider),
                               ref.watch(openOverlayControllerProvider));
    },
    {.name = "activeCommandContext"});

}  // namespace tivro
