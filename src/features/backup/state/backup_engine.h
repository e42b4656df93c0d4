#pragma once
// The cloud backup engine: keeps the library the operator works in backed up to the signed-in
// church account, in the background. Edits mark the library dirty and start a pass 90 s after
// the last one; nothing uploads while anything is on air or within 30 s after; failed passes
// retry with a doubling back-off; closing the window finishes the due pass within 5 s.
// Also the claim of legacy data.
#include <QHash>
#include <QSet>
#include <QString>
#include <chrono>
#include <deque>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/backup/data/backup_api_client.h"
#include "features/backup/data/library_snapshot_exporter.h"
#include "features/backup/models/backup_sync.h"
#include "platform/async/detail/completion.h"
#include "platform/sql/sql_database.h"
#include "platform/state/state.h"
#include "shared/database/app_database_provider.h"

namespace tivro {

class MediaHashCache;

// How long everything must have been off air before a pass may upload again.
extern const Provider<std::chrono::milliseconds> backupOffAirSettleProvider;

// Completes once; any number of callers await it, before or after. UI thread only.
class BackupLatch {
 public:
  BackupLatch() : state_(std::make_shared<State>()) {}
  static BackupLatch completed() {
    BackupLatch latch;
    latch.complete();
    return latch;
  }
  bool isDone() const { return state_->done; }
  void complete();
  QCoro::Task<> wait() const;
  bool operator==(const BackupLatch& other) const { return state_ == other.state_; }

 private:
  struct State {
    bool done = false;
    std::vector<std::shared_ptr<detail::Completion<bool>>> waiters;
  };
  std::shared_ptr<State> state_;
};

// Thread affinity: the UI thread.
class BackupEngine : public StateController<BackupEngineState> {
 public:
  enum class Outcome { done, again, stop };
  // Ends a pass from any depth with its outcome.
  struct RunEnd {
    Outcome outcome = Outcome::stop;
  };
  struct Replace {
    bool pin = false;
  };

  static constexpr std::chrono::milliseconds kDebounce{90'000};
  static constexpr std::chrono::milliseconds kFirstRetry{30'000};
  static constexpr std::chrono::milliseconds kLongestRetry{900'000};
  static constexpr std::chrono::milliseconds kQuitWait{5'000};
  static constexpr std::chrono::milliseconds kForgetWait{5'000};
  static constexpr int kCheckBatch = 1000;

  explicit BackupEngine(Ref ref);
  ~BackupEngine() override;

  // The first call starts the engine; later calls do nothing.
  virtual void start();
  bool started() const { return started_; }
  bool passRunning() const { return runningPass_.has_value(); }
  // Asks for a pass of the target now; ends when the pass it started or joined ends, or at
  // once when none starts.
  QCoro::Task<> requestRun();
  // Finishes the pass that is due (joining a running one), waiting at most 5 s; never fails.
  virtual QCoro::Task<> flushOnQuit();
  // Stops keeping a record for a deleted library (waits at most 5 s for its running pass).
  QCoro::Task<> forgetLibrary(QString workspaceId);
  void raiseHandover();
  QCoro::Task<> recordsLoaded() const { return recordsLoaded_.wait(); }

  // Runs `action` while the workspace is held: its changes are only counted and no pass runs.
  template <class R>
  QCoro::Task<R> hold(QString workspaceId, std::function<QCoro::Task<R>()> action);
  int heldChanges(const QString& workspaceId) const { return heldChangeCounts_.value(workspaceId); }

  // For the restore side.
  QCoro::Task<std::optional<BackupSnapshotSummary>> commitReplacing(bool pin);
  void noteCommitted(const QString& workspaceId, const BackupSnapshotSummary& summary);
  QCoro::Task<> adoptRestored(QString workspaceId, BackupLibrarySync record);

  // The target's record, when it belongs to the target's organization.
  std::optional<BackupLibrarySync> sync() const;

 protected:
  // For stand-ins in tests that only count calls.
  BackupEngine();
  void onDispose() override;

 private:
  struct Target {
    QString workspaceId;
    QString organizationId;
    bool verified = false;
    bool sameLibrary(const Target& other) const {
      return workspaceId == other.workspaceId && organizationId == other.organizationId;
    }
  };
  struct Pass;

  bool alive() const { return mounted(); }
  void set(BackupEngineState next);
  BackupClock clock() const;
  bool onAirNow() const;
  void track(QCoro::Task<> work);
  static void logWriteError(const std::exception_ptr& error);
  void afterWrites(std::function<QCoro::Task<>()> step);

  // Lifecycle and scheduling.
  std::optional<Target> resolveTarget() const;
  void retarget();
  QCoro::Task<> attach(Target target, quint64 generation);
  void detach();
  void scheduleDebounce();
  void scheduleRetry(std::optional<std::chrono::milliseconds> retryAfter = std::nullopt);
  void scheduleResume(std::optional<std::chrono::milliseconds> delay = std::nullopt);
  void onAirChanged(bool onAir);
  void setHandover(const Target& target);
  void saveSync(const QString& workspaceId, const BackupLibrarySync& record);
  QCoro::Task<> runLoop(quint64 generation, BackupLatch done, QString workspaceId);
  QCoro::Task<Outcome> runGuarded(quint64 generation, std::optional<Replace> replace);
  void endRun(const BackupLatch& done, const QString& workspaceId);

  // Change tracking.
  QCoro::Task<> loadRecords();
  std::optional<QString> idleWatchWs() const;
  void rewatch();
  void watch(std::optional<QString> workspaceId);
  void onContentTables(quint64 watchGeneration);
  void markDirty();
  void requestSettingsCheck(quint64 watchGeneration);
  QCoro::Task<> checkSettings(quint64 watchGeneration);
  void releaseHold(const QString& workspaceId);
  QCoro::Task<> waitForPassOf(QString workspaceId);

  // The pass and its outcomes. What a pass calls after a wait takes the guard it held: once
  // the engine is disposed nothing of it may be touched. The engine may be freed by then (its
  // container goes at once), so these are static: not even a member call reaches a dead engine.
  QCoro::Task<Outcome> runOnce(quint64 generation, std::optional<Replace> replace);
  static bool stale(const BackupEngine* engine, const Guard& alive, quint64 generation) {
    return !alive || engine->generation_ != generation;
  }
  static void check(BackupEngine* engine, const Guard& alive, quint64 generation);
  template <class T>
  static T ok(BackupEngine* engine, const Guard& alive, BackupResult<T> result, quint64 generation, const Target& target);
  [[noreturn]] void fail(const BackupError& error);
  void pause(BackupPauseReason reason);
  QCoro::Task<BackupSnapshotSummary> commit(std::shared_ptr<BackupApiClient> client, BackupClock time, bool mediaComplete,
                                            QString deviceId, QString deviceName, const ExportedSnapshot& exported,
                                            quint64 generation, std::optional<QString> pendingParent, QStringList mediaHashes,
                                            std::optional<QString> parentSnapshotId, std::optional<Replace> replace,
                                            int changeStamp, Target target);
  void finishUnchanged(int changeStamp, std::vector<BackupNotBackedUp> notBackedUp, const QString& textBlobId,
                       const std::optional<QString>& headId, std::optional<bool> complete = std::nullopt);
  BackupLibrarySync adopt(const Target& target, BackupLibrarySync record, const BackupSnapshotSummary& head,
                          const BackupSnapshotDetail& detail, const LibrarySnapshot& snapshot,
                          const std::vector<BackupNotBackedUp>& missingFiles);
  void noteHead(const Target& target, const std::optional<QString>& headId);
  static QCoro::Task<> recordLateCommit(BackupEngine* engine, Guard alive, std::shared_ptr<TivroDatabase> db, QString workspaceId,
                                        BackupLibrarySync record);
  BackupLibrarySync recordOrNew(const Target& target) const;

  std::optional<Ref> ref_;
  bool started_ = false;
  std::shared_ptr<TivroDatabase> database_;
  std::optional<Target> target_;

  std::optional<QString> watchedWorkspaceId_;
  quint64 watchGeneration_ = 0;
  std::vector<SqlWatch> tableSubscription_;
  std::optional<QMap<QString, QString>> settingsPrint_;
  bool settingsCheckRunning_ = false;
  bool settingsCheckAgain_ = false;

  int changeCount_ = 0;
  quint64 generation_ = 0;
  TimerHandle debounceTimer_;
  TimerHandle retryTimer_;
  TimerHandle resumeTimer_;
  std::chrono::milliseconds retryBackoff_{0};
  std::optional<BackupLatch> runningPass_;
  bool rerunRequested_ = false;
  std::shared_ptr<BackupCancel> uploadCancel_;
  bool resumePending_ = false;
  bool quitting_ = false;
  std::optional<qint64> offAirAtEpochMs_;
  QHash<QString, BackupLatch> runsByWorkspace_;
  QSet<QString> forgotten_;
  QHash<QString, int> holds_;
  QHash<QString, int> heldChangeCounts_;
  bool runRequestedWhileHeld_ = false;
  std::optional<BackupSnapshotSummary> replaceResult_;
  BackupLatch recordsLoaded_ = BackupLatch::completed();
  BackupLatch writeChain_ = BackupLatch::completed();
  TimerHandle deferCallback_;
};

extern const ControllerProvider<BackupEngine> backupEngineProvider;

// Claims the library data stored before libraries had ids, once per container. Without a
// database there is nothing to claim and it is done at once; a failure is recorded and becomes
// the holder's error.
QCoro::Task<bool> claimLegacyWorkspaceData(std::shared_ptr<TivroDatabase> db);

extern const FutureProvider<bool> workspaceDataMigrationProvider;

// --- templates ---

template <class R>
QCoro::Task<R> BackupEngine::hold(QString workspaceId, std::function<QCoro::Task<R>()> action) {
  holds_[workspaceId] += 1;
  auto alive = guard();
  std::exception_ptr failure;
  std::optional<std::conditional_t<std::is_void_v<R>, bool, R>> result;
  try {
    co_await waitForPassOf(workspaceId);
    if constexpr (std::is_void_v<R>) {
      co_await action();
      result.emplace(true);
    } else {
      result.emplace(co_await action());
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (alive) releaseHold(workspaceId);
  if (failure) std::rethrow_exception(failure);
  if constexpr (!std::is_void_v<R>) {
    R copy = *result;
    co_return copy;
  }
}

}  // namespace tivro
