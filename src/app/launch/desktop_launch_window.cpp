#include "app/launch/desktop_launch_window.h"

#include "platform/os/compositor.h"
#include "platform/os/window_frame.h"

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
  // Enabling updates again repaints the whole window.
  if (window_ && window_->updatesEnabled() == held) window_->setUpdatesEnabled(!held);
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
