/*
 * Holds the ordered list of plug-ins and walks it for one engine at a time. The caller supplies a
 * function that finds the engine's registrar by name, so the table itself holds no engine state
 * and serves every engine alike. Eleven of the thirteen entries share registerPlatformComponent;
 * the engine and video plug-ins bring their own functions.
 */
#include "runner/plugin_table.h"

#include "runner/standin_plugins.h"
#include "tivro_vovazovor_engine/tivro_vovazovor_engine_plugin.h"
#include "tivro_vovazovor_video/tivro_vovazovor_video_plugin.h"

namespace tivro::runner {

// Built once on first use and kept until the process ends, so the returned reference stays valid.
const std::vector<PluginEntry>& pluginTable() {
  static const std::vector<PluginEntry> table{
      {"WindowFrameKitPlugin", registerPlatformComponent},
      {"FileDropPlugin", registerPlatformComponent},
      {"MultiWindowPlugin", registerPlatformComponent},
      {"FileSelectorPlugin", registerPlatformComponent},
      {"SecureStoragePlugin", registerPlatformComponent},
      {"MediaLibrariesPlugin", registerPlatformComponent},
      {"VideoSurfacePlugin", registerPlatformComponent},
      {"DisplayPlugin", registerPlatformComponent},
      {"SqliteLibrariesPlugin", registerPlatformComponent},
      {"UrlLauncherPlugin", registerPlatformComponent},
      {"TivroVovazovorEnginePlugin", TivroVovazovorEnginePluginRegisterWithRegistrar},
      {"TivroVovazovorVideoPlugin", TivroVovazovorVideoPluginCApiRegisterWithRegistrar},
      {"WindowManagementPlugin", registerPlatformComponent},
  };
  return table;
}

void registerPlugins(const RegistrarForName& registrarFor, const std::vector<PluginEntry>& table) {
  for (const PluginEntry& entry : table) {
    // The name is the lookup key given to the engine, so changing a string in the table changes
    // which registrar is asked for.
    if (PluginRegistrar* registrar = registrarFor(QString::fromLatin1(entry.registrationName))) {
      entry.registerWithRegistrar(registrar);
    }
  }
}

}  // namespace tivro::runner
