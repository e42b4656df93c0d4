#include "platform/state/stored_read.h"

namespace tivro {

StoredRead<StoredJson> parseStoredJson(const QString& key, const std::optional<QString>& text) {
  if (!text) return StoredRead<StoredJson>::absent(key);
  try {
    return StoredRead<StoredJson>::of(key, StoredJson::parse(text->toStdString()));
  } catch (const StoredJson::parse_error& e) {
    return StoredRead<StoredJson>::unreadable(key, *text, QString::fromUtf8(e.what()));
  }
}

}  // namespace tivro
