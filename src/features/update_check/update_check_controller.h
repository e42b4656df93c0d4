#pragma once
// The update check of the main window: a few times a day it asks the service for the newest and
// the oldest supported version, keeps the answer in "update_check.json" and publishes the
// decision the update prompt and the General settings page show.
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "features/update_check/service_schedule.h"
#include "features/update_check/update_check_client.h"
#include "features/update_check/update_check_store.h"
#include "features/update_check/update_decision.h"
#include "platform/async/clock.h"
#include "platform/async/serial_queue.h"
#include "platform/state/state.h"

namespace tivro {

struct UpdateCheckView {
  bool available = false;  // the build knows an update endpoint
  bool enabled = true;
  UpdatePrompt prompt;
  std::optional<QString> latest;  // only when available, enabled and newer than this version
  bool operator==(const UpdateCheckView&) const = default;
};

inline constexpr std::chrono::seconds kFirstUpdateCheckDelay{10};
inline constexpr std::chrono::hours kUpdateCheckInterval{6};

// None while a capture mode is set or when the build has no usable service address.
std::optional<QUrl> defaultUpdateCheckEndpoint(Ref& ref);

extern const Provider<std::optional<QUrl>> updateCheckEndpointProvider;
extern const Provider<std::shared_ptr<Clock>> updateCheckClockProvider;
extern const Provider<std::shared_ptr<UpdateCheckStore>> updateCheckStoreProvider;
using UpdateCheckClientFactory = std::function<std::shared_ptr<UpdateCheckClient>(const QUrl& endpoint)>;
extern const Provider<UpdateCheckClientFactory> updateCheckClientFactoryProvider;

class UpdateCheckController : public StateController<UpdateCheckView> {
 public:
  explicit UpdateCheckController(Ref ref);

  // Reads the stored state and, when the build has an endpoint, arms the checks. Only the
  // first call does anything.
  QCoro::Task<> start();
  // One request; dropped while another runs, without an endpoint or with the switch off.
  QCoro::Task<> check();
  QCoro::Task<> setEnabled(bool enabled);
  // Puts an optional prompt off for 3 days and a required one for 1; nothing else.
  QCoro::Task<> snooze(UpdatePrompt prompt);

  bool isChecking() const { return checking_; }

 protected:
  void onDispose() override;

 private:
  bool available() const;
  qint64 now() const;
  std::shared_ptr<UpdateCheckStore> store() const;
  void publish(const std::optional<UpdateCheckState>& state);
  QCoro::Task<> storeFetched(std::optional<UpdateInfo> info);
  QCoro::Task<> storeEnabled(bool enabled);
  QCoro::Task<> storeSnooze(QString version, qint64 until);

  Ref ref_;
  std::shared_ptr<TimerSource> timers_;
  ServiceSchedule schedule_;
  bool started_ = false;
  bool checking_ = false;
  bool enabled_ = true;
  SerialQueue queue_;
};

extern const ControllerProvider<UpdateCheckController> updateCheckControllerProvider;

}  // namespace tivro
