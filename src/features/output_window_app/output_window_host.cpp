/*
 * Carries out window operations on one output window, partly through Qt and partly through calls
 * on the runner channel. The Qt operations test window_ first and do nothing once it is null. Flag
 * changes go through setFlag() and screen changes through moveToScreen(), because both can force
 * the native window to be made anew. The two channel operations are coroutines that report success
 * as a bool.
 */
#include "features/output_window_app/output_window_host.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cmath>

#include "features/output_management/services/display_enumerator.h"
#include "platform/os/output_window_flags.h"
#include "platform/os/window_handles.h"

namespace tivro {

namespace {

const QString kRunnerChannel = QStringLiteral("tivro/vovazovor_window");

// A shown window reaches a monitor of another X screen only by being made anew there, which the
// toolkit leaves unmapped: hidden first, moved, then shown again.
void moveToScreen(QWidget& window, QScreen* screen) {
  if (!screen || window.screen() == screen) return;
  // Hiding is needed only for a window that is visible, already has a native handle and is going
  // to a screen outside its current virtual desktop. Between monitors of one desktop it moves
  // without a blink.
  const bool reshow = window.isVisible() && window.windowHandle() && !window.screen()->virtualSiblings().contains(screen);
  if (reshow) window.hide();
  window.setScreen(screen);
  if (reshow) window.show();
}

}  // namespace

WidgetOutputWindowHost::WidgetOutputWindowHost(QWidget* window, BinaryMessenger& messenger,
                                               std::function<void()> closeWindow)
    : window_(window),
      runner_(std::make_shared<MethodChannel>(messenger, kRunnerChannel)),
      closeWindow_(std::move(closeWindow)) {}

QCoro::Task<> WidgetOutputWindowHost::waitUntilReadyToShow() {
  // Clears minimized, maximized and full-screen state. Nothing is awaited: the work is done when
  // the coroutine body runs, and co_return just makes this a coroutine.
  if (window_) window_->setWindowState(Qt::WindowNoState);
  co_return;
}

void WidgetOutputWindowHost::hide() {
  if (window_) window_->hide();
}

void WidgetOutputWindowHost::show() {
  if (window_) window_->show();
}

void WidgetOutputWindowHost::setOpacity(double opacity) {
  if (window_) window_->setWindowOpacity(opacity);
}

void WidgetOutputWindowHost::setTransparentBackground() {
  if (!window_) return;
  window_->setAttribute(Qt::WA_TranslucentBackground);
  // Automatic filling would paint the palette's background over the transparent surface.
  window_->setAutoFillBackground(false);
}

std::optional<qint64> WidgetOutputWindowHost::nativeHandle() const {
  if (!window_) return std::nullopt;
  // The handle the engine and the video player find this window by.
  return WindowHandleRegistry::instance().handleFor(window_.data());
}

double WidgetOutputWindowHost::devicePixelRatio() const { return window_ ? window_->devicePixelRatioF() : 1.0; }

void WidgetOutputWindowHost::setFlag(Qt::WindowType flag, bool on) {
  if (!window_) return;
  // Beside the controls the window keeps the flags it has there; ours wait until it leaves.
  if (QWindow* handle = window_->windowHandle()) {
    // The wanted flags are worked out from the window's own set, not from those in force at the
    // moment. If they are kept for later, the live flags must stay untouched, hence the return.
    Qt::WindowFlags own = ownWindowFlags(*handle);
    own.setFlag(flag, on);
    if (keepOwnFlagsWhileHeld(handle, own)) return;
  }
  // Leaving early matters beyond speed: setWindowFlag() hides a shown window even when nothing
  // changes, so a repeated call would flicker.
  if (window_->windowFlags().testFlag(flag) == on) return;
  // Changing flags re-creates a shown window hidden; show it again as it was.
  const bool visible = window_->isVisible();
  window_->setWindowFlag(flag, on);
  if (visible) window_->show();
}

// Each flag that really changes can re-create a shown window, up to three times here, so this is
// cheapest before the first show().
void WidgetOutputWindowHost::makeFrameless() {
  setFlag(Qt::FramelessWindowHint, true);
  setFlag(Qt::NoDropShadowWindowHint, true);
  setFlag(Qt::WindowMinMaxButtonsHint, false);
}

void WidgetOutputWindowHost::leaveFullScreen() {
  // Tested first because showNormal() also makes a hidden window visible.
  if (window_ && window_->isFullScreen()) window_->showNormal();
}

void WidgetOutputWindowHost::moveToDisplay(const QString& displayId) {
  if (!window_) return;
  // When the id gives no screen, moveToScreen() leaves the window where it is.
  moveToScreen(*window_, screenWithDisplayId(displayId));
}

void WidgetOutputWindowHost::setBounds(const QRectF& physical) {
  if (!window_) return;
  QScreen* screen = screenForPhysicalRect(physical, window_->screen());
  // The move comes before the geometry, since the logical rectangle is worked out for the target
  // screen and its scale.
  moveToScreen(*window_, screen);
  const QRect logical = logicalRectOn(screen, physical);
  window_->setGeometry(logical);
  // Equal minimum and maximum sizes stop later resizing. On a repeated call setGeometry() is still
  // held to the previous fixed size, and this line is what brings in the new one.
  window_->setFixedSize(logical.size());
}

void WidgetOutputWindowHost::setAlwaysOnTop(bool onTop) { setFlag(Qt::WindowStaysOnTopHint, onTop); }

void WidgetOutputWindowHost::setSkipTaskbar(bool skip) { setFlag(Qt::Tool, skip); }

void WidgetOutputWindowHost::setIgnoreMouseEvents(bool ignore) { setFlag(Qt::WindowTransparentForInput, ignore); }

void WidgetOutputWindowHost::close() {
  // A callback replaces the default entirely: the widget is then not closed here, and closing is
  // up to the callback.
  if (closeWindow_) {
    closeWindow_();
  } else if (window_) {
    window_->close();
  }
}

QCoro::Task<bool> WidgetOutputWindowHost::applyNonInteractiveStyle() {
  // The local copy keeps the channel alive in the coroutine frame if the host is destroyed while
  // the reply is pending. Nothing after the await touches a member, and that should stay so.
  const std::shared_ptr<MethodChannel> runner = runner_;
  const MethodResult reply = co_await runner->invokeMethod(QStringLiteral("applyNonInteractiveStyle"));
  co_return reply.isSuccess() && reply.value.asBool().value_or(false);
}

QCoro::Task<bool> WidgetOutputWindowHost::coverDisplay(qint64 x, qint64 y, qint64 width, qint64 height) {
  const std::shared_ptr<MethodChannel> runner = runner_;
  EncodableMap rect;
  // The channel receives 32-bit integers, so callers must pass coordinates and sizes that fit that
  // range.
  rect.set(QStringLiteral("x"), EncodableValue(std::int32_t(x)));
  rect.set(QStringLiteral("y"), EncodableValue(std::int32_t(y)));
  rect.set(QStringLiteral("width"), EncodableValue(std::int32_t(width)));
  rect.set(QStringLiteral("height"), EncodableValue(std::int32_t(height)));
  const MethodResult reply = co_await runner->invokeMethod(QStringLiteral("coverDisplay"), EncodableValue(std::move(rect)));
  // True needs a successful reply that holds the boolean true; an error or any other value counts
  // as not covered.
  co_return reply.isSuccess() && reply.value.asBool().value_or(false);
}

}  // namespace tivro
