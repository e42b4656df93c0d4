/*
 * Implements a frameless top-level window that paints a plain background and keeps one child
 * stretched over its whole area. Two flags steer it: one holds back requestShow until allowShow
 * has run, the other decides whether the size limits pin the current size or follow the
 * application's minimum.
 */
#include "runner/main_window.h"

#include "runner/window_frame_kit.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QWindow>

namespace tivro::runner {
namespace {

// No system frame: its title bar, caption buttons and borders are the application's own.
constexpr Qt::WindowFlags kMainWindowFlags = Qt::Window | Qt::FramelessWindowHint;

}  // namespace

// Lightness runs from 0 to 255, so the lower half counts as dark.
bool desktopUsesDarkTheme() { return QGuiApplication::palette().color(QPalette::Window).lightness() < 128; }

QColor MainWindow::launchBackground(bool darkTheme) { return darkTheme ? QColor(22, 23, 28) : QColor(Qt::white); }

void setWindowFlagsLive(QWidget* window, Qt::WindowFlags flags) {
  if (!window || window->windowFlags() == flags) return;
  if (QWindow* native = window->windowHandle()) {
    // This only records the flags in the widget; the native window gets them on the next line, so
    // both agree and the window stays shown.
    window->overrideWindowFlags(flags);
    native->setFlags(flags);
  } else {
    window->setWindowFlags(flags);
  }
}

MainWindow::MainWindow(const QString& title) : QWidget(nullptr, kMainWindowFlags) {
  setWindowTitle(title);
  // Qt no longer erases the background before painting, so paintEvent has to fill the whole
  // rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Decided once, at creation; a later theme change does not repaint it.
  background_ = launchBackground(desktopUsesDarkTheme());
  frameKit_ = new WindowFrameKit(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::setContent(QWidget* child) {
  if (content_ == child) return;
  content_ = child;
  if (!child) return;
  child->setParent(this);
  // Sized here because resizeEvent only follows later changes; show() is needed since setParent
  // hides the child.
  child->setGeometry(rect());
  child->show();
  child->setFocus();
}

void MainWindow::requestShow() {
  // A request that comes too early is dropped, not remembered; allowShow does the showing itself.
  if (showAllowed_) show();
}

void MainWindow::allowShow() {
  showAllowed_ = true;
  show();
}

void MainWindow::setLaunchMode(bool on) {
  launchMode_ = on;
  applySizeConstraints();
}

void MainWindow::setAppMinimumSize(QSize size) {
  appMinimumSize_ = size;
  // In launch mode the size is only stored, and takes effect when setLaunchMode(false) reapplies
  // the limits.
  if (!launchMode_) applySizeConstraints();
}

void MainWindow::placeAt(const QRect& geometry) {
  if (launchMode_) {
    // The limits move first, as setGeometry would otherwise be clamped to the old fixed size.
    setMinimumSize(geometry.size());
    setMaximumSize(geometry.size());
  }
  setGeometry(geometry);
}

bool MainWindow::userResizable() const {
  if (launchMode_) return false;
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return false;
  // Equal limits mean a fixed size, even outside launch mode.
  return minimumSize() != maximumSize();
}

void MainWindow::applySizeConstraints() {
  if (launchMode_) {
    setMinimumSize(size());
    setMaximumSize(size());
  } else {
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // A default QSize is (-1, -1), hence invalid, and stands for no minimum.
    setMinimumSize(appMinimumSize_.isValid() ? appMinimumSize_ : QSize(0, 0));
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  emit closed();
}

void MainWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background_);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (content_) content_->setGeometry(rect());
}

}  // namespace tivro::runner

#include "moc_main_window.cpp"
