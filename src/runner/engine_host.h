#pragma once
// One engine instance as the runner hosts it: the messenger pair between the application and
// the platform side, the root view the application builds its screens in, and a registrar
// per plug-in. Plug-ins are released, newest first, before the messengers and the view go.
#include "platform/channel/binary_messenger.h"
#include "platform/channel/plugin_registrar.h"

#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

class QWidget;

namespace tivro::runner {

// Thread affinity: UI thread only.
class EngineHost {
 public:
  explicit EngineHost(QStringList arguments);
  ~EngineHost();
  EngineHost(const EngineHost&) = delete;
  EngineHost& operator=(const EngineHost&) = delete;

  BinaryMessenger& platformMessenger() const { return *platform_; }
  BinaryMessenger& appMessenger() const { return *app_; }
  QWidget* rootView() const { return rootView_; }
  const QStringList& arguments() const { return arguments_; }

  // The registrar of a plug-in, created on first use.
  PluginRegistrar* registrarFor(const QString& pluginName);

 private:
  QStringList arguments_;
  std::unique_ptr<BinaryMessenger> app_;
  std::unique_ptr<BinaryMessenger> platform_;
  QPointer<QWidget> rootView_;
  std::vector<std::unique_ptr<PluginRegistrar>> registrars_;
};

}  // namespace tivro::runner
