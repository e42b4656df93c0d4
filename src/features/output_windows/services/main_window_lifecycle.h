#pragma once
// What the output window coordinator needs of the main window and of the application's end:
// hold a close of the main window back and hear about it, destroy the window when ready, and
// be asked before the application exits.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

#include "platform/state/providers.h"

class QWidget;

namespace tivro {

enum class AppExitResponse { exit, cancel };

class MainWindowLifecycle {
 public:
  using CloseListener = std::function<void()>;
  using ExitHook = std::function<QCoro::Task<AppExitResponse>()>;

  virtual ~MainWindowLifecycle();
  // While close prevention is on, a close request reaches the listener instead of closing.
  virtual void setCloseListener(CloseListener listener) = 0;
  virtual void setPreventClose(bool prevent) = 0;
  // Closes the main window for good, whatever the prevention.
  virtual void destroyWindow() = 0;
  // Asked before the application exits; null removes it.
  virtual void setExitHook(ExitHook hook) = 0;
};

// The main window's top-level widget. requestExit() is the application's own way to quit: it
// asks the exit hook first and quits unless the hook cancels.
// Thread: UI thread only.
class QtMainWindowLifecycle final : public QObject, public MainWindowLifecycle {
 public:
  explicit QtMainWindowLifecycle(QWidget* window);
  ~QtMainWindowLifecycle() override;

  void setCloseListener(CloseListener listener) override { closeListener_ = std::move(listener); }
  void setPreventClose(bool prevent) override { preventClose_ = prevent; }
  void destroyWindow() override;
  void setExitHook(ExitHook hook) override { exitHook_ = std::move(hook); }

  QCoro::Task<> requestExit();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  CloseListener closeListener_;
  ExitHook exitHook_;
  bool preventClose_ = false;
};

// None until the main window's start-up puts its own in; the coordinator then skips these steps.
extern const Provider<std::shared_ptr<MainWindowLifecycle>> mainWindowLifecycleProvider;

}  // namespace tivro
