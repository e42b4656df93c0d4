#include "platform/state/stored_read.h"

namespace tivro {

StoredRead<StoredJson> parseStoredJson(const QString& key, const std::optional<QString>& text) {
  if (!text) return StoredRead<StoredJson>::absent(key);
  try {
    return StoredRead<StoredJson>::of(key, StoredJson::parse(text->toStdString()));
  } catch (const StoredJson::exception& e) {  // parse_error, and out_of_range for a number too large
    return StoredRead<StoredJson>::unreadable(key, *text, QString::fromUtf8(e.what()));
  }
}

std::optional<StoredJson> requireStoredJson(const QString& key, const std::optional<QString>& text,
                                            StoredJson::value_t kind) {
  if (!text || text->trimmed().isEmpty()) return std::nullopt;
  const StoredRead<StoredJson> json = parseStoredJson(key, text);
  StoredJson value = json.require();
  if (value.type() != kind)
    throw StoredReadError(key, kind == StoredJson::value_t::array ? QStringLiteral("not a list") : QStringLiteral("not a JSON object"));
  return value;
}

}  // namespace tivro
