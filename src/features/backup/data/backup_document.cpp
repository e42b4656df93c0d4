/*
 * Converts between a settings row's text and a JSON document of one required kind, leaving parsing
 * and replacing to the settings helpers.
 */
#include "features/backup/data/backup_document.h"

#include "state/settings/app_settings_store.h"

namespace tivro {

std::optional<StoredJson> readBackupDocument(const QString& key, const std::optional<QString>& text, StoredJson::value_t kind) {
  if (!text || text->trimmed().isEmpty()) return std::nullopt;
  const StoredRead<StoredJson> json = parseStoredJson(key, text);
  // The kind must match exactly: "[]" read as an object gives nothing.
  if (json.hasValue() && json.value().type() == kind) return json.value();
  logUnreadableOnce(u"backup.documentUnreadable", key,
                    json.hasValue() ? QStringLiteral("another kind of JSON") : json.reason());
  return std::nullopt;
}

QCoro::Task<> writeBackupDocument(AppSettingsStore& store, QString key, std::optional<StoredJson> document,
                                  StoredJson::value_t kind) {
  std::optional<QString> text;
  // Null, [] and {} all count as empty and leave text unset.
  if (document && !document->empty()) text = QString::fromStdString(document->dump());
  // The check follows kind; anything but array is checked as an object.
  co_await replaceSetting(store, std::move(key), std::move(text),
                          kind == StoredJson::value_t::array ? isStoredJsonArray : isStoredJsonObject);
}

}  // namespace tivro
