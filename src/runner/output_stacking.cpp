#include "runner/output_stacking.h"

#include <QApplication>
#include <QWindow>

#include "runner/main_window.h"

namespace tivro::runner {
namespace {

// An output window's own flags, kept while it stands on the main window's display.
constexpr char kOwnFlags[] = "tivroOutputFlags";

// The flags an output has on the main window's display: an ordinary window the window manager
// switches to and from, neither kept on top nor a tool window (the toolkit makes a tool window
// transient for the whole program, which a window manager keeps above its other windows). It
// still takes no keyboard: the keys stay with the controls.
Qt::WindowFlags besideTheControls(Qt::WindowFlags own) {
  return (own & ~(Qt::WindowType_Mask | Qt::WindowStaysOnTopHint)) | Qt::Window;
}

// Shown again: the window manager reads a window's type and what it stands above when it is mapped.
void setFlagsShown(QWindow& window, Qt::WindowFlags flags) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->windowHandle() != &window) continue;
    widget->hide();
    setWindowFlagsLive(widget, flags);
    widget->show();
    return;
  }
  window.hide();
  window.setFlags(flags);
  window.show();
}

}  // namespace

OutputStacking::OutputStacking(QWidget* mainWindow) : QObject(mainWindow), mainWindow_(mainWindow) {}

void OutputStacking::bringControlsForward() {
  if (!mainWindow_ || !mainWindow_->isVisible()) return;
  mainWindow_->raise();
  if (!mainWindow_->isActiveWindow()) mainWindow_->activateWindow();
}

bool OutputStacking::passKeyToControls(QObject* receiver, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  auto* window = receiver->isWindowType() ? static_cast<QWindow*>(receiver) : nullptr;
  QWindow* main = mainWindow_ ? mainWindow_->windowHandle() : nullptr;
  if (!window || !main || window == main || !isOutputWindow(*window)) return false;
  // An output never wants the keyboard: one the window manager gave it anyway brings the
  // controls forward and goes on to them.
  if (type == QEvent::KeyPress) bringControlsForward();
  QCoreApplication::sendEvent(main, event);
  return true;
}

bool OutputStacking::isOutputWindow(const QWindow& window) {
  if (!window.isTopLevel()) return false;
  if (window.property(kOwnFlags).isValid()) return true;
  const Qt::WindowFlags flags = window.flags();
  return (flags & Qt::WindowType_Mask) == Qt::Tool && flags.testFlag(Qt::WindowTransparentForInput) &&
         flags.testFlag(Qt::WindowStaysOnTopHint);
}

void OutputStacking::schedule() {
  if (std::exchange(scheduled_, true)) return;
  QMetaObject::invokeMethod(this, [this] {
    scheduled_ = false;
    apply();
  }, Qt::QueuedConnection);
}

void OutputStacking::apply() {
  QWindow* main = mainWindow_ ? mainWindow_->windowHandle() : nullptr;
  if (!main || !main->isVisible()) return;
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    if (window == main || !window->isVisible() || !isOutputWindow(*window)) continue;
    if (!window->property(kOwnFlags).isValid()) window->setProperty(kOwnFlags, int(window->flags()));
    const Qt::WindowFlags own(window->property(kOwnFlags).toInt());
    const Qt::WindowFlags wanted = window->screen() == main->screen() ? besideTheControls(own) : own;
    if (window->flags() == wanted) continue;
    setFlagsShown(*window, wanted);
    // An output that comes onto the controls' display opens behind them.
    if (wanted != own) bringControlsForward();
  }
}

}  // namespace tivro::runner
