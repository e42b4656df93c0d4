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
#include "features/account/state/pending_translations.h"
#include "features/backup/data/library_restorer.h"
#include "features/backup/data/library_snapshot.h"
#include "features/backup/data/media_path_planner.h"
#include "features/backup/state/backup_engine.h"
#include "features/backup/state/restore_signals.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "platform/state/state.h"
#include "state/settings/one_shot_signal.h"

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

// A cloud copy as the screens name it: which computer made it and when.
struct CloudCopyInfo {
  QString snapshotId;
  QString deviceName;
  qint64 createdAtEpochMs = 0;
  bool operator==(const CloudCopyInfo&) const = default;
  static CloudCopyInfo of(const BackupSnapshotSummary& summary) {
    return {summary.snapshotId, summary.deviceName, summary.createdAtEpochMs};
  }
};

// Where this computer's copy of a library last came from (stored as "backup.updated_from").
struct UpdatedFrom {
  QString ws;
  QString device;
  qint64 at = 0;
  bool operator==(const UpdatedFrom&) const = default;
};

enum class HandoverChoice { useNewer, keepMine };
enum class EnableBackupChoice { useCloud, replaceCloud };
enum class EnableBackupResult { started, alreadyOn, choiceNeeded, churchLibraryExists, linkedToAnotherChurch, notSignedIn, failed };

// The cloud history could not be listed.
class EarlierCopiesUnavailable : public std::exception {
 public:
  explicit EarlierCopiesUnavailable(std::optional<BackupErrorKind> kind);
  std::optional<BackupErrorKind> kind;
  QString toString() const;
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
};

// What the operator works with: the open presentation's deck, the focused playlist, and the
// selected and live slides. Their media download first.
struct RestoreFocus {
  std::optional<QString> deckId{};
  std::optional<QString> playlistId{};
  QSet<QString> slideIds{};
  bool operator==(const RestoreFocus&) const = default;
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
  std::optional<UpdatedFrom> updatedFrom{};
  // A newer cloud copy of the backed-up library while this computer changed it too.
  std::optional<CloudCopyInfo> handover{};
  std::optional<CloudCopyInfo> enableChoice{};  // the cloud copy found when backup was turned on
  std::vector<BackupSnapshotSummary> earlierCopies{};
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

// A Bible translation a restored library lists that is not installed here yet.
struct PendingTranslation {
  QString org;
  QString ws;
  SnapshotTranslation translation;
  bool operator==(const PendingTranslation&) const = default;
  QString key() const { return ws + u'|' + translation.version; }
  nlohmann::ordered_json toJson() const;
  // None unless an object with string "org", "ws", "version", "sha256" and an integer "rowCount".
  static std::optional<PendingTranslation> fromJson(const nlohmann::ordered_json& json);
};

// The translations still to install, under the device-wide setting "backup.pending_translations".
class PendingTranslationStore {
 public:
  explicit PendingTranslationStore(std::shared_ptr<TivroDatabase> db) : db_(std::move(db)) {}
  QCoro::Task<std::vector<PendingTranslation>> read();
  // An empty list deletes the row.
  QCoro::Task<> write(std::vector<PendingTranslation> list);

 private:
  std::shared_ptr<TivroDatabase> db_;
};

// Counts the translations installed after a restore; whoever lists translations reads them again.
extern const StateProvider<int> restoredTranslationsArrivedProvider;

// What one attempt at a queued file ended with.
enum class RestoreFetch { arrived, gone, dropped, again, later, offAir };

// Thread affinity: the UI thread.
class RestoreController {
 public:
  using Body = std::function<QCoro::Task<RestoreOutcome>()>;
  static constexpr std::chrono::milliseconds kFirstRetry{30'000};
  static constexpr std::chrono::milliseconds kLongestRetry{900'000};
  static constexpr int kMismatchStrikes = 3;
  static constexpr std::chrono::milliseconds kCheckEvery{900'000};
  static constexpr std::chrono::milliseconds kDraftsGrace{3'000};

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
  // The cloud history; throws EarlierCopiesUnavailable.
  virtual QCoro::Task<std::vector<BackupSnapshotSummary>> loadEarlierCopies();
  // Saves this computer's library to the cloud, then restores the chosen copy.
  virtual QCoro::Task<RestoreOutcome> restoreEarlierCopy(QString snapshotId);
  virtual QCoro::Task<RestoreOutcome> resolveHandover(HandoverChoice choice);
  // Turns backup on for the computer library.
  virtual QCoro::Task<EnableBackupResult> enableBackup();
  virtual QCoro::Task<RestoreOutcome> chooseEnable(EnableBackupChoice choice);
  // One look for a newer cloud copy of the backed-up library; runs every 15 minutes.
  QCoro::Task<> checkForNewer();
  // Stops keeping anything for a deleted library.
  QCoro::Task<> forgetLibrary(QString workspaceId);
  // Moves the queued files a slide shows to the front.
  QCoro::Task<> bumpForSlide(QString slideId);

  // The media still to download, in queue order.
  const std::vector<DownloadEntry>& queue() const { return queue_; }
  // Completes when the queue has been read from storage at start.
  QCoro::Task<> queueLoaded() const { return ended(queueLoaded_); }
  // Wakes the download pump; returns at once.
  void kick();
  bool pumping() const { return pumping_; }
  // Completes when no translation install runs.
  QCoro::Task<> translationsSettled() const { return installRun_.wait(); }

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
  struct BackupTarget {
    QString organizationId;
    QString workspaceId;
    bool operator==(const BackupTarget&) const = default;
  };
  // Kept while the restore part of a save-then-restore runs, so a deferred or failed restore
  // does not save and commit again.
  struct ResumeRecord {
    QString workspaceId;
    RestoreOperation operation = RestoreOperation::useNewer;
    std::optional<QString> askedSnapshotId;
    QString savedSnapshotId;
    BackupSnapshotSummary head;
    BackupSnapshotDetail detail;
    qint64 committedAtEpochMs = 0;
  };
  struct Into {
    bool active = false;
    BackupSnapshotSummary head;
    QString organizationId;
    BackupSnapshotDetail detail;
    QString workspaceId;
    std::function<QCoro::Task<>()> prepare;
    std::optional<qint64> syncedAtEpochMs;
    std::function<QCoro::Task<>()> verify;
    static Into of(bool active, BackupSnapshotSummary head, QString organizationId, BackupSnapshotDetail detail,
                   QString workspaceId) {
      Into into;
      into.active = active;
      into.head = std::move(head);
      into.organizationId = std::move(organizationId);
      into.detail = std::move(detail);
      into.workspaceId = std::move(workspaceId);
      return into;
    }
  };

  bool mounted() const { return ref_.has_value() && !disposed_; }
  void set(RestoreState next);
  BackupClock clock() const;
  bool onAir() const;
  bool hasDrafts() const;
  QCoro::Task<> awaitNoDrafts();
  std::optional<AccountSession> session() const;
  QString deviceName() const;
  QString activeWorkspaceId() const;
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
  void onEngineChanged(const BackupEngineState* previous, const BackupEngineState& next);
  void applyEngineChange(const BackupEngineState& next);
  void scheduleCheck(std::chrono::milliseconds delay);
  QCoro::Task<> runCheck();
  QCoro::Task<> fillHandover();
  void setHandover(std::optional<CloudCopyInfo> handover);
  QCoro::Task<> loadUpdatedFrom();
  void noteUpdatedFrom(const QString& workspaceId, const QString& device);
  QCoro::Task<> storeUpdatedFrom(std::optional<UpdatedFrom> note);
  // The value of a service result; its error ends the operation as failed.
  template <class T>
  static T ok(BackupResult<T> result) {
    if (result.error) throw RestoreFailedNow{result.error->kind, result.error->code};
    return std::move(*result.value);
  }

  // The operations and the pipeline.
  // The signed-in church, with the library registry read afresh.
  QCoro::Task<QString> signedInChurch();
  QCoro::Task<RestoreOutcome> restoreLatestBody();
  QCoro::Task<RestoreOutcome> saveThenRestore(RestoreOperation operation, std::optional<QString> snapshotId);
  QCoro::Task<bool> stillCommitted(ResumeRecord record);
  QCoro::Task<RestoreOutcome> keepMineBody();
  QCoro::Task<RestoreOutcome> replaceCloudBody();
  QCoro::Task<RestoreOutcome> useCloudBody();
  QCoro::Task<RestoreOutcome> fastForward(BackupTarget target);
  QCoro::Task<QString> linkForEnable();
  QCoro::Task<QString> exportedSha(QString workspaceId);
  void noteSource(RestoreOperation operation, const QString& workspaceId, const QString& device);
  QCoro::Task<> restoreInto(Into into);
  QCoro::Task<> restoreHeld(Into into);
  QCoro::Task<Plan> plan(std::shared_ptr<const LibrarySnapshot> snapshot, QString workspaceId, MediaPathPlanner planner,
                         BackupSnapshotDetail detail);
  QCoro::Task<bool> holdsLibrary(QString organizationId);
  // After a failed restore: forgets a record the restore added for a library that stayed empty,
  // and puts the computer library's record back as it was before a link.
  QCoro::Task<> undoPrepare(QString workspaceId, bool recordAdded, std::optional<LibraryRecord> computerBefore);

  // The download queue.
  QCoro::Task<> loadQueue();
  static std::shared_ptr<LoadOutcome> loadedAlready();
  // Waits for a first read however it ended; the outcome is held while waiting.
  static QCoro::Task<> ended(std::shared_ptr<LoadOutcome> load) { co_await load->completed(); }
  // Throws, before a restore changes anything, when the stored lists it replaces weren't read.
  void requireListsRead() const;
  QCoro::Task<> pump();
  QCoro::Task<QSet<QString>> heldLibraries();
  std::optional<DownloadEntry> next(const QSet<QString>& held) const;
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
  QCoro::Task<> refreshFocus(RestoreFocus focus);
  int tier(const DownloadEntry& entry) const;

  // Pending translations.
  QCoro::Task<> loadTranslationsDue();
  void resumeTranslations();
  QCoro::Task<> installDue(std::vector<PendingTranslation> list);
  QCoro::Task<BibleSeedBundle> translation(SnapshotTranslation translation);
  QCoro::Task<QStringList> addDue(QString organizationId, QString workspaceId, std::vector<SnapshotTranslation> listed);
  QCoro::Task<> translationsAfterRestore(QString workspaceId, std::vector<SnapshotTranslation> listed, QStringList added,
                                         bool committed);
  QCoro::Task<> saveTranslationsDue();
  QCoro::Task<QSet<QString>> installedTranslations();
  std::vector<PendingTranslation> dueForSession() const;
  QCoro::Task<> dropDue(QStringList keys);
  void scheduleTranslationRetry();
  void translationsArrived(const QStringList& versions);
  void markDoneNotDue();
  PendingTranslations& pendingTranslations() const;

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
  std::vector<BackupLatch> draftWaiters_;
  std::optional<BackupTarget> target_;
  TimerHandle checkTimer_;
  bool checking_ = false;
  std::optional<BackupSnapshotSummary> latestHead_;
  bool updatedFromStored_ = false;
  BackupLatch updatedFromWrites_ = BackupLatch::completed();
  std::optional<ResumeRecord> resume_;

  std::vector<DownloadEntry> queue_;
  // The first reads of the stored queue and lists, and of the translations due. After a read that
  // failed nothing is written over them and no restore runs: it would replace what wasn't read.
  std::shared_ptr<LoadOutcome> queueLoaded_ = loadedAlready();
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
  QHash<QString, int> bumps_;
  int bumpCounter_ = 0;
  QSet<QString> focusStrings_;

  std::vector<PendingTranslation> due_;  // in the order they became due
  std::shared_ptr<LoadOutcome> dueLoaded_ = loadedAlready();
  BackupLatch installRun_ = BackupLatch::completed();
  bool installing_ = false;
  TimerHandle translationRetryTimer_;
  std::chrono::milliseconds translationRetryDelay_{0};
  BackupLatch dueWrites_ = BackupLatch::completed();
  QHash<QString, BackupErrorKind> lastFetchError_;
};

// Every text in a slide's column, and in the JSON it holds: the media paths and keys it uses.
void collectRestoreStrings(const SqlValue& value, QSet<QString>& into);

// What the operator is looking at now.
extern const Provider<RestoreFocus> restoreFocusProvider;

extern const Provider<std::shared_ptr<RestoreController>> restoreControllerProvider;

}  // namespace tivro
