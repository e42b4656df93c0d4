#pragma once
// The saved GPU choice and what the runner says about the adapters.
#include "features/settings/services/gpu_preference_service.h"
#include "platform/state/state.h"
#include "state/settings/one_shot_signal.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

struct GpuPreferenceState {
  GpuChoice choice = GpuChoice::automatic;  // saved, applied at the next start
  std::optional<GpuInfo> info{};            // none until loaded, and when the runner gave none
  bool loading = true;

  GpuPreferenceState copyWith(GpuChoice next) const { return {next, info, loading}; }
  bool operator==(const GpuPreferenceState&) const = default;
};

// Thread: UI thread only.
class GpuPreferenceController : public StateController<GpuPreferenceState> {
 public:
  explicit GpuPreferenceController(std::shared_ptr<const GpuPreferenceService> service);

  QCoro::Task<> ready() { return ready_->completed(); }
  // Waits for the load; the same choice writes nothing. The state changes only once the file
  // is written; a failed write throws and leaves it as it was. The running process keeps its GPU.
  QCoro::Task<> select(GpuChoice choice);

 private:
  QCoro::Task<> load();

  std::shared_ptr<const GpuPreferenceService> service_;
  std::shared_ptr<LoadOutcome> ready_ = std::make_shared<LoadOutcome>();
};

extern const ControllerProvider<GpuPreferenceController> gpuPreferenceProvider;

}  // namespace tivro
