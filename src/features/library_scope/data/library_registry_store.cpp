/*
 * Keeps the library list, the active id and a pending switch as three raw settings, the list and
 * the switch as JSON text. read() parses the list and marks one it can't parse as not writable;
 * list() puts the computer library in front, and the calls that change the registry start from its
 * result. A switch is stored as a request and carried out later by applyPendingSwitch(), which
 * resolves it, adds a record if one is needed and then sets the active id. Each change is a
 * separate read and write, so overlapping calls could lose one another's changes.
 */
#include "features/library_scope/data/library_registry_store.h"

#include "platform/log/log.h"

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;

QString trimmedOrEmpty(const std::optional<QString>& value) { return value ? value->trimmed() : QString(); }

}  // namespace

LibraryRegistryStore::LibraryRegistryStore(std::shared_ptr<AppSettingsStore> settings,
                                           std::shared_ptr<const Clock> clock)
    : settings_(std::move(settings)), clock_(std::move(clock)) {}

// The time stamp is taken at each call, so two results differ until list() has stored one of them.
LibraryRecord LibraryRegistryStore::computerRecord() const {
  return {kComputerWorkspaceId, LibraryKind::computer, std::nullopt, kComputerLibraryLabel, clock_->nowMs()};
}

QCoro::Task<LibraryRegistryStore::ReadRecords> LibraryRegistryStore::read() const {
  const std::optional<QString> stored = co_await settings_->getRawAppSetting(kLibrariesRegistryKey);
  ReadRecords result;
  // No value or an empty one counts as a new registry: no records, but writable, so list() may
  // store the computer record.
  if (!stored || stored->isEmpty()) co_return result;
  const StoredRead<StoredJson> json = parseStoredJson(kLibrariesRegistryKey, stored);
  if (!json.hasValue() || !json.value().is_array()) {
    const QString reason = json.hasValue() ? QStringLiteral("not a list") : json.reason();
    logWarning(u"libraries.registryUnreadable", {{QStringLiteral("reason"), reason}});
    result.writable = false;
    result.problem = reason;
    co_return result;
  }
  // The first record with an id wins. Later duplicates and entries tryFromJson() turns down are
  // left out here, and so disappear from the stored list at the next write.
  QSet<QString> seen;
  for (const Json& item : json.value()) {
    auto record = LibraryRecord::tryFromJson(item);
    if (!record || seen.contains(record->workspaceId)) continue;
    seen.insert(record->workspaceId);
    result.records << *record;
  }
  co_return result;
}

QCoro::Task<> LibraryRegistryStore::write(QList<LibraryRecord> records) const {
  Json array = Json::array();
  for (const LibraryRecord& r : records) array.push_back(r.toJson());
  // Without the replace handler dump() throws on text that is not valid UTF-8; with it the bad
  // bytes become replacement characters and the list is still written.
  const QString text = QString::fromStdString(array.dump(-1, ' ', false, Json::error_handler_t::replace));
  // A registry that couldn't be read is kept aside: the libraries it names are still on disk.
  co_await replaceSetting(*settings_, kLibrariesRegistryKey, text, isStoredJsonArray);
}

QCoro::Task<QList<LibraryRecord>> LibraryRegistryStore::list() const {
  ReadRecords read = co_await this->read();
  QList<LibraryRecord>& records = read.records;
  qsizetype computer = -1;
  for (qsizetype i = 0; i < records.size(); ++i) {
    if (records[i].workspaceId == kComputerWorkspaceId) {
      computer = i;
      break;
    }
  }
  // A missing computer record is added and stored, while one found further down is moved only in
  // the returned copy. An unreadable list arrives here empty, so it gets the computer record too,
  // but listing alone must not write over the stored text.
  if (computer < 0) {
    records.prepend(computerRecord());
    if (read.writable) co_await write(records);
  } else if (computer > 0) {
    records.move(computer, 0);
  }
  if (!read.writable) {
    // The library that was open stays listed, under its id: its label was in the list.
    const QString active = trimmedOrEmpty(co_await settings_->getRawAppSetting(kLibrariesActiveKey));
    // With "church.grace" active, the result is the computer record followed by a church record
    // whose id and label are both "church.grace".
    if (!active.isEmpty() && active != kComputerWorkspaceId)
      records << LibraryRecord{active, LibraryKind::church, std::nullopt, active, 0};
  }
  co_return records;
}

QCoro::Task<QString> LibraryRegistryStore::unreadableProblem() const {
  const ReadRecords read = co_await this->read();
  co_return read.problem;
}

QCoro::Task<QString> LibraryRegistryStore::activeWorkspaceId() const {
  const std::optional<QString> raw = co_await settings_->getRawAppSetting(kLibrariesActiveKey);
  const QString stored = trimmedOrEmpty(raw);
  if (stored.isEmpty()) co_return kComputerWorkspaceId;
  // Going through list() may store the computer record as a side effect. An active id without a
  // record falls back to the computer library, and the setting itself is left as it is.
  const QList<LibraryRecord> records = co_await list();
  for (const LibraryRecord& r : records)
    if (r.workspaceId == stored) co_return stored;
  co_return kComputerWorkspaceId;
}

// An id that is not listed is ignored without an error, so a new library's record has to be stored
// before this is called.
QCoro::Task<> LibraryRegistryStore::setActive(QString workspaceId) const {
  const QList<LibraryRecord> records = co_await list();
  for (const LibraryRecord& r : records) {
    if (r.workspaceId == workspaceId) {
      co_await settings_->setRawAppSetting(kLibrariesActiveKey, workspaceId);
      co_return;
    }
  }
}

QCoro::Task<> LibraryRegistryStore::upsert(LibraryRecord record) const {
  QList<LibraryRecord> records = co_await list();
  bool replaced = false;
  // A known id is replaced in place, which keeps the order of the list; a new one goes to the end.
  for (LibraryRecord& r : records) {
    if (r.workspaceId == record.workspaceId) {
      r = record;
      replaced = true;
      break;
    }
  }
  if (!replaced) records << record;
  co_await write(records);
}

QCoro::Task<> LibraryRegistryStore::remove(QString workspaceId) const {
  if (workspaceId == kComputerWorkspaceId) co_return;
  const std::optional<QString> active = co_await settings_->getRawAppSetting(kLibrariesActiveKey);
  QList<LibraryRecord> records = co_await list();
  records.removeIf([&](const LibraryRecord& r) { return r.workspaceId == workspaceId; });
  co_await write(records);
  // The list is written before the active id is reset. If this last write fails, the setting names
  // a library without a record, which activeWorkspaceId() already answers with the computer
  // library.
  if (active && active->trimmed() == workspaceId)
    co_await settings_->setRawAppSetting(kLibrariesActiveKey, kComputerWorkspaceId);
}

namespace {
// The switch the stored text asks for, if any.
std::optional<LibrarySwitch> pendingSwitchIn(const std::optional<QString>& stored) {
  // Text that can't be parsed is logged and treated as no request, so a damaged setting doesn't
  // raise an error for the caller.
  if (!stored || stored->isEmpty()) return std::nullopt;
  const StoredRead<StoredJson> json = parseStoredJson(kLibrariesPendingKey, stored);
  if (!json.hasValue()) {
    logWarning(u"libraries.pendingUnreadable", {{QStringLiteral("reason"), json.reason()}});
    return std::nullopt;
  }
  return LibrarySwitch::tryFromJson(json.value());
}
}  // namespace

QCoro::Task<std::optional<LibrarySwitch>> LibraryRegistryStore::pendingSwitch() const {
  const std::optional<QString> stored = co_await settings_->getRawAppSetting(kLibrariesPendingKey);
  co_return pendingSwitchIn(stored);
}

QCoro::Task<> LibraryRegistryStore::setPendingSwitch(std::optional<LibrarySwitch> request) const {
  std::optional<QString> text;
  if (request) text = QString::fromStdString(request->toJson().dump());
  co_await replaceSetting(*settings_, kLibrariesPendingKey, text, isStoredJsonObject);
}

QCoro::Task<> LibraryRegistryStore::applyPendingSwitch() const {
  // With no row there is nothing to clear, and a start writes nothing here.
  const std::optional<QString> stored = co_await settings_->getRawAppSetting(kLibrariesPendingKey);
  if (!stored) co_return;
  const std::optional<LibrarySwitch> pending = pendingSwitchIn(stored);
  // Against a list that couldn't be read the switch would land in a library picked blind; it
  // stays asked for until the list reads again.
  if (pending && !(co_await this->read()).writable) co_return;
  if (pending) {
    // The exception is carried out of the handler because C++ does not allow co_await inside a
    // catch block, and clearing the request needs one.
    std::exception_ptr failure;
    try {
      const QList<LibraryRecord> records = co_await list();
      const ResolvedLibrarySwitch resolved = resolveLibrarySwitch(records, *pending, clock_->nowMs());
      // The record goes in first, since setActive() ignores an id that is not in the list.
      if (resolved.recordToAdd) co_await upsert(*resolved.recordToAdd);
      co_await setActive(resolved.workspaceId);
    } catch (...) {
      failure = std::current_exception();
    }
    // The request is cleared before the error is passed on, so a switch that fails is not tried
    // again at the next start.
    if (failure) {
      const std::optional<LibrarySwitch> none;
      co_await setPendingSwitch(none);
      std::rethrow_exception(failure);
    }
  }
  // Reached after a successful switch, and also when the stored text held no usable request; both
  // end with the request cleared.
  const std::optional<LibrarySwitch> none;
  co_await setPendingSwitch(none);
}

// An unreadable list comes back empty, just like a new registry; unreadableProblem() tells the two
// apart.
QCoro::Task<QList<LibraryRecord>> LibraryRegistryStore::storedRecords() const {
  ReadRecords read = co_await this->read();
  co_return std::move(read.records);
}

QCoro::Task<QStringList> LibraryRegistryStore::storedWorkspaceIds() const {
  const QList<LibraryRecord> records = co_await storedRecords();
  QStringList ids;
  for (const LibraryRecord& r : records) ids << r.workspaceId;
  co_return ids;
}

}  // namespace tivro
