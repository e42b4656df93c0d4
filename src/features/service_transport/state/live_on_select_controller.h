#pragma once
// The stored switch that makes selecting and stepping take the cue live at once.
#include <qcoro/qcorotask.h>

#include "platform/state/state.h"

namespace tivro {

inline constexpr const char* kLiveOnSelectKey = "transport.live_on_select";

// Starts off and loads the stored flag once; a change made before the load returns wins.
// Thread: UI thread only.
class LiveOnSelectController : public StateController<bool> {
 public:
  explicit LiveOnSelectController(Ref ref);

  // Publishes at once, then stores the flag; a failed write reaches the caller.
  QCoro::Task<> setEnabled(bool enabled);

 private:
  QCoro::Task<> load();

  Ref ref_;
  bool changedByUser_ = false;
};

extern const ControllerProvider<LiveOnSelectController> liveOnSelectProvider;

}  // namespace tivro
