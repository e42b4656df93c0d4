// The coordinator's operations beyond one window's life: closing every output window before the
// program exits, the close requests output windows send, and the diagnostics overlay switch.
#include "features/output_windows/services/output_window_coordinator.h"

#include "features/output_windows/services/output_window_messages.h"
#include "platform/async/clock.h"
#include "platform/async/detail/completion.h"
#include "platform/async/timeout.h"

namespace tivro {
namespace {

// Completes when every stop started for the exit has finished.
struct ExitStops {
  // Counts the stops still running; whichever brings it to 0 completes done.
  int remaining = 0;
  std::shared_ptr<detail::Completion<std::monostate>> done = std::make_shared<detail::Completion<std::monostate>>();
};

// Started without being awaited, so it takes the coordinator and the shared count by value to keep
// both alive until its stop ends. A stop that throws is swallowed and still counted; otherwise the
// exit would wait for it until the time limit.
QCoro::Task<> stopForExit(std::shared_ptr<OutputWindowCoordinator> coordinator, ManagedOutputRole role,
                          std::shared_ptr<ExitStops> stops) {
  try {
    QCoro::Task<> stopping = coordinator->stopOutputWindow(role, false);
    co_await std::move(stopping);
  } catch (...) {
  }
  if (--stops->remaining == 0) stops->done->setValue({});
}

QCoro::Task<> allStopped(std::shared_ptr<ExitStops> stops) { co_await *stops->done; }

}  // namespace

QCoro::Task<AppExitResponse> OutputWindowCoordinator::closeOutputWindowsBeforeExit() {
  auto self = shared_from_this();
  QSet<QString> windowIds;
  std::vector<ManagedOutputRole> roles;
  for (const ManagedOutputRole role : kManagedOutputRoles) {
    if (const std::optional<WindowController> window = registry_.controllerFor(role)) {
      roles.push_back(role);
      windowIds.insert(window->windowId());
    } else if (role == ManagedOutputRole::audience && nativeHostActive_) {
      // A native audience host without a controller is stopped with the rest but adds no window id
      // to wait for.
      roles.push_back(role);
    }
  }
  if (roles.empty()) co_return AppExitResponse::exit;

  auto stops = std::make_shared<ExitStops>();
  // Set to the full count before the first stop starts, because a task runs at once up to its
  // first suspension. Counted one by one with two roles, a first stop that ended immediately would
  // reach 0 and signal completion before the second had begun.
  stops->remaining = int(roles.size());
  for (const ManagedOutputRole role : roles) stopForExit(self, role, stops);
  try {
    std::shared_ptr<TimerSource> timers = container_->read(timerSourceProvider);
    QCoro::Task<> stopped = withTimeout(allStopped(stops), kExitStopLimit, *timers);
    co_await std::move(stopped);
    // Reached only when every stop ended in time; a timeout or an error above skips this wait too.
    QCoro::Task<> gone = waitForManagedWindowsGone(windowIds);
    co_await std::move(gone);
  } catch (...) {
    // Too slow or failed: the program exits all the same.
  }
  co_return AppExitResponse::exit;
}

// Polls the window list until it holds none of the given ids or the deadline passes. An empty set
// ends at the first listing, and so does a listing that yields no value.
QCoro::Task<> OutputWindowCoordinator::waitForManagedWindowsGone(QSet<QString> windowIds) {
  auto self = shared_from_this();
  std::shared_ptr<Clock> clock = container_->read(clockProvider);
  std::shared_ptr<TimerSource> timers = container_->read(timerSourceProvider);
  const qint64 deadline = clock->nowMs() + kExitGoneLimit.count();
  const WindowController host = hostWindow();
  while (clock->nowMs() < deadline) {
    const std::optional<QStringList> listed = host.allWindowIds();
    if (!listed) co_return;
    const bool anyLeft = std::any_of(listed->begin(), listed->end(),
                                     [&](const QString& id) { return windowIds.contains(id); });
    if (!anyLeft) co_return;
    QCoro::Task<> pause = timers->sleep(kExitGonePoll);
    co_await std::move(pause);
  }
}

QCoro::Task<MethodResult> OutputWindowCoordinator::handleHostWindowCall(MethodCall call) {
  auto self = shared_from_this();
  const std::optional<OutputCloseRequest> request = outputCloseRequest(call);
  if (!request) co_return MethodResult::success();
  std::optional<QString> currentWindowId;
  if (registry_.isActive(request->role)) {
    if (const std::optional<WindowController> window = registry_.controllerFor(request->role)) {
      currentWindowId = window->windowId();
    }
  }
  // An inactive role leaves currentWindowId empty, so its request is answered with closed false,
  // as is one from a window that has since been replaced.
  if (!outputCloseRequestIsFor(currentWindowId, request->windowId)) co_return MethodResult::success(outputCloseReply(false));
  QCoro::Task<> stopping = stopOutputWindow(request->role);
  co_await std::move(stopping);
  co_return MethodResult::success(outputCloseReply(true));
}

void OutputWindowCoordinator::handleVovazovorDiagnosticsSettingChange() {
  if (disposed_) return;
  const ManagedOutputWindowState audience = currentOutputWindowState(ManagedOutputRole::audience);
  // Only the audience is re-synced; the stage gets the setting with its next sync.
  if (!isOutputActive(ManagedOutputRole::audience) || !audience.display) {
    if (!showVovazovorDiagnosticsOverlay()) stopNativeDiagnosticsTimer();
    return;
  }
  // Forced, because the setting may leave both signatures as they were, and an unforced sync of an
  // unchanged state is skipped.
  requestRoleSync(sync_->assess(audience, true));
}

QCoro::Task<> OutputWindowCoordinator::onWindowClose() {
  auto self = shared_from_this();
  QCoro::Task<AppExitResponse> closing = closeOutputWindowsBeforeExit();
  co_await std::move(closing);
  if (lifecycle_) {
    // Lifted only after the outputs have had their chance to close, and before the window is
    // destroyed.
    lifecycle_->setPreventClose(false);
    lifecycle_->destroyWindow();
  }
}

}  // namespace tivro
