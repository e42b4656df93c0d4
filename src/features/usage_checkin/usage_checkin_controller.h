#pragma once
// The daily usage check-in of the main window: at most once per UTC day it tells the service,
// anonymously, that this installation is in use, and keeps what the service answered.
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "features/update_check/service_schedule.h"
#include "features/usage_checkin/checkin_client.h"
#include "features/usage_checkin/checkin_planner.h"
#include "features/usage_checkin/checkin_state_store.h"
#include "features/usage_checkin/checkin_system_info.h"
#include "platform/async/clock.h"
#include "platform/async/serial_queue.h"
#include "platform/state/state.h"
#include "state/boot/startup_providers.h"

namespace tivro {

struct UsageCheckinView {
  bool enabled = true;
  std::optional<QString> latest;  // only when enabled and newer than this version
  bool operator==(const UsageCheckinView&) const = default;
};

inline constexpr std::chrono::seconds kFirstCheckinDelay{30};
inline constexpr std::chrono::hours kCheckinInterval{1};

// None while a capture mode is set or when the build has no usable service address.
std::optional<QUrl> defaultCheckinEndpoint(Ref& ref);

extern const Provider<std::optional<QUrl>> usageCheckinEndpointProvider;
extern const Provider<std::shared_ptr<Clock>> usageCheckinClockProvider;
extern const Provider<std::shared_ptr<CheckinStateStore>> usageCheckinStoreProvider;
using CheckinClientFactory = std::function<std::shared_ptr<CheckinClient>(const QUrl& endpoint)>;
extern const Provider<CheckinClientFactory> usageCheckinClientFactoryProvider;
// The operating system's version text, read when a check-in is planned.
extern const Provider<std::function<QString()>> usageCheckinOsVersionProvider;

class UsageCheckinController : public StateController<UsageCheckinView> {
 public:
  explicit UsageCheckinController(Ref ref);

  // Reads the stored state, writes the first one on a first start and arms the hourly tick.
  // Only the first call does anything.
  QCoro::Task<> start();
  // One check-in when the day has none yet; dropped while another runs or when off.
  QCoro::Task<> tick();
  QCoro::Task<> setEnabled(bool enabled);

  bool isRunning() const { return running_; }

 protected:
  void onDispose() override;

 private:
  std::shared_ptr<CheckinStateStore> store() const;
  void publish(const std::optional<CheckinState>& state);
  QCoro::Task<> storeFirst(CheckinState first);
  QCoro::Task<> storeAccepted(CheckinState planned, CheckinResponse response);
  QCoro::Task<> storeEnabled(bool enabled);

  Ref ref_;
  std::shared_ptr<TimerSource> timers_;
  ServiceSchedule schedule_;
  bool started_ = false;
  bool running_ = false;
  bool enabled_ = true;
  SerialQueue queue_;
};

extern const ControllerProvider<UsageCheckinController> usageCheckinControllerProvider;

}  // namespace tivro
