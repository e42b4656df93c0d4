// Bible translations a restored library lists but this computer could not fetch during the
// restore: kept per library, shown as pending, and installed later, on a retry schedule and at
// every start, while the church they were restored for is signed in. Media downloads wait for
// the install run so translations come first.
#include <QTimer>
#include <algorithm>

#include "features/backup/data/backup_document.h"
#include "features/backup/data/backup_files.h"

#include "features/backup/data/library_restorer.h"
#include "features/backup/state/restore_controller.h"
#include "platform/async/worker_task.h"
#include "platform/log/log.h"
#include "shared/database/tivro_database.h"

namespace tivro {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using DueJson = nlohmann::ordered_json;

const QString kPendingTranslationsKey = u"backup.pending_translations"_s;

// Kinds after which fetching the same blob again cannot help.
bool translationGoneForGood(const std::optional<BackupErrorKind>& kind) {
  // A failure with no recorded kind also counts as final. translation() clears the record before
  // each download, so an empty one after a failed try means the blob arrived but unpacking or
  // installing it failed.
  return !kind || *kind == BackupErrorKind::notFound || *kind == BackupErrorKind::hashMismatch ||
         *kind == BackupErrorKind::insecureUrl;
}

// Each version once, in first-seen order. The same version due for two libraries gives one entry,
// because the pending markers are kept per version and not per library.
QStringList versionsOf(const std::vector<PendingTranslation>& list) {
  QStringList out;
  for (const PendingTranslation& p : list)
    if (!out.contains(p.translation.version)) out.append(p.translation.version);
  return out;
}

}  // namespace

// Written flat, with the translation's fields beside org and ws, because fromJson() hands this
// same object to SnapshotTranslation::fromJson().
DueJson PendingTranslation::toJson() const {
  DueJson json = DueJson::object();
  json["org"] = org.toStdString();
  json["ws"] = ws.toStdString();
  json["version"] = translation.version.toStdString();
  json["sha256"] = translation.sha256.toStdString();
  json["rowCount"] = translation.rowCount;
  return json;
}

// Answers nullopt for an element with a missing or wrongly typed field, and read() then skips just
// that element.
std::optional<PendingTranslation> PendingTranslation::fromJson(const DueJson& json) {
  if (!json.is_object()) return std::nullopt;
  // contains() has to come first: on a const object, operator[] with a missing key is undefined
  // behaviour.
  for (const char* name : {"org", "ws", "version", "sha256"})
    if (!json.contains(name) || !json[name].is_string()) return std::nullopt;
  if (!json.contains("rowCount") || !json["rowCount"].is_number_integer()) return std::nullopt;
  PendingTranslation out;
  out.org = QString::fromStdString(json["org"].get<std::string>());
  out.ws = QString::fromStdString(json["ws"].get<std::string>());
  out.translation = SnapshotTranslation::fromJson(json);
  return out;
}

QCoro::Task<std::vector<PendingTranslation>> PendingTranslationStore::read() {
  const std::optional<QString> text = co_await db_->getRawAppSetting(kPendingTranslationsKey);
  std::vector<PendingTranslation> out;
  // A document that gives no array reads as an empty list.
  const std::optional<StoredJson> json = readBackupDocument(kPendingTranslationsKey, text, DueJson::value_t::array);
  if (!json) co_return out;
  for (const DueJson& element : *json)
    if (std::optional<PendingTranslation> value = PendingTranslation::fromJson(element)) out.push_back(*value);
  co_return out;
}

// Replaces the whole stored list, so callers pass everything that is due and not just the changes.
QCoro::Task<> PendingTranslationStore::write(std::vector<PendingTranslation> list) {
  DueJson json = DueJson::array();
  for (const PendingTranslation& p : list) json.push_back(p.toJson());
  co_await writeBackupDocument(*db_, kPendingTranslationsKey, std::move(json), DueJson::value_t::array);
}

PendingTranslations& RestoreController::pendingTranslations() const {
  return ref_->read(pendingTranslationsProvider.controller());
}

// Without a database the set is empty, which callers read as "nothing is installed".
QCoro::Task<QSet<QString>> RestoreController::installedTranslations() {
  QSet<QString> out;
  if (!database_) co_return out;
  const std::vector<BibleTranslationInstall> installs = co_await database_->getBibleTranslationInstalls();
  for (const BibleTranslationInstall& install : installs) out.insert(install.version);
  co_return out;
}

// Due entries of other churches stay in due_ but are left out here. Signed out, the answer is
// empty even when due_ is not.
std::vector<PendingTranslation> RestoreController::dueForSession() const {
  std::vector<PendingTranslation> out;
  const std::optional<AccountSession> account = session();
  if (!account) return out;
  for (const PendingTranslation& p : due_)
    if (p.org == account->organizationId) out.push_back(p);
  return out;
}

// Markers of translations the signed-in church has nothing due for go away.
void RestoreController::markDoneNotDue() {
  // If X and Y are marked pending and only X is due for the signed-in church, Y is marked done.
  // Nothing is removed from due_, so Y is marked again once its own church signs in and a run
  // starts.
  const QStringList due = versionsOf(dueForSession());
  QStringList stale;
  for (const QString& v : pendingTranslations().state())
    if (!due.contains(v)) stale.append(v);
  if (!stale.isEmpty()) pendingTranslations().markDone(stale);
}

// Merges the stored list into due_ and starts a run. The alive flag is copied first because the
// controller can be destroyed during any co_await; members may be touched afterwards only while it
// still reads true.
QCoro::Task<> RestoreController::loadTranslationsDue() {
  if (!database_) co_return;
  const std::shared_ptr<bool> alive = alive_;
  PendingTranslationStore store(database_);
  const std::vector<PendingTranslation> stored = co_await store.read();
  if (!*alive || stored.empty() || !mounted()) co_return;
  const QSet<QString> installed = co_await installedTranslations();
  if (!*alive) co_return;
  bool dropped = false;
  for (const PendingTranslation& p : stored) {
    // Installed since the list was saved, so the entry is not taken over, and the save below
    // removes it from the stored list too.
    if (installed.contains(p.translation.version)) {
      dropped = true;
      continue;
    }
    const QString key = p.key();
    // An entry already in memory wins over the stored one with the same key: addDue() may have put
    // it there while the reads above were waiting.
    if (std::none_of(due_.begin(), due_.end(), [&](const PendingTranslation& d) { return d.key() == key; })) due_.push_back(p);
  }
  if (dropped) co_await saveTranslationsDue();
  if (*alive) resumeTranslations();
}

// Starts at most one install run, for the signed-in church only. An active retry timer also holds
// it back, so calling this often does not shorten the wait between tries.
void RestoreController::resumeTranslations() {
  if (!mounted()) return;
  const std::vector<PendingTranslation> due = dueForSession();
  // Markers are left alone while a run or a restore is going on.
  if (!installing_ && !state_.running) markDoneNotDue();
  if (installing_ || translationRetryTimer_.isActive() || due.empty()) return;
  // Set before the coroutine starts, so a call made while it runs returns above.
  installing_ = true;
  pendingTranslations().markPending(versionsOf(due));
  BackupLatch run;
  installRun_ = run;
  // Captures nothing and takes all it needs as parameters: those are copied into the coroutine's
  // frame, while captures would die with this lambda when resumeTranslations() returns.
  const auto go = [](RestoreController* self, std::shared_ptr<bool> alive, std::vector<PendingTranslation> list,
                     BackupLatch done) -> QCoro::Task<> {
    try {
      co_await self->installDue(list);
    } catch (...) {
      logError(u"restore.translationRunFailed", std::current_exception());
    }
    // Completed after a failed run and for a destroyed controller as well, so that whoever waits
    // on installRun_ is released.
    done.complete();
    if (!*alive) co_return;
    self->installing_ = false;
    const std::optional<AccountSession> account = self->session();
    // The church changed or signed out during the run, so look again for what is due now. With the
    // same church still signed in, the retry timer covers what failed. front() exists because an
    // empty list never gets this far.
    if (!account || account->organizationId != list.front().org) self->resumeTranslations();
  };
  track(go(this, alive_, due, run));
}

QCoro::Task<> RestoreController::installDue(std::vector<PendingTranslation> list) {
  const std::shared_ptr<bool> alive = alive_;
  // Kept up to date by the loop. If X is due for libraries A and B, the first entry downloads and
  // installs it, and the second finds it here and is only dropped from the due list.
  QSet<QString> installed = co_await installedTranslations();
  bool retry = false;
  for (const PendingTranslation& value : list) {
    // Checked on every pass, since the previous one may have waited on a download, an install or a
    // save.
    if (!*alive || !mounted()) co_return;
    const std::optional<AccountSession> account = session();
    // A sign-out or a change of church ends the loop; the remaining entries stay due.
    if (!account || account->organizationId != value.org) break;
    const QString key = value.key();
    // Compares the whole entry and not the key. One that was dropped or replaced by a newer
    // listing since the run began is skipped, and the replacement stays due.
    if (std::none_of(due_.begin(), due_.end(), [&](const PendingTranslation& d) { return d == value; })) continue;
    if (!installed.contains(value.translation.version)) {
      try {
        BibleSeedBundle bundle = co_await translation(value.translation);
        if (!*alive) co_return;
        co_await installTranslationBundle(database_, value.translation.version, std::move(bundle));
        installed.insert(value.translation.version);
      } catch (...) {
        if (!*alive) co_return;
        const auto kind = lastFetchError_.constFind(value.translation.version);
        const std::optional<BackupErrorKind> recorded =
            kind == lastFetchError_.cend() ? std::nullopt : std::optional<BackupErrorKind>(*kind);
        if (!translationGoneForGood(recorded)) {
          // The entry stays due and the loop goes on, so one unreachable blob does not hold up the
          // others.
          retry = true;
          continue;
        }
        logError(u"restore.translationDropped", std::current_exception(), {{u"version"_s, value.translation.version}});
      }
    }
    const QStringList done{key};
    // Reached for translations just installed, already installed or gone for good. It sits outside
    // the handler because C++ does not allow co_await inside a catch block.
    co_await dropDue(done);
  }
  if (!*alive || !mounted()) co_return;
  if (retry) {
    scheduleTranslationRetry();
  } else {
    // A run with nothing to retry resets the wait, so the next failure starts again from
    // kFirstRetry.
    translationRetryDelay_ = 0ms;
  }
}

QCoro::Task<BibleSeedBundle> RestoreController::translation(SnapshotTranslation wanted) {
  const std::shared_ptr<bool> alive = alive_;
  // Cleared first so that a kind found after a failure belongs to this attempt and not an earlier
  // one.
  lastFetchError_.remove(wanted.version);
  const std::shared_ptr<BackupApiClient> client = ref_->read(backupApiClientProvider);
  const BackupResult<QByteArray> result = co_await client->downloadBytes(wanted.sha256);
  if (!result.value) {
    // A failure that carries no error is recorded as a server error, which keeps the translation
    // due for a retry.
    if (*alive) lastFetchError_.insert(wanted.version, result.error ? result.error->kind : BackupErrorKind::server);
    throw StateError(u"translation blob: "_s + (result.error ? result.error->toString() : u"server"_s));
  }
  const QByteArray blob = *result.value;
  // Holds its own copy of the blob because it runs on a worker thread. The inflate limit bounds
  // how far the compressed data may unpack.
  const auto decode = [blob] { return BibleSeedBundle::fromText(gunzip(blob, kSnapshotInflateLimit)); };
  co_return co_await onWorker(decode);
}

// Before a restore writes: every listed translation not installed here becomes due. Answers the
// keys this restore added.
QCoro::Task<QStringList> RestoreController::addDue(QString organizationId, QString workspaceId,
                                                   std::vector<SnapshotTranslation> listed) {
  // Holds only keys that were new to due_. An entry that was already due is replaced by the new
  // listing but not reported, so undoing this restore leaves it in place.
  QStringList added;
  if (listed.empty()) co_return added;
  const std::shared_ptr<bool> alive = alive_;
  const QSet<QString> installed = co_await installedTranslations();
  if (!*alive) co_return added;
  QStringList versions;
  for (const SnapshotTranslation& t : listed) {
    if (installed.contains(t.version)) continue;
    const PendingTranslation value{organizationId, workspaceId, t};
    const QString key = value.key();
    const auto it = std::find_if(due_.begin(), due_.end(), [&](const PendingTranslation& d) { return d.key() == key; });
    if (it == due_.end()) {
      due_.push_back(value);
      added.append(key);
      versions.append(t.version);
    } else {
      *it = value;
    }
  }
  if (!versions.isEmpty()) pendingTranslations().markPending(versions);
  co_await saveTranslationsDue();
  co_return added;
}

QCoro::Task<> RestoreController::translationsAfterRestore(QString workspaceId, std::vector<SnapshotTranslation> listed,
                                                          QStringList added, bool committed) {
  // The restore did not take effect, so only what addDue() added for it is taken back.
  if (!committed) {
    co_await dropDue(added);
    co_return;
  }
  if (listed.empty()) co_return;
  const std::shared_ptr<bool> alive = alive_;
  const QSet<QString> installed = co_await installedTranslations();
  if (!*alive) co_return;
  QStringList drop;
  bool retry = false;
  for (const SnapshotTranslation& t : listed) {
    // Has to be spelled exactly as PendingTranslation::key() does, or no due entry is found and
    // nothing is dropped or retried.
    const QString key = workspaceId + u'|' + t.version;
    if (std::none_of(due_.begin(), due_.end(), [&](const PendingTranslation& d) { return d.key() == key; })) continue;
    const auto kind = lastFetchError_.constFind(t.version);
    const std::optional<BackupErrorKind> recorded =
        kind == lastFetchError_.cend() ? std::nullopt : std::optional<BackupErrorKind>(*kind);
    if (installed.contains(t.version) || translationGoneForGood(recorded)) {
      drop.append(key);
    } else {
      retry = true;
    }
  }
  co_await dropDue(drop);
  // With a timer already set, scheduling again would cancel it and double the wait.
  if (*alive && retry && mounted() && !translationRetryTimer_.isActive()) scheduleTranslationRetry();
}

// Unknown keys are ignored, and if none matched, neither the markers nor the stored list are
// touched.
QCoro::Task<> RestoreController::dropDue(QStringList keys) {
  std::vector<PendingTranslation> removed;
  for (const QString& key : keys) {
    const auto it = std::find_if(due_.begin(), due_.end(), [&](const PendingTranslation& d) { return d.key() == key; });
    if (it == due_.end()) continue;
    removed.push_back(*it);
    due_.erase(it);
  }
  if (removed.empty()) co_return;
  // A version still due for another library of the signed-in church stays pending.
  const QStringList stillDue = versionsOf(dueForSession());
  QStringList arrived;
  for (const QString& v : versionsOf(removed))
    if (!stillDue.contains(v)) arrived.append(v);
  // With X due for libraries A and B, dropping A's entry leaves X in stillDue, so nothing has
  // arrived; dropping B's as well reports X. The markers change before the save is awaited.
  translationsArrived(arrived);
  co_await saveTranslationsDue();
}

void RestoreController::translationsArrived(const QStringList& versions) {
  if (!mounted()) return;
  const QSet<QString> pending = pendingTranslations().state();
  // Also true for an empty list, so the counter moves only when a marker really goes away.
  if (std::none_of(versions.begin(), versions.end(), [&](const QString& v) { return pending.contains(v); })) return;
  pendingTranslations().markDone(versions);
  auto& arrivals = ref_->read(restoredTranslationsArrivedProvider.controller());
  // Goes up by one per call, not per version: three versions arriving together take it from 4 to
  // 5.
  arrivals.setState(arrivals.state() + 1);
}

QCoro::Task<> RestoreController::saveTranslationsDue() {
  if (!database_) co_return;
  // due_ lacks the entries that could not be read, and writing it would erase them from the store.
  if (dueLoaded_->failed()) {
    logWarning(u"restore.pendingTranslationsNotWritten", {{u"reason"_s, u"the stored list could not be read"_s}});
    co_return;
  }
  const std::shared_ptr<TivroDatabase> db = database_;
  // Copied before the wait, together with the database pointer, so no member is needed after the
  // co_await and the controller may be gone by then.
  const std::vector<PendingTranslation> copy = due_;
  const BackupLatch previous = dueWrites_;
  BackupLatch done;
  // Each save waits for the latch of the one before and leaves its own for the next, so writes
  // land in call order. Otherwise an older copy could finish last and bring back a dropped entry.
  dueWrites_ = done;
  co_await previous.wait();
  try {
    PendingTranslationStore store(db);
    co_await store.write(copy);
  } catch (...) {
    logError(u"restore.pendingTranslationsWriteFailed", std::current_exception());
  }
  // Completed even after a failed write, or every later save would wait forever.
  done.complete();
}

void RestoreController::scheduleTranslationRetry() {
  // The first wait is kFirstRetry, then twice that, four times that and so on, never above
  // kLongestRetry.
  translationRetryDelay_ = translationRetryDelay_ == 0ms ? kFirstRetry : std::min(translationRetryDelay_ * 2, kLongestRetry);
  translationRetryTimer_.cancel();
  const std::shared_ptr<bool> alive = alive_;
  // The handle is replaced on a later turn of the event loop and not inside its own callback. The
  // controller can go away between the two steps, so the flag is checked in both.
  translationRetryTimer_ = clock().timer(translationRetryDelay_, [this, alive] {
    if (!*alive) return;
    // Forget the fired timer first: a set timer holds the next run back.
    QTimer::singleShot(0, [this, alive] {
      if (!*alive) return;
      translationRetryTimer_ = TimerHandle();
      resumeTranslations();
    });
  });
}

}  // namespace tivro
