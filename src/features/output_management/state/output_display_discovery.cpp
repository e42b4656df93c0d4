/*
 * Runs each refresh as a series of published steps: the flag goes up, the query is awaited, its
 * error is published, the displays go to the output model, the saved roles are restored if that is
 * still due, and the flag comes down. Later refreshes skip the restore, so they do not undo roles
 * the operator has changed since.
 */
#include "features/output_management/state/output_display_discovery.h"

#include "features/output_management/services/output_display_refresh_service.h"
#include "features/output_management/state/display_settings_controller.h"
#include "features/output_management/state/output_management_controller.h"

namespace tivro {

using namespace std::chrono_literals;

QCoro::Task<> OutputDisplayDiscoveryController::refreshDisplays() {
  if (state().isRefreshing) co_return;
  auto alive = guard();
  // Building the state from these two fields drops the previous error. The restored mark has to be
  // carried over, or the next refresh would put the saved roles back again.
  setState({.isRefreshing = true, .savedAssignmentsRestored = state().savedAssignmentsRestored});
  QCoro::Task<OutputDisplayRefreshResult> read = OutputDisplayRefreshService::refresh(
      ref_.read(displayEnumeratorProvider), ref_.read(timerSourceProvider));
  const OutputDisplayRefreshResult result = co_await std::move(read);
  if (!alive) co_return;
  OutputDisplayDiscoveryState found = state();
  found.displayDetectionError = result.error;
  setState(found);
  // A failed read keeps what the output model has: a slow display query must not switch the
  // outputs off. The saved roles are put back after the first read that succeeds.
  if (!result.error)
    ref_.read(outputManagementProvider.controller()).setDiscoveredDisplays(result.displays, result.audienceDefaultDisplayId);
  if (!result.error && !state().savedAssignmentsRestored) {
    try {
      QCoro::Task<> restore = ref_.read(displaySettingsProvider.controller()).restoreSavedAssignments(result.displays);
      co_await std::move(restore);
    } catch (...) {
      // Unreadable preferences leave the roles as the refresh repaired them.
    }
    if (!alive) co_return;
    OutputDisplayDiscoveryState restored = state();
    // Set even when the restore threw or was switched off in the preferences, so there is just one
    // attempt.
    restored.savedAssignmentsRestored = true;
    setState(restored);
  }
  OutputDisplayDiscoveryState done = state();
  done.isRefreshing = false;
  setState(done);
}

void OutputDisplayDiscoveryController::scheduleStartupRefresh() {
  startupTimer_.cancel();
  // The callback captures this without owning it, which is why onDispose cancels the timer and the
  // callback still asks mounted() first.
  startupTimer_ = ref_.read(timerSourceProvider)->singleShot(150ms, [this] {
    if (mounted()) refreshDisplays();
  });
}

void OutputDisplayDiscoveryController::setDisplayDetectionError(const std::optional<QString>& error) {
  OutputDisplayDiscoveryState next = state();
  next.displayDetectionError = error;
  setState(next);
}

const ControllerProvider<OutputDisplayDiscoveryController> outputDisplayDiscoveryProvider(
    [](Ref& ref) { return std::make_shared<OutputDisplayDiscoveryController>(ref); },
    {.name = "outputDisplayDiscovery"});

}  // namespace tivro
