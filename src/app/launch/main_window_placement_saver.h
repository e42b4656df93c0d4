#pragma once
// Keeps the main window's placement in the general settings: every move, resize, maximise or
// restore saves it 500 ms after the last one; the exit hook flushes a pending save.
#include "platform/async/timer_source.h"
#include "platform/os/main_window_manager.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

class MainWindowPlacementSaver : public std::enable_shared_from_this<MainWindowPlacementSaver> {
 public:
  struct Collaborators {
    std::function<QCoro::Task<std::optional<QString>>()> readPlacement;
    std::function<QCoro::Task<>(QString)> storePlacement;
    std::function<QCoro::Task<bool>()> isFullScreen;
    std::chrono::milliseconds debounce{500};
    std::chrono::milliseconds flushTimeout{1000};
    std::shared_ptr<TimerSource> timers = systemTimers();
  };

  explicit MainWindowPlacementSaver(Collaborators collaborators);

  void onWindowEvent(MainWindowEvent event);
  QCoro::Task<> flush();
  // Maps the window's Qt events to window events.
  void watch(QObject* window);

 private:
  QCoro::Task<> save();

  Collaborators with_;
  TimerHandle pending_;
  std::optional<QString> lastStored_;
};

}  // namespace tivro
