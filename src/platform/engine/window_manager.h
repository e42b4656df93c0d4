#pragma once
// Further top-level windows, each its own engine instance made by the runner's factory from JSON
// window arguments, and method calls between windows. A call is encoded with the standard method
// codec where it is made and decoded in the receiving window, so windows never share a value.
#include "platform/channel/standard_method_codec.h"
#include "platform/engine/engine_instance.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace tivro {

struct WindowConfiguration {
  nlohmann::ordered_json arguments = nlohmann::ordered_json::object();
  bool hiddenAtLaunch = false;

  // The JSON text the new engine instance is given.
  QString argumentsText() const { return QString::fromStdString(arguments.dump()); }
};

// A handle on one window, held by the code of one window (the caller). Cheap to copy; once the
// window has closed, calls on it fail with "window_not_found".
class WindowController {
 public:
  WindowController() = default;

  const QString& windowId() const { return windowId_; }
  bool isNull() const { return windowId_.isEmpty(); }
  bool exists() const;
  // The JSON text the window was created with; empty for the main window and once it is gone.
  QString arguments() const;

  // Calls `method` on the window. Errors: "window_not_found" (no such window),
  // "window_closed" (it closed before answering), "codec_error" (an unreadable answer).
  QCoro::Task<MethodResult> invokeMethod(QString method, EncodableValue arguments = {}) const;
  // Only a window's own controller may install the handler of calls made to it.
  void setMethodHandler(WindowMethodHandler handler) const;
  bool close() const;

  // On behalf of the controller's own window: a further window, and the ids of all windows
  // (main window first). None when that window belongs to no window manager.
  std::optional<WindowController> createWindow(const WindowConfiguration& configuration) const;
  std::optional<QStringList> allWindowIds() const;

  bool operator==(const WindowController& other) const;

 private:
  friend class EngineInstance;
  friend class WindowManager;
  WindowController(EngineInstance* caller, QString callerId, QString windowId);
  // Looked up on use: a window's own controller may be taken before its engine joins a manager.
  WindowManager* manager() const;
  EngineInstance* target() const;

  QPointer<EngineInstance> caller_;
  QString callerId_;
  QString windowId_;
};

// Thread affinity: the UI thread.
class WindowManager : public QObject {
  Q_OBJECT

 public:
  // Makes the engine instance of a new window with the given id: its root view (the top-level
  // window), its plug-ins and what the application runs in it. Null when it cannot.
  using WindowFactory =
      std::function<std::unique_ptr<EngineInstance>(const QString& windowId, const WindowConfiguration& configuration)>;

  explicit WindowManager(WindowFactory factory, QObject* parent = nullptr);
  // Closes every further window at once.
  ~WindowManager() override;

  static const QString& mainWindowId();

  // The main window's engine, owned by the runner's main window; its id must be `mainWindowId()`.
  bool attachMainEngine(EngineInstance& engine);

  // Shown at once unless hidden at launch. Ids are never reused.
  std::optional<WindowController> createWindow(const WindowConfiguration& configuration, const QString& fromWindowId);
  // The main window first, then the others in the order they were created.
  QStringList windowIds() const;
  EngineInstance* engine(const QString& windowId) const;
  WindowController controller(const QString& windowId, const QString& fromWindowId) const;
  // Hides the window at once and destroys its engine on a later turn. The main window is
  // closed by the runner, not here.
  bool closeWindow(const QString& windowId);

  QCoro::Task<MethodResult> invokeMethod(QString fromWindowId, QString toWindowId, QString method,
                                         EncodableValue arguments);

 signals:
  void windowCreated(const QString& windowId);
  void windowClosed(const QString& windowId);

 private:
  struct PendingCall;
  void watchEngine(EngineInstance& engine);
  void failPendingCalls(const QString& windowId);

  WindowFactory factory_;
  QPointer<EngineInstance> mainEngine_;
  std::vector<std::unique_ptr<EngineInstance>> windows_;
  std::uint64_t nextWindowNumber_ = 1;
  QHash<QString, std::vector<std::weak_ptr<PendingCall>>> pendingCalls_;
};

}  // namespace tivro
