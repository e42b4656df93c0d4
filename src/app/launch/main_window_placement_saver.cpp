/*
 * Stores the window's placement once a run of moves and resizes has settled. An event filter turns
 * Qt events into window events, onWindowEvent() sets the timer anew for each relevant one, and the
 * timer runs flush(), which runs save() under a time limit. The saver must already be owned by a
 * shared_ptr when watch() is called, because the filter and the timer keep weak references taken
 * from it.
 */
#include "app/launch/main_window_placement_saver.h"

#include "platform/async/errors.h"
#include "platform/async/timeout.h"
#include "platform/log/log.h"

#include <QEvent>
#include <QWidget>
#include <QWindowStateChangeEvent>

namespace tivro {
namespace {

bool schedulesSave(MainWindowEvent event) {
  switch (event) {
    case MainWindowEvent::move:
    case MainWindowEvent::moved:
    case MainWindowEvent::resize:
    case MainWindowEvent::resized:
    case MainWindowEvent::maximize:
    case MainWindowEvent::unmaximize:
    case MainWindowEvent::restore:
      return true;
    default:
      return false;
  }
}

class PlacementEventFilter : public QObject {
 public:
  PlacementEventFilter(QObject* window, std::weak_ptr<MainWindowPlacementSaver> saver)
      : QObject(window), saver_(std::move(saver)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto saver = saver_.lock();
    if (!saver) return false;
    switch (event->type()) {
      case QEvent::Move: saver->onWindowEvent(MainWindowEvent::moved); break;
      case QEvent::Resize: saver->onWindowEvent(MainWindowEvent::resized); break;
      case QEvent::WindowStateChange: {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const Qt::WindowStates now = static_cast<QWidget*>(watched)->windowState();
        const Qt::WindowStates before = change->oldState();
        // Entering or staying in full screen reports nothing, as save() skips that state anyway.
        if (now & Qt::WindowFullScreen) break;
        if ((now & Qt::WindowMaximized) && !(before & Qt::WindowMaximized)) {
          saver->onWindowEvent(MainWindowEvent::maximize);
        } else if (!(now & Qt::WindowMaximized) && (before & Qt::WindowMaximized)) {
          // A window that goes from minimised back to maximised has the maximised flag in both
          // states, so it misses the first two branches and counts as a restore.
          saver->onWindowEvent(MainWindowEvent::unmaximize);
        } else if ((before & Qt::WindowMinimized) && !(now & Qt::WindowMinimized)) {
          saver->onWindowEvent(MainWindowEvent::restore);
        }
        break;
      }
      default: break;
    }
    // Returning false lets the window go on to handle the event itself.
    return false;
  }

 private:
  std::weak_ptr<MainWindowPlacementSaver> saver_;
};

}  // namespace

MainWindowPlacementSaver::MainWindowPlacementSaver(Collaborators collaborators) : with_(std::move(collaborators)) {}

void MainWindowPlacementSaver::onWindowEvent(MainWindowEvent event) {
  if (!schedulesSave(event)) return;
  std::weak_ptr<MainWindowPlacementSaver> weak = weak_from_this();
  // The debounce relies on the new handle replacing the earlier timer: with 500 ms, events at 0,
  // 200 and 400 ms give one save at about 900 ms.
  pending_ = with_.timers->singleShot(with_.debounce, [weak] {
    if (auto self = weak.lock()) self->flush();
  });
}

QCoro::Task<> MainWindowPlacementSaver::flush() {
  auto self = shared_from_this();
  // A direct flush, as at exit, takes the place of the waiting timer, which would otherwise save a
  // second time.
  pending_.cancel();
  try {
    co_await withTimeout(save(), with_.flushTimeout, *with_.timers);
  } catch (...) {
    logWarning(u"launch.placementSaver",
               {{"message", QStringLiteral("saving the placement failed: ") + exceptionText(std::current_exception())}});
  }
}

QCoro::Task<> MainWindowPlacementSaver::save() {
  // save() holds its own reference because it may still be running when flush() has stopped
  // waiting.
  auto self = shared_from_this();
  if (co_await with_.isFullScreen()) co_return;
  const std::optional<QString> placement = co_await with_.readPlacement();
  if (!placement || placement->isEmpty() || placement == lastStored_) co_return;
  co_await with_.storePlacement(*placement);
  // Set only after the store has succeeded, so a placement whose store threw is written again next
  // time.
  lastStored_ = placement;
}

void MainWindowPlacementSaver::watch(QObject* window) {
  window->installEventFilter(new PlacementEventFilter(window, weak_from_this()));
}

}  // namespace tivro
