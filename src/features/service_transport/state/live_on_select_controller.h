#pragma once
// The stored switch that makes selecting and stepping take the cue live at once.
#include <qcoro/qcorotask.h>
#include "state/settings/settings_keys.h"

#include "platform/state/state.h"
#include "state/settings/one_shot_signal.h"

namespace tivro {

// Starts off and loads the stored flag once; a change waits for the load, and after a load that
// could not read the flag every change is refused, so the stored row is never overwritten.
// Thread: UI thread only.
class LiveOnSelectController : public StateController<bool> {
 public:
  explicit LiveOnSelectController(Ref ref);

  // Publishes once loaded, then stores the flag; a refusal or a failed write reaches the caller.
  QCoro::Task<> setEnabled(bool enabled);
  QCoro::Task<> loaded() { return load_->completed(); }

 private:
  QCoro::Task<> load();

  Ref ref_;
  std::shared_ptr<LoadOutcome> load_ = std::make_shared<LoadOutcome>();
};

extern const ControllerProvider<LiveOnSelectController> liveOnSelectProvider;

}  // namespace tivro
