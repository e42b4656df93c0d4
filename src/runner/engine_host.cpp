/*
 * Joins application and platform through a connected messenger pair and keeps one registrar per
 * plug-in name, each built on the platform messenger and the root view.
 */
#include "runner/engine_host.h"

#include <QWidget>

namespace tivro::runner {

EngineHost::EngineHost(QStringList arguments) : arguments_(std::move(arguments)), rootView_(new QWidget) {
  auto [app, platform] = BinaryMessenger::createPair();
  app_ = std::move(app);
  platform_ = std::move(platform);
}

EngineHost::~EngineHost() {
  while (!registrars_.empty()) registrars_.pop_back();
  // The guarded pointer is null if the view was already destroyed, for instance by a parent
  // widget, and deleting null does nothing.
  delete rootView_.data();
}

PluginRegistrar* EngineHost::registrarFor(const QString& pluginName) {
  for (const auto& registrar : registrars_) {
    if (registrar->pluginName() == pluginName) return registrar.get();
  }
  registrars_.push_back(std::make_unique<PluginRegistrar>(pluginName, *platform_, rootView_));
  return registrars_.back().get();
}

}  // namespace tivro::runner
