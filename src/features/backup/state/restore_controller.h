#pragma once
// Brings the signed-in church's cloud copy of its library onto this computer. Operations run one
// at a time and never into a live service: while anything is on air they wait and run 30 s
// after everything went off air. The text of a library is written in one transaction that
// begins by checking the air again, so a failed or deferred restore leaves the library that was
// there whole. The media follow in the background from a queue that survives restarts: one file
// at a time, copies already on this computer first, each file landing only by a rename after
// its SHA-256 matched.
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "features/backup/data/backup_result.h"
#include "features/backup/data/download_queue_records.h"
#include "features/account/models/account_session.h"
#include "features/backup/data/library_snapshot.h"
#include "features/backup/data/media_path_planner.h"
#include "features/backup/state/backup_engine.h"
#include "platform/state/state.h"

namespace tivro {

enum class RestoreOperation { restoreLatest, earlierCopy, useNewer, keepMine, useCloud, replaceCloud, fastForward };
enum class RestoreOutcome { done, nothingToDo, alreadyHere, waitingForOffAir, failed };
enum class RestoreWaitReason { onAir, unsavedChanges };
QString restoreOperationName(RestoreOperation operation);

struct RestoreError {
  RestoreOperation operation = RestoreOperation::restoreLatest;
  std::optional<BackupErrorKind> kind{};
  std::optional<QString> detail{};
  bool operator==(const RestoreError&) const = default;
  QString toString() const;
};

// The newest cloud copy of the signed-in church's library that this computer does not hold.
struct RestoreOffer {
  QString deviceName;
  qint64 createdAtEpochMs = 0;
  BackupSnapshotSummary head{};
  bool operator==(const RestoreOffer&) const = default;
};

struct RestoreState {
  std::optional<RestoreOffer> offer{};
  std::optional<RestoreOperation> running{};
  std::optional<RestoreOperation> waitingForOffAir{};
  std::optional<RestoreWaitReason> waitingReason{};
  std::optional<QString> restoringWorkspaceId{};
  bool textDone = false;
  int mediaDone = 0;
  int mediaTotal = 0;
  QSet<QString> notInBackup{};  // local paths of restored media the cloud copy lacks
  std::optional<RestoreError> lastError{};
  bool operator==(const RestoreState&) const = default;
};

// Where a library's media that the cloud copy lacks are listed, per workspace, under the
// device-wide setting "backup.not_in_backup".
class NotInBackupStore {
 public:
  explicit NotInBackupStore(std::shared_ptr<TivroDatabase> db) : db_(std::move(db)) {}
  QCoro::Task<QHash<QString, QSet<QString>>> read();
  // Only non-empty sets are written; nothing left deletes the row.
  QCoro::Task<> write(QHash<QString, QSet<QString>> lists);

 private:
  std::shared_ptr<TivroDatabase> db_;
};

// What one attempt at a queued file ended with.
enum class RestoreFetch { arrived, gone, dropped, again, later, offAir };

// Thread affinity: the UI thread.
class RestoreController {
 public:
  using Body = std::function<QCoro::Task<RestoreOutcome>()>;
  static constexpr std::chrono::milliseconds kFirstRetry{30'000};
  static constexpr std::chrono::milliseconds kLongestRetry{900'000};
  static constexpr int kMismatchStrikes = 3;

  explicit RestoreController(Ref ref);
  virtual ~RestoreController();

  // The first call starts the controller; later calls do nothing.
  virtual void start();
  bool started() const { return started_; }
  void dispose();
  const RestoreState& state() const { return state_; }
  // Called after every change of the state.
  void onChanged(std::function<void(const RestoreState&)> listener) { listeners_.push_back(std::move(listener)); }

  // The church's latest copy, when this computer holds no library of the church.
  virtual QCoro::Task<std::optional<RestoreOffer>> restoreOffer();
  virtual QCoro::Task<RestoreOutcome> restoreLatest();
  // Stops keeping anything for a deleted library.
  QCoro::Task<> forgetLibrary(QString workspaceId);

  // The media still to download, in queue order.
  const std::vector<DownloadEntry>& queue() const { return queue_; }
  // Completes when the queue has been read from storage at start.
  QCoro::Task<> queueLoaded() const { return queueLoaded_.wait(); }
  // Wakes the download pump; returns at once.
  void kick();
  bool pumping() const { return pumping_; }

 // An inert controller, for stand-ins in tests.
  RestoreController();

 private:
  struct Deferred {
    RestoreOperation operation;
    Body body;
    RestoreWaitReason reason;
  };
  struct Plan {
    std::vector<DownloadEntry> entries;
    QHash<QString, LocalMediaFile> local;
  };

  bool mounted() const { return ref_.has_value() && !disposed_; }
  void set(RestoreState next);
  BackupClock clock() const;
  bool onAir() const;
  bool hasDrafts() const;
  std::optional<AccountSession> session() const;
  QString deviceName() const;
  void track(QCoro::Task<> work);

  // The runner.
  QCoro::Task<RestoreOutcome> perform(RestoreOperation operation, Body body, bool fromQueue = false);
  QCoro::Task<RestoreOutcome> runTurn(RestoreOperation operation, Body body, bool fromQueue);
  void defer(RestoreOperation operation, Body body, bool fromQueue, RestoreWaitReason reason = RestoreWaitReason::onAir);
  void scheduleDeferred();
  QCoro::Task<> runDeferred();
  void showWaiting();
  void onAirChanged(bool onAir);
  void bumpContentGeneration();
  void onAccountChanged();
  template <class T>
  T ok(BackupResult<T> result) const;

  // The operations and the pipeline.
  QCoro::Task<RestoreOutcome> restoreLatestBody();
  QCoro::Task<> restoreInto(bool active, BackupSnapshotSummary head, QString organizationId, BackupSnapshotDetail detail,
                            QString workspaceId, std::function<QCoro::Task<>()> prepare);
  QCoro::Task<> restoreHeld(bool active, BackupSnapshotSummary head, QString organizationId, BackupSnapshotDetail detail,
                            QString workspaceId, std::function<QCoro::Task<>()> prepare);
  QCoro::Task<Plan> plan(std::shared_ptr<const LibrarySnapshot> snapshot, QString workspaceId, MediaPathPlanner planner,
                         BackupSnapshotDetail detail);
  QCoro::Task<bool> holdsLibrary(QString organizationId);

  // The download queue.
  QCoro::Task<> loadQueue();
  QCoro::Task<> pump();
  std::optional<DownloadEntry> next() const;
  QCoro::Task<RestoreFetch> fetch(DownloadEntry entry, std::shared_ptr<BackupCancel> cancel);
  QCoro::Task<bool> stillExpected(const DownloadEntry& entry);
  QCoro::Task<> stamp(const DownloadEntry& entry);
  QCoro::Task<> forgetBlob(const DownloadEntry& entry);
  static void removeLeftovers(const DownloadEntry& entry);
  void scheduleRetry();
  void replaceQueueFor(const QString& workspaceId, std::vector<DownloadEntry> entries);
  void rollBackQueue(const QString& workspaceId, const std::vector<DownloadEntry>& previous,
                     const std::vector<DownloadEntry>& planned);
  QCoro::Task<> writeQueue();
  void writeQueueSoon();
  void updateNotInBackup();
  QCoro::Task<> saveNotInBackup();

  std::optional<Ref> ref_;
  bool started_ = false;
  bool disposed_ = false;
  std::shared_ptr<TivroDatabase> database_;
  RestoreState state_;
  std::vector<std::function<void(const RestoreState&)>> listeners_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  BackupLatch chain_ = BackupLatch::completed();
  std::vector<Deferred> deferred_;
  bool runningDeferred_ = false;
  TimerHandle deferredTimer_;
  std::optional<QString> lastOrganizationId_;
  bool bumpPending_ = false;
  QSet<QString> restoring_;

  std::vector<DownloadEntry> queue_;
  BackupLatch queueLoaded_ = BackupLatch::completed();
  bool pumping_ = false;
  std::optional<DownloadEntry> fetching_;
  std::shared_ptr<BackupCancel> fetchCancel_;
  QHash<QString, int> attempts_;
  QSet<QString> parked_;
  TimerHandle retryTimer_;
  std::chrono::milliseconds retryDelay_{0};
  TimerHandle writeTimer_;
  qint64 lastQueueWriteMs_ = 0;
  BackupLatch queueWrites_ = BackupLatch::completed();
  QHash<QString, QSet<QString>> notInBackup_;
};

inline const auto restoreControllerProvider = Provider<std::shared_ptr<RestoreController>>(
    [](Ref& ref) {
      auto controller = std::make_shared<RestoreController>(ref);
      std::weak_ptr<RestoreController> weak = controller;
      ref.onDispose([weak] {
        if (auto c = weak.lock()) c->dispose();
      });
      return controller;
    },
    {.name = "restoreController"});

}  // namespace tivro
