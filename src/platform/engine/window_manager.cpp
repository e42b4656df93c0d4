/*
 * Creates and closes further windows and carries method calls between them. A WindowController
 * holds two ids and a guarded pointer to the calling engine, and looks up the manager and the
 * target on each use. WindowManager owns the engines of the windows it creates, but only points to
 * the main one. Its invokeMethod files a PendingCall under the target's id, sends the encoded call
 * through the target's platform messenger and awaits the reply. If the target's engine is torn
 * down first, failPendingCalls completes the same call without an answer.
 */
#include "platform/engine/window_manager.h"

#include "platform/channel/async_reply.h"

#include <QDebug>
#include <QWidget>

namespace tivro {

namespace {

MethodResult windowNotFound(const QString& windowId) {
  return MethodResult::failure(QStringLiteral("window_not_found"), QStringLiteral("No window with id %1.").arg(windowId));
}

}  // namespace

// ---- WindowController

WindowController::WindowController(EngineInstance* caller, QString callerId, QString windowId)
    : caller_(caller), callerId_(std::move(callerId)), windowId_(std::move(windowId)) {}

WindowManager* WindowController::manager() const { return caller_ ? caller_->windowManager() : nullptr; }

// A window's own controller resolves to its engine directly, so arguments() and setMethodHandler()
// work before the engine joins a manager. Any other id needs the manager.
EngineInstance* WindowController::target() const {
  if (caller_ && windowId_ == callerId_) return caller_;
  WindowManager* windows = manager();
  return windows ? windows->engine(windowId_) : nullptr;
}

// Asks the manager even for the window's own id, so this is false for an engine that has not
// joined one, although target() would find it.
bool WindowController::exists() const {
  WindowManager* windows = manager();
  return windows && windows->engine(windowId_);
}

QString WindowController::arguments() const {
  EngineInstance* engine = target();
  return engine ? engine->windowArgumentsText() : QString();
}

QCoro::Task<MethodResult> WindowController::invokeMethod(QString method, EncodableValue arguments) const {
  QPointer<WindowManager> windows = manager();
  if (!windows) co_return windowNotFound(windowId_);
  // The ids are passed by value and no member is read after the wait, so the answer does not
  // depend on this controller still existing.
  co_return co_await windows->invokeMethod(callerId_, windowId_, std::move(method), std::move(arguments));
}

void WindowController::setMethodHandler(WindowMethodHandler handler) const {
  if (callerId_ != windowId_) {
    qWarning().noquote() << "window" << callerId_ << "may not install the call handler of window" << windowId_;
    return;
  }
  if (EngineInstance* engine = target()) engine->setWindowMethodHandler(std::move(handler));
}

bool WindowController::close() const {
  WindowManager* windows = manager();
  return windows && windows->closeWindow(windowId_);
}

std::optional<WindowController> WindowController::createWindow(const WindowConfiguration& configuration) const {
  WindowManager* windows = manager();
  if (!windows) return std::nullopt;
  // The new controller acts for the calling window: if window 1 uses its controller of window 2 to
  // create window 3, the result calls 3 on behalf of 1.
  return windows->createWindow(configuration, callerId_);
}

std::optional<QStringList> WindowController::allWindowIds() const {
  WindowManager* windows = manager();
  if (!windows) return std::nullopt;
  return windows->windowIds();
}

bool WindowController::operator==(const WindowController& other) const {
  return caller_ == other.caller_ && callerId_ == other.callerId_ && windowId_ == other.windowId_;
}

// ---- WindowManager

// One call waiting for its window's answer; `reply` holds the answer bytes, or none when the
// window went first. Both completions are queued to `context` (the caller's end), so the first
// one sent wins, and neither reaches a caller that is gone.
struct WindowManager::PendingCall {
  AsyncReply<std::optional<QByteArray>> reply;
  QPointer<QObject> context;
};

WindowManager::WindowManager(WindowFactory factory, QObject* parent) : QObject(parent), factory_(std::move(factory)) {}

WindowManager::~WindowManager() {
  // Each engine leaves the list before it is destroyed, so a lookup made during its teardown does
  // not find it. The newest window goes first.
  while (!windows_.empty()) {
    std::unique_ptr<EngineInstance> engine = std::move(windows_.back());
    windows_.pop_back();
    engine.reset();
  }
}

const QString& WindowManager::mainWindowId() {
  static const QString id = QStringLiteral("0");
  return id;
}

bool WindowManager::attachMainEngine(EngineInstance& engine) {
  if (engine.windowId() != mainWindowId() || mainEngine_) {
    qWarning().noquote() << "the main engine must have id" << mainWindowId() << "and be attached once";
    return false;
  }
  mainEngine_ = &engine;
  engine.windowManager_ = this;
  watchEngine(engine);
  return true;
}

void WindowManager::watchEngine(EngineInstance& engine) {
  const QString id = engine.windowId();
  // Queued before anything the teardown answers, so a call left unanswered fails as closed.
  connect(&engine, &EngineInstance::aboutToBeDestroyed, this, [this, id] { failPendingCalls(id); });
  if (id != mainWindowId()) {
    connect(&engine, &EngineInstance::rootViewDestroyed, this, [this, id] { closeWindow(id); });
  }
}

std::optional<WindowController> WindowManager::createWindow(const WindowConfiguration& configuration,
                                                            const QString& fromWindowId) {
  // The number is used up even if the factory fails: after a failed 1 the next window is 2.
  // Counting starts at 1 because 0 is the main window.
  const QString id = QString::number(nextWindowNumber_++);
  std::unique_ptr<EngineInstance> engine = factory_ ? factory_(id, configuration) : nullptr;
  if (!engine) return std::nullopt;
  // Lookups compare the engine's own id while the returned controller carries this one, so a
  // mismatch would leave a controller that cannot find its window. The rejected engine is
  // destroyed on return.
  if (engine->windowId() != id) {
    qWarning().noquote() << "window factory made an engine with id" << engine->windowId() << "instead of" << id;
    return std::nullopt;
  }
  engine->windowManager_ = this;
  watchEngine(*engine);
  EngineInstance& created = *engine;
  windows_.push_back(std::move(engine));
  if (QWidget* window = created.window(); window && !configuration.hiddenAtLaunch) window->show();
  emit windowCreated(id);
  return controller(id, fromWindowId);
}

QStringList WindowManager::windowIds() const {
  QStringList ids;
  if (mainEngine_) ids << mainWindowId();
  for (const auto& engine : windows_) ids << engine->windowId();
  return ids;
}

EngineInstance* WindowManager::engine(const QString& windowId) const {
  if (mainEngine_ && windowId == mainWindowId()) return mainEngine_;
  for (const auto& engine : windows_) {
    if (engine->windowId() == windowId) return engine.get();
  }
  return nullptr;
}

// An unknown fromWindowId gives a controller without a caller; it finds no manager, so its calls
// answer window_not_found.
WindowController WindowManager::controller(const QString& windowId, const QString& fromWindowId) const {
  return WindowController(engine(fromWindowId), fromWindowId, windowId);
}

bool WindowManager::closeWindow(const QString& windowId) {
  const auto it = std::find_if(windows_.begin(), windows_.end(),
                               [&](const auto& engine) { return engine->windowId() == windowId; });
  if (it == windows_.end()) return false;
  // Taken out of the list before hiding, so code that runs in response already sees the window as
  // gone and a second close returns false. Released first because erasing the owning pointer would
  // destroy the engine here.
  EngineInstance* engine = it->release();
  windows_.erase(it);
  if (QWidget* window = engine->window()) window->hide();
  // Later: the code that asked for the close may be running inside this engine.
  engine->deleteLater();
  emit windowClosed(windowId);
  return true;
}

void WindowManager::failPendingCalls(const QString& windowId) {
  // Taking the list empties the entry, so a call is failed from here at most once. The queued
  // lambda shares ownership of the call until it has run.
  const std::vector<std::weak_ptr<PendingCall>> calls = pendingCalls_.take(windowId);
  for (const auto& weak : calls) {
    const auto call = weak.lock();
    if (!call || !call->context) continue;
    QMetaObject::invokeMethod(
        call->context.data(), [call] { call->reply.complete(std::nullopt); }, Qt::QueuedConnection);
  }
}

QCoro::Task<MethodResult> WindowManager::invokeMethod(QString fromWindowId, QString toWindowId, QString method,
                                                      EncodableValue arguments) {
  EngineInstance* target = engine(toWindowId);
  if (!target) co_return windowNotFound(toWindowId);
  EngineInstance* caller = engine(fromWindowId);

  auto call = std::make_shared<PendingCall>();
  call->context = caller ? static_cast<QObject*>(&caller->appMessenger()) : static_cast<QObject*>(this);
  // Filed before sending, so a teardown of the target from here on finds the call. Answered calls
  // leave expired entries behind, which are swept here to keep the list from growing with each
  // call.
  auto& waiting = pendingCalls_[toWindowId];
  std::erase_if(waiting, [](const auto& weak) { return weak.expired(); });
  waiting.push_back(call);

  // Encoded here; the target decodes its own copy.
  target->platformMessenger().send(
      EngineInstance::windowChannelName(),
      StandardMethodCodec::encodeMethodCall({std::move(method), std::move(arguments)}),
      [call](const QByteArray& bytes) { call->reply.complete(bytes); }, call->context);

  const std::optional<QByteArray> bytes = co_await call->reply;
  // No value means the window closed; an empty byte array is a real answer, which decodeResult
  // reads as not implemented. Testing for emptiness instead would mix up the two.
  if (!bytes) {
    co_return MethodResult::failure(QStringLiteral("window_closed"),
                                    QStringLiteral("Window %1 closed before it answered.").arg(toWindowId));
  }
  auto result = StandardMethodCodec::decodeResult(*bytes);
  if (!result) co_return MethodResult::failure(QStringLiteral("codec_error"), result.error());
  co_return std::move(result).value();
}

}  // namespace tivro

#include "moc_window_manager.cpp"
