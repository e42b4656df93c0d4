#include "app/launch/desktop_launch_window.h"

#include "platform/os/compositor.h"
#include "platform/os/window_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <stdexcept>

namespace tivro {

QtDesktopLaunchWindow::QtDesktopLaunchWindow(QWidget* window, std::shared_ptr<MainWindowPlacement> placement)
    : window_(window), placement_(std::move(placement)) {}

QCoro::Task<> QtDesktopLaunchWindow::setOpacity(double opacity) {
  if (window_) window_->setWindowOpacity(opacity);
  co_return;
}

QCoro::Task<> QtDesktopLaunchWindow::setMinSize() {
  WindowFrame* frame = window_ ? WindowFrame::of(window_) : nullptr;
  if (!frame) throw std::runtime_error("The window has no custom frame.");
  frame->setMinimumWindowSize(QSize(960, 640));
  co_return;
}

QCoro::Task<> QtDesktopLaunchWindow::setLaunchMode(bool on) { return placement_->setLaunchMode(on); }
QCoro::Task<bool> QtDesktopLaunchWindow::applyPlacement(QString placement) {
  return placement_->applyPlacement(std::move(placement));
}
QCoro::Task<bool> QtDesktopLaunchWindow::applyCentred() { return placement_->applyCentred(); }

QCoro::Task<> QtDesktopLaunchWindow::maximize() {
  if (window_) window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
  co_return;
}

bool QtDesktopLaunchWindow::opacityShows() const { return windowOpacityShows(); }

void QtDesktopLaunchWindow::holdContent(bool held) {
  if (!window_ || window_->updatesEnabled() != held) return;
  // Enabling updates again repaints the whole window.
  window_->setUpdatesEnabled(!held);
  // A frame that came due while updates were held was dropped, and the window asks for no other
  // while it still counts one as due: without a frame asked for here, it would show nothing new
  // until something uncovers it.
  if (!held) QCoreApplication::postEvent(window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

QCoro::Task<> QtDesktopLaunchWindow::resizeAndCentre() {
  if (!window_) co_return;
  window_->resize(1280, 800);
  if (QScreen* screen = window_->screen()) {
    QRect frame = window_->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window_->move(frame.topLeft());
  }
}

}  // namespace tivro
