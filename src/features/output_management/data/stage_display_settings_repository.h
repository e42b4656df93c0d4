#pragma once
// Where the stage layouts of a workspace live: the database in the main window, memory in a
// container without one. Every saved root is echoed to the watchers.
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/account/state/current_workspace_scope.h"
#include "shared/settings/stage_display_settings.h"
#include "platform/async/broadcast.h"
#include "platform/async/clock.h"
#include "platform/async/serial_queue.h"
#include "shared/database/app_database_provider.h"

namespace tivro {

class StageDisplaySettingsRepository {
 public:
  using Listener = std::function<void(const StageDisplaySettings&)>;
  using FailureListener = std::function<void(std::exception_ptr)>;
  virtual ~StageDisplaySettingsRepository() = default;

  // First the stored settings, then every saved root, until the subscription ends. A read of the
  // stored settings that fails goes to `onReadFailure` instead (saved roots still follow); stored
  // text that can't be read goes there as a StoredReadError, then the defaults follow.
  [[nodiscard]] virtual BroadcastSubscription watchSettings(Listener listener, FailureListener onReadFailure) = 0;
  // Completes once stored; a failed write fails it and echoes nothing.
  virtual QCoro::Task<> saveSettings(StageDisplaySettings root) = 0;
  // The stage camera of this computer; none or empty removes it.
  virtual QCoro::Task<> saveVideoDevice(std::optional<QString> deviceId) = 0;
  // Stops the echoes; saves still write.
  virtual void dispose() = 0;
};

// Thread affinity: the UI thread.
class DatabaseStageDisplaySettingsRepository final : public StageDisplaySettingsRepository {
 public:
  DatabaseStageDisplaySettingsRepository(std::shared_ptr<TivroDatabase> database, std::optional<QString> workspaceId,
                                         std::shared_ptr<Clock> clock = systemClock());

  BroadcastSubscription watchSettings(Listener listener, FailureListener onReadFailure) override;
  QCoro::Task<StageDisplaySettings> getSettings();
  QCoro::Task<> saveSettings(StageDisplaySettings root) override;
  QCoro::Task<> saveVideoDevice(std::optional<QString> deviceId) override;
  void dispose() override;
  // What each read of the stored settings gave, for the start's notice.
  void noteReadsWith(std::function<void(const StoredRead<StageDisplaySettings>&)> note);

 private:
  struct Shared;
  static QCoro::Task<> readFor(std::shared_ptr<Shared> shared, std::shared_ptr<struct StageWatch> watch);
  static QCoro::Task<> store(std::shared_ptr<Shared> shared, StageDisplaySettings root);

  std::shared_ptr<Shared> shared_;
  SerialQueue saves_;
};

class InMemoryStageDisplaySettingsRepository final : public StageDisplaySettingsRepository {
 public:
  BroadcastSubscription watchSettings(Listener listener, FailureListener onReadFailure) override;
  QCoro::Task<> saveSettings(StageDisplaySettings root) override;
  QCoro::Task<> saveVideoDevice(std::optional<QString> deviceId) override;
  void dispose() override { closed_ = true; }

 private:
  StageDisplaySettings current_{};
  Broadcast<StageDisplaySettings> saved_;
  bool closed_ = false;
};

extern const Provider<std::shared_ptr<StageDisplaySettingsRepository>> stageDisplaySettingsRepositoryProvider;

}  // namespace tivro
