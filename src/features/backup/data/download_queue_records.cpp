/*
 * Converts the download queue between entries and the JSON array kept in the app settings, and
 * implements the cancel signal with its listeners. Reading is tolerant: entries that cannot be
 * understood are dropped and the rest keep their order. The store's read() and write() use the
 * same settings key and the same entry format. In BackupCancel, listeners wait until cancel() runs
 * them, or run at once when it has already happened.
 */
#include "features/backup/data/download_queue_records.h"

#include <cmath>

#include "features/backup/data/backup_document.h"
#include "shared/database/tivro_database.h"

namespace tivro {
namespace {
using Json = nlohmann::ordered_json;

Json queueJson(const std::vector<DownloadEntry>& entries) {
  Json list = Json::array();
  for (const DownloadEntry& e : entries) list.push_back(e.toJson());
  return list;
}

// Expects a JSON number; tryFromJson() tests that first, because get<double>() throws for other
// types.
qint64 truncatedNumber(const Json& value) {
  if (value.is_number_integer()) return value.get<qint64>();
  const double d = std::trunc(value.get<double>());
  if (!std::isfinite(d)) return 0;
  return qint64(std::clamp(d, -9.2e18, 9.2e18));
}

const Json* entryMember(const Json& json, const char* key) {
  const auto it = json.find(key);
  return it == json.end() ? nullptr : &*it;
}

// A wrong type looks the same as an absent member, so it drops the entry for a required text but
// merely leaves `src` unset.
std::optional<QString> entryText(const Json& json, const char* key) {
  const Json* v = entryMember(json, key);
  if (!v || !v->is_string()) return std::nullopt;
  return QString::fromStdString(v->get<std::string>());
}
}  // namespace

QString downloadKindName(DownloadKind kind) {
  return kind == DownloadKind::media ? QStringLiteral("media") : QStringLiteral("thumbnail");
}

std::optional<DownloadKind> downloadKindFromName(const QString& name) {
  if (name == u"media") return DownloadKind::media;
  if (name == u"thumbnail") return DownloadKind::thumbnail;
  return std::nullopt;
}

// Workspace, kind and key make up the identity; hash, size and path do not, so entries differing
// only in those share an id.
QString DownloadEntry::id() const { return ws + u'|' + downloadKindName(kind) + u'|' + key; }

Json DownloadEntry::toJson() const {
  Json out = Json::object();
  out["ws"] = ws.toStdString();
  out["key"] = key.toStdString();
  out["kind"] = downloadKindName(kind).toStdString();
  out["sha"] = sha.toStdString();
  out["size"] = size;
  out["path"] = path.toStdString();
  out["at"] = at;
  // Left out when unset, so that reading it back gives none again and not an empty text.
  if (src) out["src"] = src->toStdString();
  return out;
}

std::optional<DownloadEntry> DownloadEntry::tryFromJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  const auto ws = entryText(json, "ws"), key = entryText(json, "key"), sha = entryText(json, "sha"), path = entryText(json, "path");
  const auto kindName = entryText(json, "kind");
  const Json* size = entryMember(json, "size");
  if (!ws || !key || !sha || !path || !kindName || !size || !size->is_number()) return std::nullopt;
  const auto kind = downloadKindFromName(*kindName);
  if (!kind) return std::nullopt;
  DownloadEntry e;
  e.ws = *ws;
  e.key = *key;
  e.kind = *kind;
  e.sha = *sha;
  e.size = truncatedNumber(*size);
  e.path = *path;
  // Unlike `size`, a missing or unusable time does not cost the entry; it keeps its default.
  if (const Json* at = entryMember(json, "at"); at && at->is_number()) e.at = truncatedNumber(*at);
  e.src = entryText(json, "src");
  return e;
}

std::vector<DownloadEntry> decodeDownloadQueue(const std::optional<QString>& text) {
  const std::optional<StoredJson> parsed = readBackupDocument(QString::fromLatin1(kDownloadQueueKey), text, Json::value_t::array);
  if (!parsed) return {};
  std::vector<DownloadEntry> out;
  for (const Json& item : *parsed)
    if (auto entry = DownloadEntry::tryFromJson(item)) out.push_back(std::move(*entry));
  return out;
}

QString encodeDownloadQueue(const std::vector<DownloadEntry>& entries) { return QString::fromStdString(queueJson(entries).dump()); }

QCoro::Task<std::vector<DownloadEntry>> DownloadQueueStore::read() {
  const std::optional<QString> raw = co_await db_->getRawAppSetting(QString::fromLatin1(kDownloadQueueKey));
  co_return decodeDownloadQueue(raw);
}

QCoro::Task<> DownloadQueueStore::write(std::vector<DownloadEntry> entries) {
  co_await writeBackupDocument(*db_, QString::fromLatin1(kDownloadQueueKey), queueJson(entries), Json::value_t::array);
}

std::function<void()> BackupCancel::listen(Listener listener) {
  // A late listener is called inside listen() itself, before the caller has the returned function,
  // which then has nothing to remove.
  if (cancelled_) {
    listener();
    return [] {};
  }
  const int id = nextId_++;
  listeners_.emplace_back(id, std::move(listener));
  // The returned function may outlive this object. It holds `alive_` weakly and returns before
  // touching `this` once that has expired.
  return [this, id, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.expired()) return;
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
  };
}

void BackupCancel::cancel() {
  if (cancelled_) return;
  // Set before the listeners run, so a listener that calls cancel() again returns at once and one
  // that calls listen() is answered immediately.
  cancelled_ = true;
  // The list is moved out first, so a listener may call a remove function without disturbing this
  // loop. One removed that way during the loop is still called.
  const auto listeners = std::exchange(listeners_, {});
  for (const auto& [id, listener] : listeners) listener();
}

}  // namespace tivro
