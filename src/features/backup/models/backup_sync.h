#pragma once
// What the backup engine publishes and keeps: its state value, the sync record of each library
// towards its cloud copy (stored as JSON under "backup.libraries"), this device's id and name,
// and the clock every backup wait runs on.
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "features/backup/data/backup_result.h"
#include "platform/async/clock.h"
#include "platform/async/timer_source.h"
#include "platform/state/state.h"

namespace tivro {

class TivroDatabase;

enum class BackupEngineStatus { idle, backingUp, paused, handoverNeeded };
enum class BackupPauseReason { signedOut, unverified, offline, onAir, overLimit };
enum class BackupSkipReason { missingFile, overLimit, rejected };

// "BackupEngineStatus.idle" and the like, for diagnostics.
QString toString(BackupEngineStatus status);
QString toString(BackupPauseReason reason);
QString toString(BackupSkipReason reason);

struct BackupNotBackedUp {
  QString name;
  qint64 sizeBytes = 0;
  BackupSkipReason reason = BackupSkipReason::missingFile;
  bool operator==(const BackupNotBackedUp&) const = default;
};

inline constexpr char kBackupLibrariesKey[] = "backup.libraries";
inline constexpr char kBackupDeviceIdKey[] = "backup.device_id";

struct BackupLibrarySync {
  QString organizationId;
  std::optional<QString> lastSyncedSnapshotId{};
  std::optional<QString> lastSyncedTextSha256{};
  std::optional<qint64> lastSyncedAtEpochMs{};
  std::optional<qint64> dirtySinceEpochMs{};
  bool handoverNeeded = false;
  bool mediaComplete = true;
  std::optional<QString> lastKnownHeadId{};
  std::optional<QString> pendingCommitTextSha256{};
  std::optional<QString> pendingCommitParentId{};

  bool operator==(const BackupLibrarySync&) const = default;

  bool hasPendingCommit() const { return pendingCommitTextSha256.has_value(); }
  // Clean, decided, with all its media and at the cloud head: deleting it loses nothing.
  bool deletable() const {
    return !dirtySinceEpochMs && !handoverNeeded && mediaComplete && lastSyncedSnapshotId && lastSyncedSnapshotId == lastKnownHeadId;
  }
  nlohmann::ordered_json toJson() const;
  // None unless an object with a non-empty string "organizationId"; other members of the wrong
  // type read as absent.
  static std::optional<BackupLibrarySync> tryFromJson(const nlohmann::ordered_json& json);
};

struct BackupEngineState {
  BackupEngineStatus status = BackupEngineStatus::idle;
  std::optional<BackupPauseReason> pauseReason{};
  int progressDone = 0;
  int progressTotal = 0;
  std::optional<qint64> lastBackedUpAtEpochMs{};
  std::vector<BackupNotBackedUp> notBackedUp{};
  std::optional<BackupStatus> serverStatus{};
  std::optional<QString> workspaceId{};
  std::optional<QString> organizationId{};
  std::optional<QString> lastSyncedSnapshotId{};
  std::optional<QString> cloudHeadSnapshotId{};
  bool dirty = false;
  std::optional<QString> lastCommittedSnapshotId{};
  QMap<QString, BackupLibrarySync> libraries{};

  // Whether the library can be deleted without losing anything that is not in the cloud.
  bool deletionAllowed(const QString& workspaceId) const;
};

// The records and the device id in the settings store. Holds nothing between calls; the
// engine runs its record writes one after another.
class BackupSyncStore {
 public:
  explicit BackupSyncStore(std::shared_ptr<TivroDatabase> db) : db_(std::move(db)) {}

  // Unreadable text or members read as no records.
  QCoro::Task<QMap<QString, BackupLibrarySync>> readAll();
  QCoro::Task<std::optional<BackupLibrarySync>> read(QString workspaceId);
  // Stores the record, or removes the workspace's record when given none.
  QCoro::Task<> write(QString workspaceId, std::optional<BackupLibrarySync> record);
  // Made on first use; calls that overlap the first one share its id.
  QCoro::Task<QString> deviceId();

  // The stored text for these records: workspace ids in ascending order, compact JSON.
  static QString encode(const QMap<QString, BackupLibrarySync>& records);
  static QMap<QString, BackupLibrarySync> decode(const std::optional<QString>& text);

 private:
  std::shared_ptr<TivroDatabase> db_;
};

// The name this device is listed under in cloud snapshots.
QString backupDeviceName(const QString& hostName);

// This computer's host name, or empty text when it cannot be read.
QString currentHostName();

extern const Provider<QString> backupHostnameProvider;

// The time source of the backup engine and the restore side: the platform clock and timers, so
// tests put fake time in their place.
struct BackupClock {
  std::shared_ptr<Clock> clock;
  std::shared_ptr<TimerSource> timers;

  qint64 now() const { return clock->nowMs(); }
  [[nodiscard]] TimerHandle timer(std::chrono::milliseconds delay, std::function<void()> callback) const {
    return timers->singleShot(delay, std::move(callback));
  }
};

extern const Provider<BackupClock> backupClockProvider;

}  // namespace tivro
