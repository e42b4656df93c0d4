#include "features/backup/state/restore_controller.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>

#include "features/account/state/account_controller.h"
#include "features/account/state/current_workspace_scope.h"
#include "features/backup/data/backup_files.h"
#include "features/backup/data/canonical_json.h"
#include "features/backup/data/library_restorer.h"
#include "features/backup/data/media_hash_cache.h"
#include "features/backup/data/media_path_planner.h"
#include "features/backup/state/media_availability.h"
#include "features/backup/state/media_recency.h"
#include "features/backup/state/restore_signals.h"
#include "features/library_scope/models/library_record.h"
#include "features/library_scope/services/editor_drafts_guard.h"
#include "features/library_scope/services/library_selector.h"
#include "features/library_scope/state/library_registry_controller.h"
#include "features/media/services/media_storage.h"
#include "features/output_management/state/anything_on_air_provider.h"
#include "platform/async/worker_task.h"
#include "platform/log/log.h"
#include "shared/database/tivro_database.h"

namespace tivro {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

const QString kNotInBackupKey = u"backup.not_in_backup"_s;

QCoro::Task<> swallowTracked(QCoro::Task<> work) {
  try {
    co_await std::move(work);
  } catch (...) {
    logError(u"restore.backgroundFailed", std::current_exception());
  }
}

// Copies `from` to `to` while hashing what was read; true when the bytes copied are `sha`.
// A file that changes during the copy never passes.
bool copyHashed(const QString& from, const QString& to, const QString& sha) {
  QFile in(from), out(to);
  if (!in.open(QIODevice::ReadOnly)) throw FileSystemError(u"Cannot read "_s + from);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw FileSystemError(u"Cannot write "_s + to);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  QByteArray chunk;
  while (!(chunk = in.read(1 << 20)).isEmpty()) {
    hash.addData(chunk);
    if (out.write(chunk) != chunk.size()) throw FileSystemError(u"Cannot write "_s + to);
  }
  if (in.error() != QFileDevice::NoError) throw FileSystemError(u"Cannot read "_s + from);
  if (!out.flush()) throw FileSystemError(u"Cannot write "_s + to);
  return QString::fromLatin1(hash.result().toHex()) == sha;
}

QString restoreKindName(const std::optional<BackupErrorKind>& kind) {
  return kind ? u"BackupErrorKind."_s + backupErrorKindName(*kind) : u"null"_s;
}

}  // namespace

QString restoreOperationName(RestoreOperation operation) {
  switch (operation) {
    case RestoreOperation::restoreLatest: return u"restoreLatest"_s;
    case RestoreOperation::earlierCopy: return u"earlierCopy"_s;
    case RestoreOperation::useNewer: return u"useNewer"_s;
    case RestoreOperation::keepMine: return u"keepMine"_s;
    case RestoreOperation::useCloud: return u"useCloud"_s;
    case RestoreOperation::replaceCloud: return u"replaceCloud"_s;
    case RestoreOperation::fastForward: return u"fastForward"_s;
  }
  return {};
}

QString RestoreError::toString() const {
  return u"RestoreError(RestoreOperation."_s + restoreOperationName(operation) + u", "_s + restoreKindName(kind) + u", "_s +
         detail.value_or(u"null"_s) + u')';
}

// --- not-in-backup lists ---

QCoro::Task<QHash<QString, QSet<QString>>> NotInBackupStore::read() {
  const std::optional<QString> text = co_await db_->getRawAppSetting(kNotInBackupKey);
  QHash<QString, QSet<QString>> out;
  if (!text || text->isEmpty()) co_return out;
  const Json json = Json::parse(text->toStdString(), nullptr, false);
  if (!json.is_object()) co_return out;
  for (auto it = json.begin(); it != json.end(); ++it) {
    if (!it->is_array()) continue;
    QSet<QString> paths;
    for (const Json& path : *it)
      if (path.is_string()) paths.insert(QString::fromStdString(path.get<std::string>()));
    out.insert(QString::fromStdString(it.key()), paths);
  }
  co_return out;
}

QCoro::Task<> NotInBackupStore::write(QHash<QString, QSet<QString>> lists) {
  QStringList workspaces = lists.keys();
  std::sort(workspaces.begin(), workspaces.end());
  Json json = Json::object();
  for (const QString& ws : workspaces) {
    const QSet<QString> set = lists.value(ws);
    QStringList paths(set.begin(), set.end());
    if (paths.isEmpty()) continue;
    std::sort(paths.begin(), paths.end());
    Json list = Json::array();
    for (const QString& p : paths) list.push_back(p.toStdString());
    json[ws.toStdString()] = std::move(list);
  }
  if (json.empty()) {
    co_await db_->deleteAppSetting(kNotInBackupKey);
  } else {
    co_await db_->setRawAppSetting(kNotInBackupKey, QString::fromStdString(json.dump()));
  }
}

// --- frame ---

RestoreController::RestoreController(Ref ref) : ref_(ref) {}
RestoreController::RestoreController() = default;
RestoreController::~RestoreController() { *alive_ = false; }

void RestoreController::set(RestoreState next) {
  if (next == state_) return;
  state_ = std::move(next);
  const auto listeners = listeners_;
  for (const auto& listener : listeners) listener(state_);
}

BackupClock RestoreController::clock() const { return ref_->read(backupClockProvider); }
bool RestoreController::onAir() const { return ref_->read(anythingOnAirProvider); }
bool RestoreController::hasDrafts() const { return ref_->read(hasUnsavedEditorDraftsProvider); }

std::optional<AccountSession> RestoreController::session() const {
  const AccountState account = ref_->read(accountControllerProvider);
  if (account.status != AccountStatus::signedIn || !account.session) return std::nullopt;
  const QString org = account.session->organizationId;
  if (org.isEmpty() || !isValidOrganizationId(org)) return std::nullopt;
  return account.session;
}

QString RestoreController::deviceName() const { return backupDeviceName(ref_->read(backupHostnameProvider)); }

void RestoreController::track(QCoro::Task<> work) { swallowTracked(std::move(work)); }

void RestoreController::start() {
  if (started_) return;
  started_ = true;
  if (!ref_) return;
  database_ = ref_->read(appDatabaseProvider);
  if (!database_) return;
  ref_->listen(anythingOnAirProvider, [this](const bool& air) { onAirChanged(air); });
  ref_->listen(hasUnsavedEditorDraftsProvider, [this](const bool& drafts) {
    if (drafts) return;
    for (BackupLatch& waiter : std::exchange(draftWaiters_, {})) waiter.complete();
    scheduleDeferred();
  });
  ref_->listen(backupEngineProvider, [this](const BackupEngineState* previous, const BackupEngineState& next) {
    onEngineChanged(previous, next);
  });
  ref_->listen(restoreFocusProvider, [this](const RestoreFocus* previous, const RestoreFocus& focus) {
    if (!mounted()) return;
    if (!previous || previous->deckId != focus.deckId || previous->playlistId != focus.playlistId)
      track(refreshFocus(focus));
    for (const QString& slide : focus.slideIds)
      if (!previous || !previous->slideIds.contains(slide)) track(bumpForSlide(slide));
  });
  const AccountState account = ref_->read(accountControllerProvider);
  if (account.session) lastOrganizationId_ = account.session->organizationId;
  ref_->listen(accountControllerProvider, [this](const AccountState&) {
    onAccountChanged();
    resumeTranslations();
    // The queue holds the files of libraries whose church is not signed in; it looks again,
    // after the translations due for the new church (media wait for them). A retry that is due
    // keeps its time.
    if (!retryTimer_.isActive()) kick();
  });
  queueLoaded_ = BackupLatch();
  const auto load = [](RestoreController* self, std::shared_ptr<bool> alive, BackupLatch done) -> QCoro::Task<> {
    std::exception_ptr failure;
    try {
      co_await self->loadQueue();
    } catch (...) {
      failure = std::current_exception();
    }
    done.complete();
    if (failure) std::rethrow_exception(failure);
    if (*alive) self->kick();
  };
  track(load(this, alive_, queueLoaded_));
  dueLoaded_ = BackupLatch();
  const auto loadDue = [](RestoreController* self, BackupLatch done) -> QCoro::Task<> {
    std::exception_ptr failure;
    try {
      co_await self->loadTranslationsDue();
    } catch (...) {
      failure = std::current_exception();
    }
    done.complete();
    if (failure) std::rethrow_exception(failure);
  };
  track(loadDue(this, dueLoaded_));
  track(loadUpdatedFrom());
  track(refreshFocus(ref_->read(restoreFocusProvider)));
  // The engine may have its target already; look at it once the start-up hook is done.
  const std::shared_ptr<bool> alive = alive_;
  QTimer::singleShot(0, [this, alive] {
    if (*alive && mounted()) applyEngineChange(ref_->read(backupEngineProvider));
  });
}

void RestoreController::dispose() {
  if (disposed_) return;
  disposed_ = true;
  deferredTimer_.cancel();
  checkTimer_.cancel();
  translationRetryTimer_.cancel();
  retryTimer_.cancel();
  writeTimer_.cancel();
  deferred_.clear();
  for (BackupLatch& waiter : std::exchange(draftWaiters_, {})) waiter.complete();
  if (fetchCancel_) fetchCancel_->cancel();
}

// Every view of the active library starts afresh on the restored content.
void RestoreController::bumpContentGeneration() {
  auto& generation = ref_->read(libraryContentGenerationProvider.controller());
  generation.setState(generation.state() + 1);
}

void RestoreController::onAirChanged(bool air) {
  if (!mounted() || air) return;
  if (bumpPending_) {
    bumpPending_ = false;
    bumpContentGeneration();
  }
  if (!parked_.isEmpty()) {
    parked_.clear();
    kick();
  }
  scheduleDeferred();
}

void RestoreController::onAccountChanged() {
  if (!mounted()) return;
  const AccountState account = ref_->read(accountControllerProvider);
  bool counts = false;
  if (account.status == AccountStatus::signedOut) {
    counts = true;
    lastOrganizationId_.reset();
  } else if (account.status == AccountStatus::signedIn && account.session) {
    counts = lastOrganizationId_ != account.session->organizationId;
    lastOrganizationId_ = account.session->organizationId;
  }
  if (!counts) return;
  // The queue chooses again under the new account: a download for a church no longer signed in
  // gives way, and the files of the one now signed in need not wait out a retry.
  if (fetchCancel_) fetchCancel_->cancel();
  retryTimer_.cancel();
  if (!deferred_.empty() || resume_) {
    deferred_.clear();
    resume_.reset();
    deferredTimer_.cancel();
  }
  markDoneNotDue();
  RestoreState s = state_;
  s.offer.reset();
  s.enableChoice.reset();
  s.lastError.reset();
  s.waitingForOffAir.reset();
  s.waitingReason.reset();
  s.earlierCopies.clear();
  set(s);
}


// --- the runner ---

QCoro::Task<RestoreOutcome> RestoreController::perform(RestoreOperation operation, Body body, bool fromQueue) {
  const BackupLatch previous = chain_;
  BackupLatch mine;
  chain_ = mine;
  co_await previous.wait();
  RestoreOutcome outcome = RestoreOutcome::failed;
  try {
    outcome = co_await runTurn(operation, body, fromQueue);
  } catch (...) {
    logError(u"restore.runnerFailed", std::current_exception());
  }
  mine.complete();
  co_return outcome;
}

QCoro::Task<RestoreOutcome> RestoreController::runTurn(RestoreOperation operation, Body body, bool fromQueue) {
  const std::shared_ptr<bool> alive = alive_;
  if (!mounted()) co_return RestoreOutcome::failed;
  if (onAir()) {
    defer(operation, body, fromQueue);
    co_return RestoreOutcome::waitingForOffAir;
  }
  std::erase_if(deferred_, [&](const Deferred& d) { return d.operation == operation; });
  {
    RestoreState s = state_;
    s.running = operation;
    if (operation != RestoreOperation::fastForward) s.lastError.reset();
    s.waitingForOffAir = deferred_.empty() ? std::nullopt : std::optional(deferred_.front().operation);
    s.waitingReason = deferred_.empty() ? std::nullopt : std::optional(deferred_.front().reason);
    set(s);
  }
  RestoreOutcome outcome = RestoreOutcome::failed;
  std::optional<RestoreError> error;
  std::optional<RestoreWaitReason> deferReason;
  try {
    outcome = co_await body();
  } catch (const RestoreOnAirNow&) {
    deferReason = RestoreWaitReason::onAir;
  } catch (const RestoreDraftsNow&) {
    deferReason = RestoreWaitReason::unsavedChanges;
  } catch (const RestoreStopNow&) {
    outcome = RestoreOutcome::nothingToDo;
  } catch (const RestoreFailedNow& failed) {
    logEvent(u"restore.failed", {{u"kind"_s, restoreKindName(failed.kind)}, {u"error"_s, failed.detail.value_or(u"null"_s)}});
    if (operation != RestoreOperation::fastForward) error = RestoreError{operation, failed.kind, failed.detail};
  } catch (...) {
    const std::exception_ptr e = std::current_exception();
    logError(u"restore.operationFailed", e, {{u"op"_s, restoreOperationName(operation)}});
    QString text = u"unknown error"_s;
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      text = QString::fromUtf8(ex.what());
    } catch (...) {
    }
    if (operation != RestoreOperation::fastForward) error = RestoreError{operation, std::nullopt, text};
  }
  if (!*alive) co_return RestoreOutcome::failed;
  RestoreState s = state_;
  s.running.reset();
  if (error) s.lastError = error;
  set(s);
  if (deferReason) {
    defer(operation, body, fromQueue, *deferReason);
    co_return RestoreOutcome::waitingForOffAir;
  }
  co_return error ? RestoreOutcome::failed : outcome;
}

void RestoreController::defer(RestoreOperation operation, Body body, bool fromQueue, RestoreWaitReason reason) {
  std::erase_if(deferred_, [&](const Deferred& d) { return d.operation == operation; });
  Deferred entry{operation, std::move(body), reason};
  if (fromQueue) {
    deferred_.insert(deferred_.begin(), std::move(entry));
  } else {
    deferred_.push_back(std::move(entry));
  }
  showWaiting();
  scheduleDeferred();
}

void RestoreController::showWaiting() {
  RestoreState s = state_;
  s.waitingForOffAir = deferred_.empty() ? std::nullopt : std::optional(deferred_.front().operation);
  s.waitingReason = deferred_.empty() ? std::nullopt : std::optional(deferred_.front().reason);
  set(s);
}

void RestoreController::scheduleDeferred() {
  if (deferred_.empty() || !mounted() || onAir() || hasDrafts()) return;
  deferredTimer_.cancel();
  const std::shared_ptr<bool> alive = alive_;
  deferredTimer_ = clock().timer(ref_->read(backupOffAirSettleProvider), [this, alive] {
    if (*alive) track(runDeferred());
  });
}

QCoro::Task<> RestoreController::runDeferred() {
  if (runningDeferred_) co_return;
  runningDeferred_ = true;
  const std::shared_ptr<bool> alive = alive_;
  while (*alive && mounted() && !deferred_.empty()) {
    if (onAir() || hasDrafts()) break;
    Deferred entry = deferred_.front();
    deferred_.erase(deferred_.begin());
    const RestoreOutcome outcome = co_await perform(entry.operation, entry.body, true);
    if (!*alive || outcome == RestoreOutcome::waitingForOffAir) break;
  }
  if (!*alive) co_return;
  runningDeferred_ = false;
  if (mounted()) showWaiting();
}

// --- operations ---

QCoro::Task<bool> RestoreController::holdsLibrary(QString organizationId) {
  const LibraryRegistryState registry = ref_->read(libraryRegistryProvider);
  const QString church = churchWorkspaceId(organizationId);
  for (const LibraryRecord& record : registry.libraries)
    if (record.workspaceId == church) {
      const std::optional<QString> ws = church;
      co_return !(co_await database_->isWorkspaceEmpty(ws));
    }
  for (const LibraryRecord& record : registry.libraries) {
    if (record.workspaceId != kComputerWorkspaceId) continue;
    if (record.organizationId != organizationId) co_return false;
    const std::optional<QString> computer = kComputerWorkspaceId;
    co_return !(co_await database_->isWorkspaceEmpty(computer));
  }
  co_return false;
}

QCoro::Task<std::optional<RestoreOffer>> RestoreController::restoreOffer() {
  if (!ref_) co_return std::nullopt;
  const std::shared_ptr<bool> alive = alive_;
  if (!database_) database_ = ref_->read(appDatabaseProvider);
  const std::optional<AccountSession> account = session();
  if (!account || !database_) co_return std::nullopt;
  co_await ref_->read(libraryRegistryProvider.controller()).load();
  if (!*alive) co_return std::nullopt;
  const bool holds = co_await holdsLibrary(account->organizationId);
  if (!*alive) co_return std::nullopt;
  std::optional<RestoreOffer> offer;
  if (!holds) {
    const std::shared_ptr<BackupApiClient> client = ref_->read(backupApiClientProvider);
    const BackupResult<BackupStatus> status = co_await client->status();
    if (!*alive) co_return std::nullopt;
    if (status.value && status.value->head)
      offer = RestoreOffer{status.value->head->deviceName, status.value->head->createdAtEpochMs, *status.value->head};
  }
  RestoreState s = state_;
  s.offer = offer;
  set(s);
  co_return offer;
}

QCoro::Task<RestoreOutcome> RestoreController::restoreLatest() {
  if (!ref_) co_return RestoreOutcome::failed;
  Body body = [this] { return restoreLatestBody(); };
  QCoro::Task<RestoreOutcome> run = perform(RestoreOperation::restoreLatest, body);
  co_return co_await std::move(run);
}

QCoro::Task<QString> RestoreController::signedInChurch() {
  const std::shared_ptr<bool> alive = alive_;
  const std::optional<AccountSession> account = session();
  if (!account || !database_) throw RestoreFailedNow{BackupErrorKind::unauthorized, u"not signed in"_s};
  const QString org = account->organizationId;
  co_await ref_->read(libraryRegistryProvider.controller()).load();
  if (!*alive) throw RestoreStopNow{};
  co_return org;
}

QCoro::Task<RestoreOutcome> RestoreController::restoreLatestBody() {
  const std::shared_ptr<bool> alive = alive_;
  const QString org = co_await signedInChurch();
  const std::optional<AccountSession> account = session();
  if (!account || account->organizationId != org) throw RestoreStopNow{};
  const LibraryRegistryState registry = ref_->read(libraryRegistryProvider);
  const QString church = churchWorkspaceId(org);
  std::optional<LibraryRecord> churchRecord, computer;
  for (const LibraryRecord& r : registry.libraries) {
    if (r.workspaceId == church && !churchRecord) churchRecord = r;
    if (r.workspaceId == kComputerWorkspaceId && !computer) computer = r;
  }
  QString label = account->displayName.trimmed();
  if (label.isEmpty()) label = account->email;

  QString target;
  std::optional<LibraryRecord> newRecord;
  bool link = false;
  if (churchRecord) {
    const std::optional<QString> ws = church;
    if (!(co_await database_->isWorkspaceEmpty(ws))) co_return RestoreOutcome::alreadyHere;
    target = church;
  } else {
    const QString computerId = kComputerWorkspaceId;
    const std::optional<QString> computerWs = computerId;
    const bool computerEmpty = co_await database_->isWorkspaceEmpty(computerWs);
    const QString linkedTo = computer ? computer->organizationId.value_or(QString()) : QString();
    if (!linkedTo.isEmpty() && linkedTo != org) {
      target = church;
    } else if (linkedTo == org) {
      if (!computerEmpty) co_return RestoreOutcome::alreadyHere;
      target = computerId;
    } else if (!computerEmpty) {
      target = church;
    } else {
      target = computerId;
      link = true;
    }
    if (target == church) {
      LibraryRecord record;
      record.workspaceId = church;
      record.kind = LibraryKind::church;
      record.organizationId = org;
      record.label = label;
      record.createdAtEpochMs = clock().now();
      newRecord = record;
    }
  }
  if (!*alive) throw RestoreStopNow{};
  const bool active = registry.activeWorkspaceId == target;
  if (onAir()) throw RestoreOnAirNow{};

  const std::shared_ptr<BackupApiClient> client = ref_->read(backupApiClientProvider);
  BackupResult<BackupStatus> statusResult = co_await client->status();
  const BackupStatus status = ok(std::move(statusResult));
  if (!status.head) co_return RestoreOutcome::nothingToDo;
  BackupResult<BackupSnapshotDetail> detailResult = co_await client->snapshot(status.head->snapshotId);
  const BackupSnapshotDetail detail = ok(std::move(detailResult));
  if (!*alive) throw RestoreStopNow{};

  // What the prepare step changed in the registry, undone when the restore fails: an empty
  // church record left behind would answer every later try with "already here" or refuse the link.
  auto prepared = std::make_shared<std::pair<bool, bool>>(false, false);  // record added, linked
  std::function<QCoro::Task<>()> prepare = [this, newRecord, link, org, prepared]() -> QCoro::Task<> {
    LibraryRegistryController& controller = ref_->read(libraryRegistryProvider.controller());
    if (newRecord) {
      co_await controller.add(*newRecord);
      prepared->first = true;
    }
    if (link) {
      if (!(co_await controller.linkComputerLibrary(org)))
        throw RestoreFailedNow{std::nullopt, u"the church already has a library here"_s};
      prepared->second = true;
    }
  };
  Into into = Into::of(active, *status.head, org, detail, target);
  into.prepare = prepare;
  std::exception_ptr failure;
  try {
    co_await restoreInto(into);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    if (*alive) co_await undoPrepare(target, prepared->first, prepared->second ? computer : std::nullopt);
    std::rethrow_exception(failure);
  }
  if (!*alive) co_return RestoreOutcome::done;
  if (!active) ref_->read(librarySelectorProvider)->requestChurchLibrary(org, label);
  RestoreState s = state_;
  s.offer.reset();
  set(s);
  co_return RestoreOutcome::done;
}

QCoro::Task<> RestoreController::undoPrepare(QString workspaceId, bool recordAdded, std::optional<LibraryRecord> computerBefore) {
  const std::shared_ptr<bool> alive = alive_;
  try {
    LibraryRegistryController& controller = ref_->read(libraryRegistryProvider.controller());
    const std::optional<QString> ws = workspaceId;
    if (recordAdded) {
      // The failed transaction wrote nothing; a library that has content after all is kept.
      const bool empty = co_await database_->isWorkspaceEmpty(ws);
      if (empty && *alive) co_await controller.remove(workspaceId);
    }
    if (computerBefore && *alive) co_await controller.add(*computerBefore);
  } catch (...) {
    logError(u"restore.undoPrepareFailed", std::current_exception());
  }
}

QCoro::Task<> RestoreController::forgetLibrary(QString workspaceId) {
  if (!ref_) co_return;
  const std::shared_ptr<bool> alive = alive_;
  try {
    co_await dueLoaded_.wait();
  } catch (...) {
  }
  if (!*alive) co_return;
  if (started_ && database_) {
    QStringList keys;
    for (const PendingTranslation& p : due_)
      if (p.ws == workspaceId) keys.append(p.key());
    co_await dropDue(keys);
  } else if (const std::shared_ptr<TivroDatabase> db = database_ ? database_ : ref_->read(appDatabaseProvider)) {
    PendingTranslationStore store(db);
    std::vector<PendingTranslation> stored = co_await store.read();
    if (std::erase_if(stored, [&](const PendingTranslation& p) { return p.ws == workspaceId; }) > 0) co_await store.write(stored);
  }
  if (!*alive || !mounted()) co_return;
  co_await queueLoaded_.wait();
  const auto before = queue_.size();
  std::erase_if(queue_, [&](const DownloadEntry& e) { return e.ws == workspaceId; });
  if (notInBackup_.remove(workspaceId)) {
    updateNotInBackup();
    co_await saveNotInBackup();
  }
  if (queue_.size() != before) co_await writeQueue();
}

// --- the pipeline ---

QCoro::Task<> RestoreController::restoreInto(Into into) {
  const std::shared_ptr<bool> alive = alive_;
  const QString workspaceId = into.workspaceId;
  const std::optional<QString> previousWs = state_.restoringWorkspaceId;
  const bool previousDone = state_.textDone;
  {
    RestoreState s = state_;
    s.restoringWorkspaceId = workspaceId;
    s.textDone = false;
    set(s);
  }
  restoring_.insert(workspaceId);
  if (fetching_ && fetching_->ws == workspaceId && fetchCancel_) fetchCancel_->cancel();
  std::exception_ptr failure;
  try {
    BackupEngine& engine = ref_->read(backupEngineProvider.controller());
    std::function<QCoro::Task<bool>()> held = [this, into]() -> QCoro::Task<bool> {
      co_await restoreHeld(into);
      co_return true;
    };
    co_await engine.hold<bool>(workspaceId, held);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!*alive) {
    if (failure) std::rethrow_exception(failure);
    co_return;
  }
  track(refreshFocus(ref_->read(restoreFocusProvider)));
  if (failure) {
    RestoreState s = state_;
    s.restoringWorkspaceId = previousWs;
    s.textDone = previousDone;
    set(s);
  }
  restoring_.remove(workspaceId);
  kick();
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<> RestoreController::restoreHeld(Into into) {
  const std::shared_ptr<bool> alive = alive_;
  const bool active = into.active;
  const BackupSnapshotSummary head = into.head;
  const BackupSnapshotDetail detail = into.detail;
  const QString workspaceId = into.workspaceId;
  const auto stopIfGone = [&alive] {
    if (!*alive) throw RestoreStopNow{};
  };
  const std::shared_ptr<TivroDatabase> db = database_;
  const std::shared_ptr<MediaHashCache> hashes = ref_->read(mediaHashCacheProvider);
  if (!db || !hashes) throw RestoreFailedNow{std::nullopt, u"the library database is not open"_s};
  const std::shared_ptr<MediaStorageService> storage = ref_->read(mediaStorageServiceProvider);
  const MediaPathPlanner planner = co_await MediaPathPlanner::forStorage(storage);
  stopIfGone();
  QSet<QString> blobIds;
  for (auto it = detail.mediaSizes.constBegin(); it != detail.mediaSizes.constEnd(); ++it) blobIds.insert(it.key());

  if (into.prepare) co_await into.prepare();
  stopIfGone();
  if (onAir()) throw RestoreOnAirNow{};

  const std::shared_ptr<BackupApiClient> client = ref_->read(backupApiClientProvider);
  BackupResult<QByteArray> textResult = co_await client->downloadBytes(detail.textBlobHash);
  const QByteArray bytes = ok(std::move(textResult));
  stopIfGone();
  std::shared_ptr<const LibrarySnapshot> snapshot;
  try {
    const auto decode = [bytes] { return std::make_shared<const LibrarySnapshot>(LibrarySnapshot::decode(bytes)); };
    snapshot = co_await onWorker(decode);
  } catch (const std::exception& e) {
    throw RestoreFailedNow{std::nullopt, u"the cloud copy cannot be read: "_s + QString::fromUtf8(e.what())};
  }
  stopIfGone();
  const Plan planned = co_await plan(snapshot, workspaceId, planner, detail);
  stopIfGone();
  co_await queueLoaded_.wait();
  stopIfGone();

  bool queueReplaced = false;
  std::vector<DownloadEntry> previousEntries;
  QStringList markedPending;
  QStringList addedTranslations;
  RestoreTextArgs args;
  args.db = db;
  args.snapshot = snapshot;
  args.blobIds = blobIds;
  args.local = planned.local;
  args.planner = planner;
  args.targetWorkspaceId = workspaceId;
  // Edits of the library counted by the engine while it is held: one made after the verify step
  // means the library is no longer the one verified.
  std::optional<int> heldAtVerify;
  BackupEngine& engine = ref_->read(backupEngineProvider.controller());
  args.beforeWrite = [&]() -> QCoro::Task<> {
    if (!*alive) throw RestoreStopNow{};
    if (into.verify) {
      heldAtVerify = engine.heldChanges(workspaceId);
      co_await into.verify();
      if (!*alive) throw RestoreStopNow{};
    }
    if (onAir()) throw RestoreOnAirNow{};
    for (const DownloadEntry& e : queue_)
      if (e.ws == workspaceId) previousEntries.push_back(e);
    replaceQueueFor(workspaceId, planned.entries);
    queueReplaced = true;
    for (const DownloadEntry& e : planned.entries)
      if (!isRegularFile(e.path)) markedPending.append(e.path);
    if (!markedPending.isEmpty()) ref_->read(mediaAvailabilityProvider.controller()).markPending(markedPending);
    addedTranslations = co_await addDue(into.organizationId, workspaceId, snapshot->translations);
    co_await writeQueue();
  };
  args.check = [this, alive, &heldAtVerify, &engine, workspaceId] {
    if (!*alive) throw RestoreStopNow{};
    if (onAir()) throw RestoreOnAirNow{};
    if (heldAtVerify && engine.heldChanges(workspaceId) != *heldAtVerify) throw RestoreStopNow{};
  };
  args.fetchTranslation = [this](SnapshotTranslation wanted) { return translation(std::move(wanted)); };

  RestoreResult result;
  std::exception_ptr failure;
  try {
    result = co_await restoreText(args);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    if (*alive && queueReplaced) {
      rollBackQueue(workspaceId, previousEntries, planned.entries);
      track(writeQueue());
      QSet<QString> stillQueued;
      for (const DownloadEntry& e : queue_) stillQueued.insert(e.path);
      MediaAvailability& availability = ref_->read(mediaAvailabilityProvider.controller());
      for (const QString& path : markedPending)
        if (!stillQueued.contains(path)) availability.markArrived(path);
    }
    if (*alive) {
      try {
        co_await translationsAfterRestore(workspaceId, snapshot->translations, addedTranslations, false);
      } catch (...) {
        logError(u"restore.translationsRollbackFailed", std::current_exception());
      }
    }
    std::rethrow_exception(failure);
  }
  stopIfGone();
  try {
    co_await translationsAfterRestore(workspaceId, snapshot->translations, addedTranslations, true);
  } catch (...) {
    logError(u"restore.translationsSettleFailed", std::current_exception());
  }
  stopIfGone();

  if (active) {
    if (onAir()) {
      bumpPending_ = true;
    } else {
      bumpContentGeneration();
    }
  }

  QSet<QString> missing;
  if (!result.notInBackup.isEmpty()) {
    const SqlParams params{workspaceId};
    const SqlResult rows = co_await db->select(u"SELECT media_key, file_path FROM media_items WHERE workspace_id = ?1"_s, params);
    const QSet<QString> keys(result.notInBackup.begin(), result.notInBackup.end());
    for (int r = 0; r < rows.rowCount(); ++r) {
      const QString path = rows.value(r, 1).toString();
      if (keys.contains(rows.value(r, 0).toString()) && !isRegularFile(path)) missing.insert(path);
    }
  }
  stopIfGone();

  MediaHashCache* cache = hashes.get();
  ThumbnailHashFn thumbnailHash = [hashes, cache](QString path) { return cache->thumbnailSha256(std::move(path)); };
  MediaHashFn mediaHash = [hashes, cache](MediaItemRow row) { return cache->sha256For(std::move(row)); };
  const ExportedSnapshot exported = co_await exportWorkspace(db, workspaceId, thumbnailHash, mediaHash);
  stopIfGone();
  BackupLibrarySync record;
  record.organizationId = into.organizationId;
  record.lastSyncedSnapshotId = head.snapshotId;
  record.lastSyncedTextSha256 = exported.sha256;
  record.lastSyncedAtEpochMs = into.syncedAtEpochMs.value_or(head.createdAtEpochMs);
  record.handoverNeeded = false;
  record.mediaComplete = result.notInBackup.isEmpty();
  record.lastKnownHeadId = head.snapshotId;
  co_await engine.adoptRestored(workspaceId, record);
  stopIfGone();

  if (missing.isEmpty()) {
    notInBackup_.remove(workspaceId);
  } else {
    notInBackup_.insert(workspaceId, missing);
  }
  track(saveNotInBackup());
  {
    RestoreState s = state_;
    s.textDone = true;
    s.handover.reset();
    set(s);
  }
  updateNotInBackup();

  try {
    BackupSyncStore syncStore(db);
    const QString deviceId = co_await syncStore.deviceId();
    stopIfGone();
    BackupResult<BackupNone> told = co_await client->setActive(deviceId, deviceName(), head.snapshotId);
    if (told.error) logWarning(u"restore.setActiveFailed", {{u"error"_s, told.error->toString()}});
  } catch (const RestoreStopNow&) {
    throw;
  } catch (...) {
    logError(u"restore.setActiveFailed", std::current_exception());
  }
}

QCoro::Task<RestoreController::Plan> RestoreController::plan(std::shared_ptr<const LibrarySnapshot> snapshot,
                                                             QString workspaceId, MediaPathPlanner planner,
                                                             BackupSnapshotDetail detail) {
  const std::shared_ptr<MediaHashCache> hashes = ref_->read(mediaHashCacheProvider);
  MediaHashCache* cache = hashes.get();
  ThumbnailHashFn thumbnailHash = [hashes, cache](QString path) { return cache->thumbnailSha256(std::move(path)); };
  Plan out;
  out.local = co_await localMediaFiles(database_, workspaceId, thumbnailHash);
  const MediaRecency recency = co_await snapshotMediaRecency(*snapshot);
  for (const SnapshotMedia& item : snapshot->media) {
    if (!detail.mediaSizes.contains(item.sha256)) continue;
    const auto found = out.local.constFind(item.mediaKey);
    const std::optional<LocalMediaFile> local =
        found == out.local.constEnd() ? std::nullopt : std::optional<LocalMediaFile>(*found);
    const qint64 at = recency.value(item.mediaKey, 0);
    if (!(local && local->verified && local->hash == item.sha256 && !local->path.isEmpty())) {
      DownloadEntry entry;
      entry.ws = workspaceId;
      entry.key = item.mediaKey;
      entry.kind = DownloadKind::media;
      entry.sha = item.sha256;
      entry.size = detail.mediaSizes.value(item.sha256, item.sizeBytes);
      entry.path = planner.plannedPath(item, workspaceId);
      entry.at = at;
      if (local && local->path != entry.path) entry.src = local->path;
      out.entries.push_back(entry);
    }
    if (item.thumbnailSha256 &&
        !(local && local->thumbnailPath && !local->thumbnailPath->isEmpty() && local->thumbnailSha256 == item.thumbnailSha256) &&
        detail.mediaSizes.contains(*item.thumbnailSha256)) {
      const std::optional<QString> path = planner.plannedThumbnailPath(item, workspaceId);
      if (!path) continue;
      bool there = false;
      if (isRegularFile(*path)) {
        try {
          there = (co_await cache->thumbnailSha256(*path)) == *item.thumbnailSha256;
        } catch (const FileSystemError&) {
        }
      }
      if (there) continue;
      DownloadEntry entry;
      entry.ws = workspaceId;
      entry.key = item.mediaKey;
      entry.kind = DownloadKind::thumbnail;
      entry.sha = *item.thumbnailSha256;
      entry.size = detail.mediaSizes.value(*item.thumbnailSha256, -1);
      entry.path = *path;
      entry.at = at;
      if (local && local->thumbnailPath && !local->thumbnailPath->isEmpty() && *local->thumbnailPath != *path &&
          isRegularFile(*local->thumbnailPath))
        entry.src = *local->thumbnailPath;
      out.entries.push_back(entry);
    }
  }
  co_return out;
}

// --- the download queue ---

QCoro::Task<> RestoreController::loadQueue() {
  if (!database_) co_return;
  const std::shared_ptr<bool> alive = alive_;
  NotInBackupStore listStore(database_);
  QHash<QString, QSet<QString>> lists = co_await listStore.read();
  if (!*alive) co_return;
  for (auto it = lists.constBegin(); it != lists.constEnd(); ++it)
    if (!notInBackup_.contains(it.key())) notInBackup_.insert(it.key(), it.value());
  if (!notInBackup_.isEmpty() && mounted()) updateNotInBackup();
  DownloadQueueStore queueStore(database_);
  std::vector<DownloadEntry> stored = co_await queueStore.read();
  if (!*alive || !mounted()) co_return;
  QSet<QString> ids;
  for (const DownloadEntry& e : stored) ids.insert(e.id());
  for (const DownloadEntry& e : queue_)
    if (!ids.contains(e.id())) stored.push_back(e);
  queue_ = std::move(stored);
  QStringList missing;
  for (const DownloadEntry& e : queue_)
    if (!isRegularFile(e.path)) missing.append(e.path);
  if (!missing.isEmpty()) ref_->read(mediaAvailabilityProvider.controller()).markPending(missing);
  RestoreState s = state_;
  s.mediaDone = 0;
  s.mediaTotal = int(queue_.size());
  set(s);
}

void RestoreController::kick() {
  if (pumping_ || !mounted() || !database_) return;
  pumping_ = true;
  const auto run = [](RestoreController* self, std::shared_ptr<bool> alive) -> QCoro::Task<> {
    try {
      co_await self->pump();
    } catch (...) {
      logError(u"restore.pumpFailed", std::current_exception());
    }
    if (*alive) self->pumping_ = false;
  };
  run(this, alive_);
}

QCoro::Task<> RestoreController::pump() {
  const std::shared_ptr<bool> alive = alive_;
  co_await queueLoaded_.wait();
  // Translations that were due come before the media.
  try {
    co_await dueLoaded_.wait();
    const BackupLatch run = installRun_;
    co_await run.wait();
  } catch (...) {
  }
  while (*alive && mounted()) {
    const QSet<QString> held = co_await heldLibraries();
    if (!*alive || !mounted()) co_return;
    const std::optional<DownloadEntry> entry = next(held);
    if (!entry) co_return;
    fetchCancel_ = std::make_shared<BackupCancel>();
    fetching_ = entry;
    RestoreFetch result = RestoreFetch::later;
    try {
      result = co_await fetch(*entry, fetchCancel_);
    } catch (...) {
      logError(u"restore.fetchFailed", std::current_exception());
    }
    if (!*alive) co_return;
    fetching_.reset();
    fetchCancel_.reset();
    if (!mounted()) co_return;
    if (result == RestoreFetch::later) {
      scheduleRetry();
      co_return;
    }
    if (result == RestoreFetch::again) continue;
    if (result == RestoreFetch::offAir) {
      parked_.insert(entry->id());
      continue;
    }
    parked_.remove(entry->id());
    retryDelay_ = 0ms;
    const auto it = std::find_if(queue_.begin(), queue_.end(), [&](const DownloadEntry& e) { return e.sameAs(*entry); });
    if (it == queue_.end()) continue;  // a restore replaced it meanwhile
    queue_.erase(it);
    attempts_.remove(entry->id());
    bumps_.remove(entry->id());
    ref_->read(mediaAvailabilityProvider.controller()).markArrived(entry->path);
    if (result != RestoreFetch::arrived) removeLeftovers(*entry);
    if (result == RestoreFetch::gone) {
      co_await forgetBlob(*entry);
      if (!*alive) co_return;
      notInBackup_[entry->ws].insert(entry->path);
      track(saveNotInBackup());
      updateNotInBackup();
    }
    RestoreState s = state_;
    if (queue_.empty()) {
      s.mediaDone = s.mediaTotal = 0;
    } else {
      s.mediaDone += 1;
    }
    set(s);
    writeQueueSoon();
  }
}

// 0: its slide was selected or went live; 1: a slide of the open presentation or the focused
// playlist uses it; 2: the rest.
int RestoreController::tier(const DownloadEntry& entry) const {
  if (bumps_.contains(entry.id())) return 0;
  if (focusStrings_.contains(entry.path) || focusStrings_.contains(entry.key)) return 1;
  return 2;
}

// The libraries whose church is not the one signed in. Their files would be asked of another
// church's cloud, whose "not found" would drop them as gone; they stay queued until their church
// signs in again. A library no longer registered is not held: its entries leave as dropped.
QCoro::Task<QSet<QString>> RestoreController::heldLibraries() {
  const std::shared_ptr<bool> alive = alive_;
  const LibraryRegistryStore registry(database_);
  const QList<LibraryRecord> records = co_await registry.storedRecords();
  QSet<QString> held;
  if (!*alive || !mounted()) co_return held;
  const std::optional<AccountSession> account = session();
  for (const LibraryRecord& r : records)
    if (!account || r.organizationId != account->organizationId) held.insert(r.workspaceId);
  co_return held;
}

std::optional<DownloadEntry> RestoreController::next(const QSet<QString>& held) const {
  const bool air = onAir();
  const DownloadEntry* best = nullptr;
  int bestTier = 3;
  for (const DownloadEntry& e : queue_) {
    if (restoring_.contains(e.ws) || held.contains(e.ws)) continue;
    if (air && parked_.contains(e.id())) continue;
    const int t = tier(e);
    if (!best || t != bestTier) {
      if (!best || t < bestTier) {
        best = &e;
        bestTier = t;
      }
      continue;
    }
    if (t == 0 && bumps_.value(e.id()) != bumps_.value(best->id())) {
      if (bumps_.value(e.id()) > bumps_.value(best->id())) best = &e;
      continue;
    }
    if (e.at != best->at) {
      if (e.at > best->at) best = &e;
      continue;
    }
    if (e.key != best->key) {
      if (e.key < best->key) best = &e;
      continue;
    }
    if (int(e.kind) < int(best->kind)) best = &e;
  }
  return best ? std::optional(*best) : std::nullopt;
}

// Whether a row of the entry's library still wants this file at this path: a queue written
// just before a restore that never committed must not replace a file the old rows use.
QCoro::Task<bool> RestoreController::stillExpected(const DownloadEntry& entry) {
  const QString sql = entry.kind == DownloadKind::media
                          ? u"SELECT 1 FROM media_items WHERE workspace_id = ?1 AND media_key = ?2 AND file_path = ?3 AND hash = ?4"_s
                          : u"SELECT 1 FROM media_items WHERE workspace_id = ?1 AND media_key = ?2 AND thumbnail_path = ?3"_s;
  SqlParams params{entry.ws, entry.key, entry.path};
  if (entry.kind == DownloadKind::media) params.emplace_back(entry.sha);
  const SqlResult rows = co_await database_->select(sql, params);
  co_return !rows.isEmpty();
}

QCoro::Task<RestoreFetch> RestoreController::fetch(DownloadEntry entry, std::shared_ptr<BackupCancel> cancel) {
  const std::shared_ptr<bool> alive = alive_;
  const std::shared_ptr<TivroDatabase> db = database_;
  const LibraryRegistryStore registry(db);
  const QStringList stored = co_await registry.storedWorkspaceIds();
  if (!stored.contains(entry.ws)) co_return RestoreFetch::dropped;
  if (!(co_await stillExpected(entry))) co_return RestoreFetch::dropped;
  if (!*alive) co_return RestoreFetch::again;

  const QString target = entry.path;
  const QString incoming = target + u".incoming"_s;
  const QString part = target + u".part"_s;
  bool replace = false;
  bool existed = false;
  try {
    if (isRegularFile(target)) {
      existed = true;
      if ((co_await sha256OfFile(target)) == entry.sha) {
        co_await stamp(entry);
        co_return RestoreFetch::arrived;
      }
      if (onAir()) co_return RestoreFetch::offAir;
      if (isRegularFile(incoming) && (co_await sha256OfFile(incoming)) == entry.sha) {
        replaceFile(incoming, target);
        co_await stamp(entry);
        co_return RestoreFetch::arrived;
      }
      replace = true;
    }
    QStringList sources;
    if (entry.src) sources.append(*entry.src);
    if (entry.kind == DownloadKind::media) {
      const SqlParams params{entry.sha};
      const SqlResult rows = co_await db->select(u"SELECT file_path FROM media_items WHERE hash = ?1"_s, params);
      for (int r = 0; r < rows.rowCount(); ++r)
        if (!sources.contains(rows.value(r, 0).toString())) sources.append(rows.value(r, 0).toString());
    }
    sources.removeAll(target);
    for (const QString& source : sources) {
      if (!isRegularFile(source)) continue;
      QDir().mkpath(QFileInfo(part).absolutePath());
      const QString sha = entry.sha;
      const auto copy = [source, part, sha] { return copyHashed(source, part, sha); };
      const bool same = co_await onWorker(copy);
      if (!*alive) co_return RestoreFetch::again;
      if (!same) {
        QFile::remove(part);
        continue;
      }
      if (replace && onAir()) co_return RestoreFetch::offAir;
      replaceFile(part, target);
      co_await stamp(entry);
      co_return RestoreFetch::arrived;
    }
  } catch (const FileSystemError&) {
    logError(u"restore.localCopyFailed", std::current_exception());
    replace = existed;
  }
  if (!*alive) co_return RestoreFetch::again;

  const std::shared_ptr<BackupApiClient> client = ref_->read(backupApiClientProvider);
  const std::optional<qint64> size = entry.size >= 0 ? std::optional(entry.size) : std::nullopt;
  const QString into = replace ? incoming : target;
  BackupResult<BackupNone> got = co_await client->download(entry.sha, into, cancel, size);
  if (!*alive) co_return RestoreFetch::again;
  if (!got.error) {
    if (replace && onAir()) co_return RestoreFetch::offAir;
    if (replace) replaceFile(incoming, target);
    co_await stamp(entry);
    co_return RestoreFetch::arrived;
  }
  switch (got.error->kind) {
    case BackupErrorKind::notFound: co_return RestoreFetch::gone;
    case BackupErrorKind::hashMismatch:
      co_return ++attempts_[entry.id()] >= kMismatchStrikes ? RestoreFetch::gone : RestoreFetch::again;
    case BackupErrorKind::cancelled: co_return RestoreFetch::again;
    default: break;
  }
  logWarning(u"restore.downloadFailed", {{u"error"_s, got.error->toString()}});
  co_return RestoreFetch::later;
}

QCoro::Task<> RestoreController::stamp(const DownloadEntry& entry) {
  if (entry.kind != DownloadKind::media) co_return;
  const std::optional<FileStamp> file = fileStamp(entry.path);
  if (!file) co_return;
  const SqlParams params{file->size, file->mtimeMs, entry.ws, entry.key, entry.path, entry.sha};
  const QStringList changed{u"media_items"_s};
  co_await database_->execute(
      u"UPDATE media_items SET size_bytes = ?1, hash_checked_mtime_ms = ?2 WHERE workspace_id = ?3 AND media_key = ?4 "
      u"AND file_path = ?5 AND hash = ?6"_s,
      params, changed);
}

QCoro::Task<> RestoreController::forgetBlob(const DownloadEntry& entry) {
  if (entry.kind != DownloadKind::media) co_return;
  const SqlParams params{entry.ws, entry.key, entry.path, entry.sha};
  const QStringList changed{u"media_items"_s};
  co_await database_->execute(
      u"UPDATE media_items SET hash = NULL WHERE workspace_id = ?1 AND media_key = ?2 AND file_path = ?3 AND hash = ?4"_s,
      params, changed);
}

void RestoreController::removeLeftovers(const DownloadEntry& entry) {
  QFile::remove(entry.path + u".part"_s);
  QFile::remove(entry.path + u".incoming"_s);
}

void RestoreController::scheduleRetry() {
  retryDelay_ = retryDelay_ == 0ms ? kFirstRetry : std::min(retryDelay_ * 2, kLongestRetry);
  retryTimer_.cancel();
  const std::shared_ptr<bool> alive = alive_;
  retryTimer_ = clock().timer(retryDelay_, [this, alive] {
    if (*alive) kick();
  });
}

void RestoreController::replaceQueueFor(const QString& workspaceId, std::vector<DownloadEntry> entries) {
  std::erase_if(queue_, [&](const DownloadEntry& e) { return e.ws == workspaceId; });
  for (DownloadEntry& e : entries) queue_.push_back(std::move(e));
  QSet<QString> queued;
  for (const DownloadEntry& e : queue_) queued.insert(e.id());
  for (auto it = bumps_.begin(); it != bumps_.end();) it = queued.contains(it.key()) ? std::next(it) : bumps_.erase(it);
  RestoreState s = state_;
  s.mediaTotal = s.mediaDone + int(queue_.size());
  set(s);
}

void RestoreController::rollBackQueue(const QString& workspaceId, const std::vector<DownloadEntry>& previous,
                                      const std::vector<DownloadEntry>& planned) {
  std::erase_if(queue_, [&](const DownloadEntry& e) {
    return e.ws == workspaceId &&
           std::any_of(planned.begin(), planned.end(), [&](const DownloadEntry& p) { return p.sameAs(e); });
  });
  for (const DownloadEntry& e : previous)
    if (std::none_of(queue_.begin(), queue_.end(), [&](const DownloadEntry& q) { return q.id() == e.id(); }))
      queue_.push_back(e);
  RestoreState s = state_;
  s.mediaTotal = s.mediaDone + int(queue_.size());
  set(s);
}

QCoro::Task<> RestoreController::writeQueue() {
  if (!database_) co_return;
  writeTimer_.cancel();
  lastQueueWriteMs_ = clock().now();
  const BackupLatch previous = queueWrites_;
  BackupLatch done;
  queueWrites_ = done;
  const std::vector<DownloadEntry> copy = queue_;
  const std::shared_ptr<TivroDatabase> db = database_;
  co_await previous.wait();
  try {
    DownloadQueueStore store(db);
    co_await store.write(copy);
  } catch (...) {
    logError(u"restore.queueWriteFailed", std::current_exception());
  }
  done.complete();
}

void RestoreController::writeQueueSoon() {
  const qint64 now = clock().now();
  if (queue_.empty() || now - lastQueueWriteMs_ >= 2000) {
    track(writeQueue());
    return;
  }
  if (writeTimer_.isActive()) return;
  const std::shared_ptr<bool> alive = alive_;
  writeTimer_ = clock().timer(std::chrono::milliseconds(2000 - (now - lastQueueWriteMs_)), [this, alive] {
    if (*alive) track(writeQueue());
  });
}

void RestoreController::updateNotInBackup() {
  QSet<QString> all;
  for (const QSet<QString>& paths : std::as_const(notInBackup_)) all.unite(paths);
  RestoreState s = state_;
  s.notInBackup = all;
  set(s);
}

QCoro::Task<> RestoreController::saveNotInBackup() {
  if (!database_) co_return;
  NotInBackupStore store(database_);
  co_await store.write(notInBackup_);
}

// --- the restore focus ---

void collectRestoreStrings(const SqlValue& value, QSet<QString>& into) {
  if (!value.isText()) return;
  const QString text = value.text().trimmed();
  if (text.isEmpty()) return;
  into.insert(text);
  if (!text.startsWith(u'{') && !text.startsWith(u'[')) return;
  const Json json = Json::parse(text.toStdString(), nullptr, false);
  if (json.is_discarded()) return;
  std::vector<const Json*> open{&json};
  while (!open.empty()) {
    const Json* node = open.back();
    open.pop_back();
    if (node->is_string()) {
      const QString found = QString::fromStdString(node->get<std::string>()).trimmed();
      if (!found.isEmpty()) into.insert(found);
    } else if (node->is_array() || node->is_object()) {
      for (const Json& child : *node) open.push_back(&child);
    }
  }
}

QCoro::Task<> RestoreController::refreshFocus(RestoreFocus focus) {
  if (!database_) co_return;
  const std::shared_ptr<bool> alive = alive_;
  const std::shared_ptr<TivroDatabase> db = database_;
  QStringList decks;
  if (focus.deckId) decks.append(*focus.deckId);
  if (focus.playlistId) {
    const SqlParams params{*focus.playlistId};
    const SqlResult rows = co_await db->select(
        u"SELECT p.deck_id AS deck_id FROM playlist_entries e JOIN presentations p ON p.id = e.presentation_id "
        u"WHERE e.playlist_id = ?1"_s,
        params);
    for (int r = 0; r < rows.rowCount(); ++r)
      if (!decks.contains(rows.value(r, 0).toString())) decks.append(rows.value(r, 0).toString());
  }
  QSet<QString> strings;
  for (const QString& deck : decks) {
    const SqlParams params{deck};
    const SqlResult rows = co_await db->select(u"SELECT background_image, elements_json FROM slides WHERE deck_id = ?1"_s, params);
    for (int r = 0; r < rows.rowCount(); ++r) {
      collectRestoreStrings(rows.value(r, 0), strings);
      collectRestoreStrings(rows.value(r, 1), strings);
    }
  }
  if (*alive) focusStrings_ = std::move(strings);
}

QCoro::Task<> RestoreController::bumpForSlide(QString slideId) {
  if (!database_) co_return;
  const std::shared_ptr<bool> alive = alive_;
  co_await queueLoaded_.wait();
  if (!*alive || !database_) co_return;
  const SqlParams params{slideId};
  const SqlResult rows = co_await database_->select(u"SELECT background_image, elements_json FROM slides WHERE id = ?1"_s, params);
  if (!*alive || rows.isEmpty()) co_return;
  QSet<QString> strings;
  collectRestoreStrings(rows.value(0, 0), strings);
  collectRestoreStrings(rows.value(0, 1), strings);
  QStringList matching;
  for (const DownloadEntry& e : queue_)
    if (strings.contains(e.path) || strings.contains(e.key)) matching.append(e.id());
  if (matching.isEmpty()) co_return;
  ++bumpCounter_;
  for (const QString& id : matching) bumps_.insert(id, bumpCounter_);
  // The file being fetched gives way unless it is one of them; its download ends as cancelled
  // and the pump chooses again.
  if (fetching_ && fetchCancel_ && !matching.contains(fetching_->id())) fetchCancel_->cancel();
  retryTimer_.cancel();
  kick();
}

const StateProvider<int> restoredTranslationsArrivedProvider(
    [](Ref&) { return 0; }, {.name = "restoredTranslationsArrived"});

const Provider<RestoreFocus> restoreFocusProvider(
    [](Ref& ref) {
      const ServiceWorkflowState workflow = ref.watch(serviceWorkflowProvider);
      RestoreFocus focus;
      if (workflow.activePresentation.kind != PresentationKind::none) focus.deckId = workflow.activePresentation.deckId;
      if (workflow.activeCollection && workflow.activeCollection->kind == WorkflowCollectionKind::playlist)
        focus.playlistId = workflow.activeCollection->id;
      const auto slides = ref.watch(presentationRuntimeProvider.select(
          [](const PresentationRuntimeState& s) { return std::pair(s.selectedSlideId, s.liveSlideId); }));
      if (slides.first) focus.slideIds.insert(*slides.first);
      if (slides.second) focus.slideIds.insert(*slides.second);
      return focus;
    },
    {.name = "restoreFocus"});

const Provider<std::shared_ptr<RestoreController>> restoreControllerProvider(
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
