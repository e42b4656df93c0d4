#pragma once
// The native plug-ins registered on every engine instance of the process, in one fixed order:
// the main window's and every further window's.
#include "platform/channel/plugin_registrar.h"

#include <QString>
#include <functional>
#include <vector>

namespace tivro::runner {

// Takes the engine's registrar for the plug-in; the registrar owns what the plug-in creates.
using PluginRegistrationFunction = void (*)(PluginRegistrar* registrar);

struct PluginEntry {
  const char* registrationName;
  PluginRegistrationFunction registerWithRegistrar;
};

// The thirteen plug-ins in registration order.
const std::vector<PluginEntry>& pluginTable();

// For each plug-in in order: the engine's registrar under its name, passed to its
// registration function. A plug-in the engine gives no registrar for is skipped.
using RegistrarForName = std::function<PluginRegistrar*(const QString& registrationName)>;
void registerPlugins(const RegistrarForName& registrarFor, const std::vector<PluginEntry>& table = pluginTable());

}  // namespace tivro::runner
