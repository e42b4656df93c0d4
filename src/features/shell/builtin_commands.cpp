/*
 * Gathers the feature libraries' command modules and the audio module into one shared set, which
 * feeds both the provider override and the default registry, so the two start from the same
 * commands.
 */
#include "features/shell/builtin_commands.h"

#include "features/media_library/state/media_commands.h"
#include "features/propresenter_import/state/pp_import_commands.h"
#include "features/scripture/actions/scripture_commands.h"
#include "features/shell_actions/show_commands.h"

namespace tivro {

std::shared_ptr<const CommandContributions> builtInCommandContributions() {
  // Built on the first call and then reused; concurrent first callers wait for that one
  // initialisation.
  static const auto contributions = std::make_shared<const CommandContributions>(CommandContributions{
      .builtInParts = {std::make_shared<ShowCommandsModule>(), std::make_shared<ScriptureCommandsModule>(),
                       std::make_shared<PpImportCommandsModule>(), std::make_shared<MediaCommandsModule>()},
      .modules = {std::make_shared<AudioModule>()}});
  return contributions;
}

Override builtInCommandsOverride() { return commandContributionsProvider.overrideWithValue(builtInCommandContributions()); }

// Each call runs makeModuleRegistry again, but over the same shared module instances.
std::shared_ptr<const ModuleRegistry> makeDefaultModuleRegistry() { return makeModuleRegistry(*builtInCommandContributions()); }

}  // namespace tivro
