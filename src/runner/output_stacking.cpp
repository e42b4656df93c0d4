#include "runner/output_stacking.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

#include "platform/os/output_window_flags.h"
#include "platform/os/window_focus_offer.h"
#include "runner/main_window.h"

namespace tivro::runner {
namespace {

// An output window's own flags, kept while it stands on the main window's display.
constexpr const char* kOwnFlags = kOutputOwnFlags;
// The flags stacking last gave it: others are the window's own, set since by its owner.
constexpr char kStackedFlags[] = "tivroStackedFlags";
// It stood on the main window's display when last looked at.
constexpr char kBesideControls[] = "tivroBesideControls";
// It came onto that display: the controls go above it once the window manager has shown it.
constexpr char kControlsAboveWanted[] = "tivroControlsAboveWanted";

// The flags an output has on the main window's display: an ordinary window the window manager
// switches to and from, neither kept on top nor a tool window (the toolkit makes a tool window
// transient for the whole program, which a window manager keeps above its other windows). It
// takes the focus and the keys the window manager's switch gives it, so that the next switch goes
// back to the controls and a key it gets brings them forward (a window that lets input pass is
// given no keys at all).
Qt::WindowFlags besideTheControls(Qt::WindowFlags own) {
  const Qt::WindowFlags dropped =
      Qt::WindowType_Mask | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput;
  return (own & ~dropped) | Qt::Window;
}

// A window the window manager maps without activating it: it stacks it below the focused window.
constexpr char kShowWithoutActivating[] = "_q_showWithoutActivating";

QWidget* widgetOf(const QWindow& window) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->windowHandle() == &window) return widget;
  }
  return nullptr;
}

void setFlags(QWindow& window, Qt::WindowFlags flags) {
  if (QWidget* widget = widgetOf(window)) {
    setWindowFlagsLive(widget, flags);
  } else {
    window.setFlags(flags);
  }
}

// Shown again: the window manager reads a window's type and what it stands above when it is
// mapped (the toolkit makes the window anew when it stops or starts staying on top; an engine
// window draws its picture again once the new one is exposed).
void setFlagsShown(QWindow& window, Qt::WindowFlags flags) {
  QWidget* widget = widgetOf(window);
  if (widget) {
    widget->hide();
  } else {
    window.hide();
  }
  setFlags(window, flags);
  window.setProperty(kShowWithoutActivating, true);
  if (widget) {
    widget->show();
  } else {
    window.show();
  }
}

// The flags the window should have where it stands, recording the owner's own ones.
Qt::WindowFlags stackedFlags(QWindow& window, bool besideControls) {
  const QVariant stacked = window.property(kStackedFlags);
  if (!stacked.isValid() || Qt::WindowFlags(stacked.toInt()) != window.flags()) {
    window.setProperty(kOwnFlags, int(window.flags()));
  }
  const Qt::WindowFlags own(window.property(kOwnFlags).toInt());
  const Qt::WindowFlags wanted = besideControls ? besideTheControls(own) : own;
  window.setProperty(kStackedFlags, int(wanted));
  // Held: the owner's flags set from now on are kept aside instead of remaking the window.
  window.setProperty(kOutputHeldFlags, besideControls ? QVariant(int(wanted)) : QVariant());
  return wanted;
}

// Only an output the operator can switch to is in the window manager's switch: one kept above
// on another display, which takes no keys, would take the operator's Alt+Tab from the controls
// and do nothing with it.
void offerFocus(QWindow& window) {
  offerFocusToWindowManager(window, !window.flags().testFlag(Qt::WindowDoesNotAcceptFocus));
}

}  // namespace

OutputStacking::OutputStacking(QWidget* mainWindow) : QObject(mainWindow), mainWindow_(mainWindow) {}

QKeySequence OutputStacking::controlsKey() { return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C); }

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
  if (!window || !main) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (QKeySequence(key->keyCombination()) == controlsKey()) {
    // The controls may stand behind an output the operator switched to; the keys still reach them.
    if (type == QEvent::KeyPress) bringControlsForward();
    return true;
  }
  if (window == main || !isOutputWindow(*window)) return false;
  // An output never wants the keyboard: one the window manager gave it anyway brings the
  // controls forward and goes on to them.
  if (type == QEvent::KeyPress) bringControlsForward();
  QCoreApplication::sendEvent(main, event);
  return true;
}

bool OutputStacking::isOutputWindow(const QWindow& window) {
  if (!window.isTopLevel()) return false;
  if (window.property(kOwnFlags).isValid()) return true;
  // Kept on top or not (the stage is not): a tool window that lets input pass is an output.
  const Qt::WindowFlags flags = window.flags();
  return (flags & Qt::WindowType_Mask) == Qt::Tool && flags.testFlag(Qt::WindowTransparentForInput);
}

void OutputStacking::aboutToShow(QWindow& window) {
  if (!isOutputWindow(window)) return;
  QWindow* main = mainWindow_ ? mainWindow_->windowHandle() : nullptr;
  if (main && main->isVisible() && window.screen() == main->screen()) {
    const Qt::WindowFlags wanted = stackedFlags(window, true);
    if (window.flags() != wanted) setFlags(window, wanted);
    window.setProperty(kShowWithoutActivating, true);
  }
  offerFocus(window);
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
    if (window == main || !isOutputWindow(*window)) continue;
    if (!window->isVisible()) {
      window->setProperty(kBesideControls, false);
      window->setProperty(kControlsAboveWanted, false);
      continue;
    }
    const bool beside = window->screen() == main->screen();
    const Qt::WindowFlags wanted = stackedFlags(*window, beside);
    if (window->flags() != wanted) setFlagsShown(*window, wanted);
    offerFocus(*window);
    // An output that comes onto the controls' display, shown or moved there, opens behind them:
    // once it is exposed, so that the window manager's own stacking of a newly shown window
    // comes before.
    const bool wasBeside = window->property(kBesideControls).toBool();
    window->setProperty(kBesideControls, beside);
    if (beside != wasBeside) window->setProperty(kControlsAboveWanted, beside);
    if (window->property(kControlsAboveWanted).toBool() && window->isExposed()) {
      window->setProperty(kControlsAboveWanted, false);
      // A frameless window that covers a monitor is full screen to some window managers, above
      // every ordinary window whatever lower or raise asks; openbox decides that when it maps
      // the window and weighs it again only when the window's state changes (then, with the
      // focused controls on the same monitor, it is an ordinary window again).
      window->setFlags(window->flags() | Qt::WindowStaysOnBottomHint);
      window->setFlags(window->flags() & ~Qt::WindowStaysOnBottomHint);
      // Lowered too: a window manager may refuse a raise that does not come with the user's input.
      window->lower();
      bringControlsForward();
    }
  }
}

}  // namespace tivro::runner
