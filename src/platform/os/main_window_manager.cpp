/*
 * Reports a window's changes to numbered listeners and carries out commands on that window. The
 * event filter translates toolkit events into MainWindowEvent values and notify() hands them on.
 * The commands only act on the window; their effects come back to the listeners through the same
 * filter.
 */
#include "platform/os/main_window_manager.h"

#include <QCloseEvent>
#include <QWidget>
#include <QWindowStateChangeEvent>

namespace tivro {

int MainWindowManager::addListener(Listener listener) {
  const int id = nextId_++;
  listeners_.push_back({id, std::move(listener)});
  return id;
}

void MainWindowManager::removeListener(int id) {
  std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void MainWindowManager::notify(MainWindowEvent event) {
  // Only a close has a fallback when nobody listens; other events are then simply dropped.
  if (event == MainWindowEvent::close && listeners_.empty()) {
    if (unheardClose_) unheardClose_();
    return;
  }
  // Over a copy: a listener may remove itself or others.
  const std::vector<Entry> listeners = listeners_;
  for (const Entry& entry : listeners) {
    // Checked by id against the live list: a listener removed earlier in this round is not called,
    // and one added during it waits for the next event.
    const bool stillThere = std::any_of(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.id == entry.id; });
    if (stillThere) entry.listener(event);
  }
}

QtMainWindowManager::QtMainWindowManager(QWidget* window) : window_(window) {
  if (window) window->installEventFilter(this);
}

QCoro::Task<bool> QtMainWindowManager::isMaximized() { co_return window_ && window_->isMaximized(); }

QCoro::Task<bool> QtMainWindowManager::isFullScreen() { co_return window_ && window_->isFullScreen(); }

QCoro::Task<> QtMainWindowManager::setPreventClose(bool on) {
  preventClose_ = on;
  co_return;
}

void QtMainWindowManager::setFullScreen(bool on) {
  if (!window_) return;
  if (on) {
    // Recorded only on the way in, so a repeated call keeps the first answer: maximized, on, on,
    // off ends maximized.
    if (!window_->isFullScreen()) maximizedBeforeFullScreen_ = window_->isMaximized();
    window_->showFullScreen();
  } else if (maximizedBeforeFullScreen_) {
    window_->showMaximized();  // leaving full screen returns to the state before it
  } else {
    window_->showNormal();
  }
}

void QtMainWindowManager::maximize() {
  if (window_) window_->showMaximized();
}

void QtMainWindowManager::unmaximize() {
  if (window_) window_->showNormal();
}

void QtMainWindowManager::minimize() {
  if (window_) window_->showMinimized();
}

void QtMainWindowManager::hide() {
  if (window_) window_->hide();
}

void QtMainWindowManager::close() {
  // This raises a close event like the user's own, so setPreventClose() holds it back too.
  if (window_) window_->close();
}

bool QtMainWindowManager::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return false;
  switch (event->type()) {
    case QEvent::Close:
      if (!preventClose_) return false;
      // Ignoring the event tells the toolkit that the window stays open; returning true keeps the
      // window's own handler from seeing it.
      event->ignore();
      // Told on a later turn, outside the toolkit's close handling.
      QMetaObject::invokeMethod(this, [this] { notify(MainWindowEvent::close); }, Qt::QueuedConnection);
      return true;
    case QEvent::Move: notify(MainWindowEvent::moved); break;
    case QEvent::Resize: notify(MainWindowEvent::resized); break;
    case QEvent::WindowStateChange: {
      const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
      const Qt::WindowStates now = window_->windowState();
      // One event can carry several changes, so the flags are tested separately: going from
      // maximized to full screen with the maximized flag cleared reports enterFullScreen, then
      // unmaximize.
      const auto changed = [&](Qt::WindowState flag) { return bool(before & flag) != bool(now & flag); };
      if (changed(Qt::WindowFullScreen)) {
        notify(now & Qt::WindowFullScreen ? MainWindowEvent::enterFullScreen : MainWindowEvent::leaveFullScreen);
      }
      if (changed(Qt::WindowMaximized)) {
        notify(now & Qt::WindowMaximized ? MainWindowEvent::maximize : MainWindowEvent::unmaximize);
      }
      if (changed(Qt::WindowMinimized)) {
        notify(now & Qt::WindowMinimized ? MainWindowEvent::minimize : MainWindowEvent::restore);
      }
      break;
    }
    default: break;
  }
  return false;
}

// The default value is an empty pointer, so code reading it has to allow for having no window
// manager.
const Provider<std::shared_ptr<MainWindowManager>> mainWindowManagerProvider(
    [](Ref&) { return std::shared_ptr<MainWindowManager>(); }, {.name = "mainWindowManager"});

}  // namespace tivro
