/*
 * Runs the usage check-in from timer to file. After start has read the stored state and armed the
 * schedule, each tick asks the planner whether the day is still open, sends the payload and hands
 * an accepted answer to storeAccepted. Writes go through one queue, so that a switch change and an
 * accepted answer do not mix their reading and writing. The controller can be disposed during a
 * wait, so the guard is tested again before members are used after one.
 */
#include "features/usage_checkin/usage_checkin_controller.h"

#include "features/update_check/service_address.h"
#include "platform/log/logged_task.h"
#include "shared/usage/usage_calendar.h"
#include "shared/usage/version_compare.h"
#include "state/capture/capture_mode.h"

namespace tivro {

// A set capture mode leaves no endpoint, so start arms nothing and tick sends nothing.
std::optional<QUrl> defaultCheckinEndpoint(Ref& ref) {
  if (ref.watch(captureModeProvider)) return std::nullopt;
  return checkinEndpointFrom(serviceAddressSetting());
}

UsageCheckinController::UsageCheckinController(Ref ref)
    : StateController(UsageCheckinView{}), ref_(ref), timers_(ref.read(timerSourceProvider)) {}

std::shared_ptr<CheckinStateStore> UsageCheckinController::store() const { return ref_.read(usageCheckinStoreProvider); }

QCoro::Task<> UsageCheckinController::start() {
  if (started_ || !mounted()) co_return;
  // Set before the first wait, so a second call made while the file is being read returns at once.
  started_ = true;
  auto alive = guard();
  const std::shared_ptr<CheckinStateStore> file = store();
  const std::optional<CheckinState> state = co_await file->read();
  if (!alive) co_return;
  enabled_ = state ? state->enabled : true;
  publish(state);
  // The view is published before this exit, so the stored switch shows even in a build that cannot
  // check in.
  if (!ref_.read(usageCheckinEndpointProvider)) co_return;
  if (!state) {
    // The cohort is chosen once, at the first start that can check in.
    const bool existed = ref_.read(usageCheckinLibraryExistedProvider);
    const qint64 now = ref_.read(usageCheckinClockProvider)->nowMs();
    CheckinState first;
    first.cohort = existed ? QString::fromLatin1(kPreCohort) : monthKey(now);
    auto step = [this, first] { return storeFirst(first); };
    co_await queue_.run(step);
    if (!alive) co_return;
  }
  // Ticks come far more often than check-ins: planCheckin drops those of a day already accepted.
  // The hourly pace also notices a new UTC day while the program stays open.
  schedule_.start(timers_, kFirstCheckinDelay, kCheckinInterval,
                  [this] { runLogged(tick(), QStringLiteral("usageCheckin.tickFailed")); });
}

QCoro::Task<> UsageCheckinController::storeFirst(CheckinState first) {
  auto alive = guard();
  if (!alive) co_return;
  const std::shared_ptr<CheckinStateStore> file = store();
  co_await file->write(first);
}

QCoro::Task<> UsageCheckinController::tick() {
  if (running_ || !enabled_ || !mounted()) co_return;
  const std::optional<QUrl> endpoint = ref_.read(usageCheckinEndpointProvider);
  if (!endpoint) co_return;
  // Nothing waits between the test of running_ and this line, so two ticks cannot both get
  // through.
  running_ = true;
  auto alive = guard();
  try {
    const std::shared_ptr<CheckinStateStore> file = store();
    const std::optional<CheckinState> stored = co_await file->read();
    std::optional<CheckinPlan> plan;
    if (alive) {
      const qint64 now = ref_.read(usageCheckinClockProvider)->nowMs();
      const bool existed = ref_.read(usageCheckinLibraryExistedProvider);
      const QString os = checkinOsMajor(ref_.read(usageCheckinOsVersionProvider)());
      plan = planCheckin(QString::fromLatin1(kCheckinArch), existed, now, os, stored);
    }
    if (alive && plan) {
      const CheckinClientFactory factory = ref_.read(usageCheckinClientFactoryProvider);
      const std::shared_ptr<CheckinClient> client = factory(*endpoint);
      const std::optional<CheckinResponse> response = co_await client->send(plan->payload);
      // Not accepted: the state stays, and the next tick of the same day tries again.
      if (alive && response) {
        // The step carries its own copies of the plan and the answer, as it may have to wait for
        // others in the queue.
        auto step = [this, planned = plan->nextState, answer = *response] { return storeAccepted(planned, answer); };
        co_await queue_.run(step);
      }
    }
  } catch (...) {
    // Without this reset one failure would end all later ticks, since each leaves early while
    // running_ is set. The exception still goes on to the caller.
    if (alive) running_ = false;
    throw;
  }
  if (alive) running_ = false;
}

QCoro::Task<> UsageCheckinController::storeAccepted(CheckinState planned, CheckinResponse response) {
  auto alive = guard();
  if (!alive) co_return;
  const std::shared_ptr<CheckinStateStore> file = store();
  const std::optional<CheckinState> stored = co_await file->read();
  // Switched off while the request was out: the answer is dropped.
  if (!alive || !enabled_ || (stored && !stored->enabled)) co_return;
  // Starts from the state as stored now, not as it was when planned, and replaces only the
  // check-in's own fields. The planned state serves whole when nothing is stored.
  CheckinState next = stored.value_or(planned);
  next.lastDay = planned.lastDay;
  next.lastWeek = planned.lastWeek;
  next.lastMonth = planned.lastMonth;
  next.cohort = planned.cohort;
  // An answer without a version does not erase the one known when the check-in was planned.
  next.latest = response.latest ? response.latest : planned.latest;
  co_await file->write(next);
  if (alive) publish(next);
}

QCoro::Task<> UsageCheckinController::setEnabled(bool enabled) {
  if (!mounted()) co_return;
  // Set before the queued write, so that a tick starting now and an answer still on its way see
  // the change at once.
  enabled_ = enabled;
  auto step = [this, enabled] { return storeEnabled(enabled); };
  co_await queue_.run(step);
}

QCoro::Task<> UsageCheckinController::storeEnabled(bool enabled) {
  auto alive = guard();
  if (!alive) co_return;
  const std::shared_ptr<CheckinStateStore> file = store();
  const std::optional<CheckinState> stored = co_await file->read();
  if (!alive) co_return;
  // With nothing stored yet this writes a state without a cohort, which planCheckin fills in at
  // the next check-in.
  const CheckinState next = stored.value_or(CheckinState{}).copyWith({.enabled = enabled});
  co_await file->write(next);
  if (alive) publish(next);
}

void UsageCheckinController::publish(const std::optional<CheckinState>& state) {
  if (!mounted()) return;
  UsageCheckinView view;
  // Either value can turn the view off: enabled_ already holds a change whose write is still
  // queued.
  view.enabled = enabled_ && (state ? state->enabled : true);
  // Once the installed version has caught up, the stored version is no longer shown, though it
  // stays in the file.
  if (view.enabled && state && isNewerVersion(state->latest)) view.latest = state->latest;
  setState(view);
}

// The schedule's callback holds a bare this, so it must not fire after disposal.
void UsageCheckinController::onDispose() { schedule_.cancel(); }

const Provider<std::optional<QUrl>> usageCheckinEndpointProvider(
    [](Ref& ref) { return defaultCheckinEndpoint(ref); }, {.name = "usageCheckinEndpoint"});

const Provider<std::shared_ptr<Clock>> usageCheckinClockProvider(
    [](Ref& ref) { return ref.watch(clockProvider); }, {.name = "usageCheckinClock"});

const Provider<std::shared_ptr<CheckinStateStore>> usageCheckinStoreProvider(
    [](Ref&) { return std::make_shared<CheckinStateStore>(std::make_shared<AppDataDir>()); },
    {.name = "usageCheckinStore"});

// A client is bound to its endpoint when built, so tick gets a factory and makes a new client for
// each request from the endpoint it has just read.
const Provider<CheckinClientFactory> usageCheckinClientFactoryProvider(
    [](Ref&) -> CheckinClientFactory {
      return [](const QUrl& endpoint) { return std::make_shared<CheckinClient>(endpoint); };
    },
    {.name = "usageCheckinClientFactory"});

const Provider<std::function<QString()>> usageCheckinOsVersionProvider(
    [](Ref&) -> std::function<QString()> { return operatingSystemVersionText; }, {.name = "usageCheckinOsVersion"});

const ControllerProvider<UsageCheckinController> usageCheckinControllerProvider(
    [](Ref& ref) { return std::make_shared<UsageCheckinController>(ref); }, {.name = "usageCheckinController"});

}  // namespace tivro
