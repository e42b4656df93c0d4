/*
 * Loads the saved choice and adapter details as soon as the controller is built, then lets the
 * choice be changed. Both coroutines work on copies of the shared pointers and touch the state
 * only while the guard says the controller is alive.
 */
#include "features/settings/state/gpu_preference_controller.h"

#include "platform/log/log.h"

namespace tivro {

GpuPreferenceController::GpuPreferenceController(std::shared_ptr<const GpuPreferenceService> service)
    : StateController(GpuPreferenceState{}), service_(std::move(service)) {
  load();
}

QCoro::Task<> GpuPreferenceController::load() {
  auto alive = guard();
  std::shared_ptr<LoadOutcome> ready = ready_;
  std::shared_ptr<const GpuPreferenceService> service = service_;
  GpuPreferenceState next{.loading = false};
  try {
    next.choice = co_await service->readSaved();
    next.info = co_await service->describe();
  } catch (...) {
    logError(u"settings.gpu.loadFailed", std::current_exception());
  }
  if (alive) setState(next);
  // Completes after a failure too, or every waiting select would hang.
  ready->complete();
}

QCoro::Task<> GpuPreferenceController::select(GpuChoice choice) {
  auto alive = guard();
  std::shared_ptr<LoadOutcome> ready = ready_;
  std::shared_ptr<const GpuPreferenceService> service = service_;
  co_await ready->completed();
  // Compared only after the load: before it the state says automatic, so picking automatic over a
  // saved highPerformance would wrongly look unchanged.
  if (!alive || state().choice == choice) co_return;
  co_await service->save(choice);
  if (alive) setState(state().copyWith(choice));
}

const ControllerProvider<GpuPreferenceController> gpuPreferenceProvider(
    [](Ref& ref) { return std::make_shared<GpuPreferenceController>(ref.read(gpuPreferenceServiceProvider)); },
    {.name = "gpuPreference"});

}  // namespace tivro
