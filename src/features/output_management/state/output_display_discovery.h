#pragma once
// The main window's display discovery: a refresh shortly after start and on the operator's
// request, each storing what it found in the output model (a failed read changes nothing there);
// the saved assignments are put back once, after the first read that succeeds. The output window
// coordinator drives it and shows its state.
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

#include "platform/async/timer_source.h"
#include "platform/state/state.h"

namespace tivro {

struct OutputDisplayDiscoveryState {
  bool isRefreshing = false;
  // Shown by the output inspector until the next refresh starts.
  std::optional<QString> displayDetectionError{};
  bool savedAssignmentsRestored = false;

  bool operator==(const OutputDisplayDiscoveryState&) const = default;
};

// Thread: UI thread only.
class OutputDisplayDiscoveryController : public StateController<OutputDisplayDiscoveryState> {
 public:
  explicit OutputDisplayDiscoveryController(Ref ref) : StateController(OutputDisplayDiscoveryState{}), ref_(ref) {}

  // A second call while one runs is dropped, not queued.
  QCoro::Task<> refreshDisplays();
  // Replaces any pending start-up refresh with one 150 ms from now.
  void scheduleStartupRefresh();
  void cancelStartupRefresh() { startupTimer_.cancel(); }
  // The coordinator's own hints ("Choose a display first.") go into the same text.
  void setDisplayDetectionError(const std::optional<QString>& error);

 protected:
  void onDispose() override { startupTimer_.cancel(); }

 private:
  Ref ref_;
  TimerHandle startupTimer_;
};

extern const ControllerProvider<OutputDisplayDiscoveryController> outputDisplayDiscoveryProvider;

}  // namespace tivro
