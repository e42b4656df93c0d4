/*
 * Turns sync records into one JSON settings value and back, and creates the device id.
 * BackupSyncStore reads and saves the whole map of records for every change, so its writes must
 * not overlap. The device id is guarded differently: a process-wide table of running tasks lets
 * stores on the same database join one creation. The rest supplies the deletion rule for
 * libraries, diagnostic names, the device name and the providers for host name and clock.
 */
#include "features/backup/models/backup_sync.h"

#include <QHash>
#include <QSysInfo>
#include <QRandomGenerator>

#include <cmath>

#include "platform/async/shared_task.h"
#include "shared/database/tivro_database.h"

namespace tivro {
namespace {

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

std::optional<QString> textMember(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

// Accepts fractions by cutting them towards zero, so 1500.7 reads as 1500. Integers are taken
// directly, because a double holds whole numbers exactly only up to 2^53.
std::optional<qint64> wholeNumberMember(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return std::nullopt;
  if (it->is_number_integer()) return it->get<qint64>();
  const double value = std::trunc(it->get<double>());
  if (!std::isfinite(value)) return std::nullopt;
  return qint64(value);
}

Json textOrNull(const std::optional<QString>& text) { return text ? Json(text->toStdString()) : Json(nullptr); }

// Four 32-bit words from the system generator fill the 16 bytes, which become 32 hex digits.
QString newDeviceId() {
  QByteArray bytes(16, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
  return QString::fromLatin1(bytes.toHex());
}

// The first creation of a device id per database, while it runs.
QHash<const TivroDatabase*, SharedTask<QString>>& deviceIdsBeingMade() {
  // Static rather than a store member, since stores are short-lived and several may exist for one
  // database. The pointer serves only as a key and does not keep the database alive.
  static QHash<const TivroDatabase*, SharedTask<QString>> running;
  return running;
}

QCoro::Task<QString> readOrMakeDeviceId(std::shared_ptr<TivroDatabase> db) {
  const QString key = QString::fromLatin1(kBackupDeviceIdKey);
  // The exception is carried out of the try block so that the entry in the running table goes away
  // on failure too. Left there, a failed task would be handed to later callers instead of a new
  // attempt.
  std::exception_ptr failure;
  QString id;
  try {
    const std::optional<QString> stored = co_await db->getRawAppSetting(key);
    // An empty stored id counts as none and is replaced.
    if (stored && !stored->isEmpty()) {
      id = *stored;
    } else {
      id = newDeviceId();
      // The id is returned only after it was stored, so a failed write does not give out an id
      // that the next call would not find.
      co_await db->setRawAppSetting(key, id);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  deviceIdsBeingMade().remove(db.get());
  if (failure) std::rethrow_exception(failure);
  co_return id;
}

}  // namespace

QString toString(BackupEngineStatus status) {
  switch (status) {
    case BackupEngineStatus::idle: return u"BackupEngineStatus.idle"_s;
    case BackupEngineStatus::backingUp: return u"BackupEngineStatus.backingUp"_s;
    case BackupEngineStatus::paused: return u"BackupEngineStatus.paused"_s;
    case BackupEngineStatus::handoverNeeded: return u"BackupEngineStatus.handoverNeeded"_s;
  }
  return {};
}

QString toString(BackupPauseReason reason) {
  switch (reason) {
    case BackupPauseReason::signedOut: return u"BackupPauseReason.signedOut"_s;
    case BackupPauseReason::unverified: return u"BackupPauseReason.unverified"_s;
    case BackupPauseReason::offline: return u"BackupPauseReason.offline"_s;
    case BackupPauseReason::onAir: return u"BackupPauseReason.onAir"_s;
    case BackupPauseReason::overLimit: return u"BackupPauseReason.overLimit"_s;
  }
  return {};
}

QString toString(BackupSkipReason reason) {
  switch (reason) {
    case BackupSkipReason::missingFile: return u"BackupSkipReason.missingFile"_s;
    case BackupSkipReason::overLimit: return u"BackupSkipReason.overLimit"_s;
    case BackupSkipReason::rejected: return u"BackupSkipReason.rejected"_s;
  }
  return {};
}

// The organization, the three lastSynced members and handoverNeeded are written each time, with
// null for an unset lastSynced value. The others appear only when they differ from their default,
// which tryFromJson() restores for a missing key.
Json BackupLibrarySync::toJson() const {
  Json out = Json::object();
  out["organizationId"] = organizationId.toStdString();
  out["lastSyncedSnapshotId"] = textOrNull(lastSyncedSnapshotId);
  out["lastSyncedTextSha256"] = textOrNull(lastSyncedTextSha256);
  out["lastSyncedAtEpochMs"] = lastSyncedAtEpochMs ? Json(*lastSyncedAtEpochMs) : Json(nullptr);
  if (dirtySinceEpochMs) out["dirtySinceEpochMs"] = *dirtySinceEpochMs;
  out["handoverNeeded"] = handoverNeeded;
  if (!mediaComplete) out["mediaComplete"] = false;
  if (lastKnownHeadId) out["lastKnownHeadId"] = lastKnownHeadId->toStdString();
  if (pendingCommitTextSha256) out["pendingCommitTextSha256"] = pendingCommitTextSha256->toStdString();
  if (pendingCommitParentId) out["pendingCommitParentId"] = pendingCommitParentId->toStdString();
  return out;
}

std::optional<BackupLibrarySync> BackupLibrarySync::tryFromJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  const std::optional<QString> organization = textMember(json, "organizationId");
  if (!organization || organization->isEmpty()) return std::nullopt;
  BackupLibrarySync r;
  r.organizationId = *organization;
  r.lastSyncedSnapshotId = textMember(json, "lastSyncedSnapshotId");
  r.lastSyncedTextSha256 = textMember(json, "lastSyncedTextSha256");
  r.lastKnownHeadId = textMember(json, "lastKnownHeadId");
  r.pendingCommitTextSha256 = textMember(json, "pendingCommitTextSha256");
  r.pendingCommitParentId = textMember(json, "pendingCommitParentId");
  r.lastSyncedAtEpochMs = wholeNumberMember(json, "lastSyncedAtEpochMs");
  r.dirtySinceEpochMs = wholeNumberMember(json, "dirtySinceEpochMs");
  const auto handover = json.find("handoverNeeded");
  // Only a real boolean true counts; a number or a string reads as false.
  r.handoverNeeded = handover != json.end() && handover->is_boolean() && handover->get<bool>();
  const auto complete = json.find("mediaComplete");
  // The default is the other way round here: only an explicit false means incomplete. A record
  // without the key, or with 0 in it, reads as complete.
  r.mediaComplete = !(complete != json.end() && complete->is_boolean() && !complete->get<bool>());
  return r;
}

// A library without a record may not be deleted. For one that is not the current target the record
// alone decides; for the target the live state must agree as well, because skipped files in
// notBackedUp and the engine status are not part of the test on the record.
bool BackupEngineState::deletionAllowed(const QString& id) const {
  const auto it = libraries.constFind(id);
  if (it == libraries.cend() || !it->deletable()) return false;
  if (workspaceId != id) return true;
  return !dirty && notBackedUp.empty() && status != BackupEngineStatus::handoverNeeded;
}

QString BackupSyncStore::encode(const QMap<QString, BackupLibrarySync>& records) {
  // QMap iterates in ascending key order (plain UTF-16 text order).
  Json object = Json::object();
  for (auto it = records.cbegin(); it != records.cend(); ++it) object[it.key().toStdString()] = it.value().toJson();
  // With the replace handler, invalid UTF-8 becomes a replacement character; the default handler
  // would throw and the save would fail.
  return QString::fromStdString(object.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QMap<QString, BackupLibrarySync> BackupSyncStore::decode(const std::optional<QString>& text) {
  // Every write saves all the records back: text that is not a JSON object is refused rather
  // than dropped; within it, a record without its organization is no record.
  QMap<QString, BackupLibrarySync> out;
  const std::optional<StoredJson> json =
      requireStoredJson(QString::fromLatin1(kBackupLibrariesKey), text, StoredJson::value_t::object);
  if (!json) return out;
  // An entry that does not parse is left out of the map, so the next write() stores the settings
  // value without it.
  for (auto it = json->begin(); it != json->end(); ++it)
    if (std::optional<BackupLibrarySync> record = BackupLibrarySync::tryFromJson(it.value()))
      out.insert(QString::fromStdString(it.key()), *record);
  return out;
}

QCoro::Task<QMap<QString, BackupLibrarySync>> BackupSyncStore::readAll() {
  const QString key = QString::fromLatin1(kBackupLibrariesKey);
  const std::optional<QString> text = co_await db_->getRawAppSetting(key);
  co_return decode(text);
}

QCoro::Task<std::optional<BackupLibrarySync>> BackupSyncStore::read(QString workspaceId) {
  const QMap<QString, BackupLibrarySync> all = co_await readAll();
  if (const auto it = all.constFind(workspaceId); it != all.cend()) co_return *it;
  co_return std::nullopt;
}

// Reads all records, changes one and saves all, with suspensions in between. If writes for A and B
// overlapped, both could read the old map and the later save would undo the earlier one, so
// callers must queue them.
QCoro::Task<> BackupSyncStore::write(QString workspaceId, std::optional<BackupLibrarySync> record) {
  QMap<QString, BackupLibrarySync> all = co_await readAll();
  if (record)
    all.insert(workspaceId, *record);
  else
    all.remove(workspaceId);
  const QString key = QString::fromLatin1(kBackupLibrariesKey);
  co_await db_->setRawAppSetting(key, encode(all));
}

QCoro::Task<QString> BackupSyncStore::deviceId() {
  auto& running = deviceIdsBeingMade();
  // A lookup without an entry yields an invalid task, which means that no creation is running.
  SharedTask<QString> making = running.value(db_.get());
  if (!making.isValid()) {
    making = SharedTask<QString>::start(readOrMakeDeviceId(db_));
    // The task may finish inside start(), and its own removal from the table has then already
    // happened. Inserting it afterwards would leave an entry that nothing removes.
    if (!making.isDone()) running.insert(db_.get(), making);
  }
  co_return co_await making.wait();
}

QString backupDeviceName(const QString& hostName) {
  QString name = hostName.trimmed();
  // The suffix is matched without regard to case and has 6 characters: "Studio.LOCAL" gives
  // "Studio", and a bare ".local" becomes empty and falls back to the general name.
  if (name.toLower().endsWith(u".local"_s)) name.chop(6);
  return name.isEmpty() ? u"This computer"_s : name;
}

QString currentHostName() { return QSysInfo::machineHostName(); }

const Provider<QString> backupHostnameProvider([](Ref&) { return currentHostName(); }, {.name = "backupHostname"});

const Provider<BackupClock> backupClockProvider(
    [](Ref& ref) { return BackupClock{ref.watch(clockProvider), ref.watch(timerSourceProvider)}; }, {.name = "backupClock"});

}  // namespace tivro
