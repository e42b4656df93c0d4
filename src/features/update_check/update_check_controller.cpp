/*
 * Runs the background update check and turns the state file into the view that listeners see.
 * start() reads the file, publishes and arms the schedule; a tick fetches the versions and stores
 * them, while setEnabled() and snooze() store the user's choices. Those three stores are
 * read-modify-write steps on one file, so they go through queue_, and each rereads the file
 * because no copy is held in memory. The switch is the exception: enabled_ changes ahead of its
 * write. A finished step ends in publish().
 */
#include "features/update_check/update_check_controller.h"

#include "features/update_check/service_address.h"
#include "platform/log/logged_task.h"
#include "shared/usage/version_compare.h"
#include "state/capture/capture_mode.h"

namespace tivro {

std::optional<QUrl> defaultUpdateCheckEndpoint(Ref& ref) {
  // Capture mode yields no endpoint, which turns off both the schedule and the prompts.
  if (ref.watch(captureModeProvider)) return std::nullopt;
  return updateEndpointFrom(serviceAddressSetting());
}

UpdateCheckController::UpdateCheckController(Ref ref)
    : StateController(UpdateCheckView{}), ref_(ref), timers_(ref.read(timerSourceProvider)) {}

bool UpdateCheckController::available() const { return ref_.read(updateCheckEndpointProvider).has_value(); }

qint64 UpdateCheckController::now() const { return ref_.read(updateCheckClockProvider)->nowMs(); }

std::shared_ptr<UpdateCheckStore> UpdateCheckController::store() const { return ref_.read(updateCheckStoreProvider); }

QCoro::Task<> UpdateCheckController::start() {
  if (started_ || !mounted()) co_return;
  // Set before the first suspension, so a second call made during the read returns at once.
  started_ = true;
  // The controller may be disposed while the read is pending, so alive is tested before members
  // are used again.
  auto alive = guard();
  const std::shared_ptr<UpdateCheckStore> file = store();
  const std::optional<UpdateCheckState> state = co_await file->read();
  if (!alive) co_return;
  enabled_ = state ? state->enabled : true;
  publish(state);
  // Without an endpoint nothing is ever scheduled in this run.
  if (!available()) co_return;
  schedule_.start(timers_, kFirstUpdateCheckDelay, kUpdateCheckInterval,
                  [this] { runLogged(check(), QStringLiteral("updateCheck.checkFailed")); });
}

QCoro::Task<> UpdateCheckController::check() {
  // checking_ keeps a tick from starting a second fetch while an earlier one is still out.
  if (checking_ || !enabled_ || !mounted()) co_return;
  const std::optional<QUrl> endpoint = ref_.read(updateCheckEndpointProvider);
  if (!endpoint) co_return;
  checking_ = true;
  auto alive = guard();
  try {
    const UpdateCheckClientFactory factory = ref_.read(updateCheckClientFactoryProvider);
    const std::shared_ptr<UpdateCheckClient> client = factory(*endpoint);
    const std::optional<UpdateInfo> info = co_await client->fetch();
    if (alive) {
      // Only the store step is queued. The fetch stays outside, so a slow answer does not hold up
      // a switch change or a snooze.
      auto step = [this, info] { return storeFetched(info); };
      co_await queue_.run(step);
    }
  } catch (...) {
    // Cleared on failure too, or every later tick would return at the first test.
    if (alive) checking_ = false;
    throw;
  }
  if (alive) checking_ = false;
}

QCoro::Task<> UpdateCheckController::storeFetched(std::optional<UpdateInfo> info) {
  auto alive = guard();
  if (!alive) co_return;
  const std::shared_ptr<UpdateCheckStore> file = store();
  const std::optional<UpdateCheckState> stored = co_await file->read();
  if (!alive) co_return;
  std::optional<UpdateCheckState> shown = stored;
  // enabled_ catches a switch-off made during the fetch, the stored value one already on disk.
  // Without a write the stored state is still published again, because the decision also depends
  // on the current time.
  if (info && enabled_ && (!stored || stored->enabled)) {
    UpdateCheckState next;
    next.enabled = stored ? stored->enabled : true;
    next.latest = info->latest;
    next.minimum = info->minimum;
    // The grace period counts from the first time this minimum was seen.
    if (isNewerVersion(info->minimum)) {
      // A minimum of 2.0.0 first seen on Monday keeps Monday through later fetches; a change to
      // 2.1.0 starts the count anew. When the minimum is not newer, requiredSince stays empty.
      const bool sameMinimum = stored && stored->minimum == info->minimum && stored->requiredSince;
      next.requiredSince = sameMinimum ? stored->requiredSince : std::optional<qint64>(now());
    }
    // next is built from scratch, so a snooze has to be carried over or each fetch would end it.
    if (stored) {
      next.snoozedVersion = stored->snoozedVersion;
      next.snoozedUntil = stored->snoozedUntil;
    }
    co_await file->write(next);
    if (!alive) co_return;
    shown = next;
  }
  publish(shown);
}

QCoro::Task<> UpdateCheckController::setEnabled(bool enabled) {
  if (!mounted()) co_return;
  // At once, so that a tick from now on sees it.
  enabled_ = enabled;
  auto step = [this, enabled] { return storeEnabled(enabled); };
  co_await queue_.run(step);
}

QCoro::Task<> UpdateCheckController::storeEnabled(bool enabled) {
  auto alive = guard();
  if (!alive) co_return;
  const std::shared_ptr<UpdateCheckStore> file = store();
  const std::optional<UpdateCheckState> stored = co_await file->read();
  if (!alive) co_return;
  // Changes the switch alone and starts from the defaults when there is no file yet.
  const UpdateCheckState next = stored.value_or(UpdateCheckState{}).copyWith({.enabled = enabled});
  co_await file->write(next);
  if (alive) publish(next);
}

QCoro::Task<> UpdateCheckController::snooze(UpdatePrompt prompt) {
  if (!mounted()) co_return;
  int days = 0;
  if (prompt.kind == UpdatePromptKind::optional) days = 3;
  if (prompt.kind == UpdatePromptKind::required) days = 1;
  // A blocking prompt gets no days, so it cannot be put off.
  if (days == 0 || !prompt.version) co_return;
  const QString version = *prompt.version;
  // Fixed at the moment of the press, so time spent waiting in queue_ does not move it: an
  // optional prompt ends three times kDayMs from now.
  const qint64 until = now() + days * kDayMs;
  auto step = [this, version, until] { return storeSnooze(version, until); };
  co_await queue_.run(step);
}

QCoro::Task<> UpdateCheckController::storeSnooze(QString version, qint64 until) {
  auto alive = guard();
  if (!alive) co_return;
  const std::shared_ptr<UpdateCheckStore> file = store();
  const std::optional<UpdateCheckState> stored = co_await file->read();
  if (!alive) co_return;
  // The versions and requiredSince stay as stored, so putting a prompt off does not restart the
  // grace period.
  const UpdateCheckState next =
      stored.value_or(UpdateCheckState{}).copyWith({.snoozedVersion = version, .snoozedUntil = until});
  co_await file->write(next);
  if (alive) publish(next);
}

void UpdateCheckController::publish(const std::optional<UpdateCheckState>& state) {
  if (!mounted()) return;
  const bool isAvailable = available();
  // Either side can turn the check off. After a switch-off, enabled_ is false while the file may
  // still say true, and the view already shows off.
  const bool enabled = enabled_ && (state ? state->enabled : true);
  UpdateCheckState effective = state.value_or(UpdateCheckState{});
  effective.enabled = enabled;
  UpdateCheckView view;
  view.available = isAvailable;
  view.enabled = enabled;
  // Without an endpoint the prompt is empty, even if an earlier run left a required version in the
  // file.
  view.prompt = isAvailable ? decideUpdatePrompt(now(), effective) : UpdatePrompt{};
  // The snooze is not consulted here, so a version that was put off can still be named in the
  // view.
  if (isAvailable && enabled && state && isNewerVersion(state->latest)) view.latest = state->latest;
  setState(view);
}

// The scheduled callback holds this, so the timers must stop with the controller.
void UpdateCheckController::onDispose() { schedule_.cancel(); }

const Provider<std::optional<QUrl>> updateCheckEndpointProvider(
    [](Ref& ref) { return defaultUpdateCheckEndpoint(ref); }, {.name = "updateCheckEndpoint"});

const Provider<std::shared_ptr<Clock>> updateCheckClockProvider(
    [](Ref& ref) { return ref.watch(clockProvider); }, {.name = "updateCheckClock"});

const Provider<std::shared_ptr<UpdateCheckStore>> updateCheckStoreProvider(
    [](Ref&) { return std::make_shared<UpdateCheckStore>(std::make_shared<AppDataDir>()); },
    {.name = "updateCheckStore"});

const Provider<UpdateCheckClientFactory> updateCheckClientFactoryProvider(
    [](Ref&) -> UpdateCheckClientFactory {
      return [](const QUrl& endpoint) { return std::make_shared<UpdateCheckClient>(endpoint); };
    },
    {.name = "updateCheckClientFactory"});

const ControllerProvider<UpdateCheckController> updateCheckControllerProvider(
    [](Ref& ref) { return std::make_shared<UpdateCheckController>(ref); }, {.name = "updateCheckController"});

}  // namespace tivro
