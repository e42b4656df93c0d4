#pragma once
// The cloud backup engine, the restore controller and the one-time claim of legacy data, as the
// shell starts and stops them. Until the backup itself exists the engine has no passes to run:
// starting records the start and the flush on quit ends at once.
#include "platform/state/state.h"
#include "shared/database/app_database_provider.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace tivro {

class BackupEngine {
 public:
  virtual ~BackupEngine() = default;
  // The first call starts the engine; later calls do nothing.
  virtual void start() { started_ = true; }
  // Finishes the pass that is due (joining a running one), waiting at most 5 s; never fails.
  virtual QCoro::Task<> flushOnQuit();
  bool started() const { return started_; }

 private:
  bool started_ = false;
};

// The newest cloud copy of the signed-in church's library that this computer does not hold.
struct RestoreOffer {
  QString deviceName;
  qint64 createdAtEpochMs = 0;
  bool operator==(const RestoreOffer&) const = default;
};

class RestoreController {
 public:
  virtual ~RestoreController() = default;
  virtual void start() { started_ = true; }
  bool started() const { return started_; }
  // Until restoring exists there is never an offer.
  virtual QCoro::Task<std::optional<RestoreOffer>> restoreOffer() { co_return std::nullopt; }
  virtual void restoreLatest() {}

 private:
  bool started_ = false;
};

inline const auto backupEngineProvider =
    Provider<std::shared_ptr<BackupEngine>>([](Ref&) { return std::make_shared<BackupEngine>(); }, {.name = "backupEngine"});

inline const auto restoreControllerProvider = Provider<std::shared_ptr<RestoreController>>(
    [](Ref&) { return std::make_shared<RestoreController>(); }, {.name = "restoreController"});

// Claims the library data stored before libraries had ids, once per container. Without a
// database there is nothing to claim and it is done at once; a failure is recorded and becomes
// the holder's error.
QCoro::Task<bool> claimLegacyWorkspaceData(std::shared_ptr<TivroDatabase> db);

inline const auto workspaceDataMigrationProvider = FutureProvider<bool>(
    [](Ref ref) { return claimLegacyWorkspaceData(ref.read(appDatabaseProvider)); }, {.name = "workspaceDataMigration"});

}  // namespace tivro
