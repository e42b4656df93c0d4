#include "features/backup/data/backup_document.h"

#include "platform/log/log.h"
#include "state/settings/app_settings_store.h"

#include <QSet>
#include <mutex>

namespace tivro {

std::optional<StoredJson> readBackupDocument(const QString& key, const std::optional<QString>& text, StoredJson::value_t kind) {
  if (!text || text->trimmed().isEmpty()) return std::nullopt;
  const StoredRead<StoredJson> json = parseStoredJson(key, text);
  if (json.hasValue() && json.value().type() == kind) return json.value();
  // Said once per row and text: the backup reads some of these on every pass.
  static std::mutex guard;
  static QSet<size_t> told;
  const size_t seen = qHash(key + u'\n' + *text);
  {
    const std::lock_guard<std::mutex> lock(guard);
    if (told.contains(seen)) return std::nullopt;
    told.insert(seen);
  }
  logWarning(u"backup.documentUnreadable",
             {{QStringLiteral("key"), key},
              {QStringLiteral("reason"), json.hasValue() ? QStringLiteral("another kind of JSON") : json.reason()}});
  return std::nullopt;
}

QCoro::Task<> writeBackupDocument(AppSettingsStore& store, QString key, std::optional<StoredJson> document,
                                  StoredJson::value_t kind) {
  std::optional<QString> text;
  if (document && !document->empty()) text = QString::fromStdString(document->dump());
  co_await replaceSetting(store, std::move(key), std::move(text),
                          kind == StoredJson::value_t::array ? isStoredJsonArray : isStoredJsonObject);
}

}  // namespace tivro
