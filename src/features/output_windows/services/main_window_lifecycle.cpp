/*
 * Holds back a close of the main window with a Qt event filter, tells a listener instead, and asks
 * an exit hook before it lets the application quit.
 */
#include "features/output_windows/services/main_window_lifecycle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace tivro {

MainWindowLifecycle::~MainWindowLifecycle() = default;

QtMainWindowLifecycle::QtMainWindowLifecycle(QWidget* window) : window_(window) {
  if (window) window->installEventFilter(this);
}

QtMainWindowLifecycle::~QtMainWindowLifecycle() {
  if (window_) window_->removeEventFilter(this);
}

bool QtMainWindowLifecycle::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Close && preventClose_) {
    event->ignore();
    if (closeListener_) closeListener_();
    return true;
  }
  return false;
}

void QtMainWindowLifecycle::destroyWindow() {
  // Cleared first, because close() sends a Close event through eventFilter(), which would
  // otherwise swallow it.
  preventClose_ = false;
  if (window_) window_->close();
}

QCoro::Task<> QtMainWindowLifecycle::requestExit() {
  // The hook may wait long enough for this object to be destroyed meanwhile; the guarded pointer
  // is then null and the quit is dropped.
  QPointer<QtMainWindowLifecycle> self = this;
  if (ExitHook hook = exitHook_) {
    QCoro::Task<AppExitResponse> asked = hook();
    const AppExitResponse response = co_await std::move(asked);
    if (response == AppExitResponse::cancel || !self) co_return;
  }
  QCoreApplication::quit();
}

const Provider<std::shared_ptr<MainWindowLifecycle>> mainWindowLifecycleProvider(
    [](Ref&) { return std::shared_ptr<MainWindowLifecycle>(); }, {.name = "mainWindowLifecycle"});

}  // namespace tivro
