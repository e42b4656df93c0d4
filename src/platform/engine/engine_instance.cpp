/*
 * Builds, holds and takes apart what one window runs in. The constructor makes a pair of messenger
 * ends: registrars are built on the platform end, the window channel on the application end. The
 * root view can also be deleted from outside, so it is held by a QPointer and watched through one
 * connection, which setRootView and the destructor cut before they delete the view themselves.
 */
#include "platform/engine/engine_instance.h"

#include "platform/engine/window_manager.h"

#include <QWidget>

namespace tivro {

namespace {

// With exceptions off, text that is not JSON parses to a discarded value, for which is_object() is
// false. An array such as [1,2] fails the same test, and both give {}.
nlohmann::ordered_json windowArgumentsObject(const QString& text) {
  if (text.trimmed().isEmpty()) return nlohmann::ordered_json::object();
  auto parsed = nlohmann::ordered_json::parse(text.toStdString(), nullptr, /*allow_exceptions=*/false);
  return parsed.is_object() ? parsed : nlohmann::ordered_json::object();
}

}  // namespace

// The arguments are parsed from the member, since the parameter has been moved from by then; this
// needs windowArgumentsText_ declared before windowArguments_.
EngineInstance::EngineInstance(QString windowId, QString windowArgumentsText, QWidget* rootView)
    : windowId_(std::move(windowId)),
      windowArgumentsText_(std::move(windowArgumentsText)),
      windowArguments_(windowArgumentsObject(windowArgumentsText_)) {
  std::tie(appMessenger_, platformMessenger_) = BinaryMessenger::createPair();
  if (rootView) setRootView(rootView);
}

EngineInstance::~EngineInstance() {
  emit aboutToBeDestroyed();
  // The application first: its views and state may still hold channels on the messenger.
  windowChannel_.reset();
  disconnect(rootViewWatch_);
  delete rootView_.data();
  providerContainer_.reset();
  // Then the plug-ins, newest registration first.
  for (auto it = registrars_.rbegin(); it != registrars_.rend(); ++it) it->second->releasePlugins();
  registrars_.clear();
  appMessenger_.reset();
  platformMessenger_.reset();
}

// Registrars sit behind unique_ptr, so a returned reference stays valid while the list grows.
PluginRegistrar& EngineInstance::registrarForPlugin(const QString& pluginName) {
  for (auto& [name, registrar] : registrars_) {
    if (name == pluginName) return *registrar;
  }
  registrars_.emplace_back(pluginName, std::make_unique<PluginRegistrar>(pluginName, *platformMessenger_, rootView_));
  return *registrars_.back().second;
}

QWidget* EngineInstance::rootView() const { return rootView_.data(); }

QWidget* EngineInstance::window() const { return rootView_ ? rootView_->window() : nullptr; }

void EngineInstance::setRootView(QWidget* view) {
  if (view == rootView_) return;
  // Cut first, or replacing the view would emit rootViewDestroyed, which a window manager answers
  // by closing the window.
  disconnect(rootViewWatch_);
  delete rootView_.data();
  rootView_ = view;
  if (view) rootViewWatch_ = connect(view, &QObject::destroyed, this, &EngineInstance::rootViewDestroyed);
  for (auto& entry : registrars_) entry.second->setView(view);
}

void EngineInstance::setProviderContainer(std::shared_ptr<ProviderContainer> container) {
  providerContainer_ = std::move(container);
}

WindowManager* EngineInstance::windowManager() const { return windowManager_.data(); }

WindowController EngineInstance::windowController() const {
  return WindowController(const_cast<EngineInstance*>(this), windowId_, windowId_);
}

void EngineInstance::setWindowMethodHandler(WindowMethodHandler handler) {
  if (!windowChannel_) windowChannel_ = std::make_unique<MethodChannel>(*appMessenger_, windowChannelName());
  windowChannel_->setAsyncMethodCallHandler(std::move(handler));
}

const QString& EngineInstance::windowChannelName() {
  static const QString name = QStringLiteral("tivro/multi_window");
  return name;
}

}  // namespace tivro

#include "moc_engine_instance.cpp"
