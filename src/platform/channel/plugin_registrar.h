#pragma once
// What a plug-in gets when it is registered on an engine instance: the platform end of that
// engine's messenger and the view and window it runs in. The registrar owns the plug-ins handed
// to it and destroys them, newest first, with the engine instance.
#include "platform/channel/binary_messenger.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

class QWidget;

namespace tivro {

class Plugin {
 public:
  virtual ~Plugin() = default;
};

// Thread affinity: the UI thread.
class PluginRegistrar {
 public:
  PluginRegistrar(QString pluginName, BinaryMessenger& messenger, QWidget* view);
  ~PluginRegistrar();
  PluginRegistrar(const PluginRegistrar&) = delete;
  PluginRegistrar& operator=(const PluginRegistrar&) = delete;

  const QString& pluginName() const { return pluginName_; }
  BinaryMessenger& messenger() const { return messenger_; }
  // The engine's root view, and the top-level window that holds it; null once gone.
  QWidget* view() const;
  QWidget* window() const;

  void addPlugin(std::unique_ptr<Plugin> plugin);
  // Destroys the plug-ins now, newest first (the engine does this before its messengers go).
  void releasePlugins();

 private:
  friend class EngineInstance;
  void setView(QWidget* view);

  QString pluginName_;
  BinaryMessenger& messenger_;
  QPointer<QWidget> view_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
};

}  // namespace tivro
