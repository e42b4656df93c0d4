#pragma once
// What one window of the program runs in: its own messenger (an application end and a platform
// end), the registrars of the plug-ins registered on it, its root view, its window arguments and
// the slot for its own state container. Engine instances share nothing with each other; windows
// talk only through the window manager's encoded method calls.
#include "platform/channel/binary_messenger.h"
#include "platform/channel/method_channel.h"
#include "platform/channel/plugin_registrar.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>
#include <utility>
#include <vector>

class QWidget;

namespace tivro {

class ProviderContainer;
class WindowController;
class WindowManager;

// Answers a call another window made to this one; runs in this window's engine.
using WindowMethodHandler = std::function<QCoro::Task<MethodResult>(MethodCall call)>;

// Thread affinity: the UI thread.
class EngineInstance : public QObject {
  Q_OBJECT

 public:
  // `windowArgumentsText` is the JSON text the window was created with (blank for the main
  // window). `rootView` becomes the engine's: it is destroyed with the engine.
  explicit EngineInstance(QString windowId, QString windowArgumentsText = {}, QWidget* rootView = nullptr);
  // Tears down in dependency order: the application's views and state, then the plug-ins, then
  // the messengers.
  ~EngineInstance() override;

  const QString& windowId() const { return windowId_; }
  const QString& windowArgumentsText() const { return windowArgumentsText_; }
  // The arguments as an object: empty when the text is blank, not JSON, or not an object.
  const nlohmann::ordered_json& windowArguments() const { return windowArguments_; }

  // The application's end of the messenger.
  BinaryMessenger& appMessenger() const { return *appMessenger_; }
  // The end the runner's channels and the plug-ins use; what registrars hand out.
  BinaryMessenger& platformMessenger() const { return *platformMessenger_; }

  // The registrar for a plug-in's registration name, created on first request.
  PluginRegistrar& registrarForPlugin(const QString& pluginName);

  QWidget* rootView() const;
  // The top-level window holding the root view.
  QWidget* window() const;
  // Takes ownership of `view`; the previous root view, if any, is destroyed.
  void setRootView(QWidget* view);

  ProviderContainer* providerContainer() const { return providerContainer_.get(); }
  void setProviderContainer(std::shared_ptr<ProviderContainer> container);

  // Set when the engine belongs to a window manager.
  WindowManager* windowManager() const;
  // This window's own controller, from which its code calls other windows.
  WindowController windowController() const;
  // Installs the handler for calls from other windows; null removes it.
  void setWindowMethodHandler(WindowMethodHandler handler);

  // The channel, on every engine's messenger, that carries calls from other windows.
  static const QString& windowChannelName();

 signals:
  // The root view was destroyed by someone else (a closed window that deletes itself).
  void rootViewDestroyed();
  // Emitted first thing in the destructor, while everything still exists.
  void aboutToBeDestroyed();

 private:
  friend class WindowManager;

  QString windowId_;
  QString windowArgumentsText_;
  nlohmann::ordered_json windowArguments_;
  std::unique_ptr<BinaryMessenger> appMessenger_;
  std::unique_ptr<BinaryMessenger> platformMessenger_;
  std::vector<std::pair<QString, std::unique_ptr<PluginRegistrar>>> registrars_;
  QPointer<QWidget> rootView_;
  QMetaObject::Connection rootViewWatch_;
  std::shared_ptr<ProviderContainer> providerContainer_;
  std::unique_ptr<MethodChannel> windowChannel_;
  QPointer<WindowManager> windowManager_;
};

}  // namespace tivro
