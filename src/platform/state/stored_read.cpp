/*
 * Parses stored text into JSON: parseStoredJson reports bad text inside its result, while
 * requireStoredJson builds on it, throws instead and also checks the kind.
 */
#include "platform/state/stored_read.h"

#include "platform/async/outside_read.h"

namespace tivro {

StoredRead<StoredJson> parseStoredJson(const QString& key, const std::optional<QString>& text) {
  if (!text) return StoredRead<StoredJson>::absent(key);
  try {
    return StoredRead<StoredJson>::of(
        key, readOutside<StoredReadError>([&] { return StoredJson::parse(text->toStdString()); },
                                          [&](const QString& why) { return StoredReadError(key, why); }));
  } catch (const StoredReadError& e) {
    return StoredRead<StoredJson>::unreadable(key, *text, e.reason());
  }
}

std::optional<StoredJson> requireStoredJson(const QString& key, const std::optional<QString>& text,
                                            StoredJson::value_t kind) {
  // Blank text has to stop here, since parseStoredJson counts only a missing text as absent and
  // would give "  " back as unreadable.
  if (!text || text->trimmed().isEmpty()) return std::nullopt;
  const StoredRead<StoredJson> json = parseStoredJson(key, text);
  StoredJson value = json.require();
  // Valid JSON can still fail here: a stored "null", or "[]" when kind is object, throws.
  if (value.type() != kind)
    throw StoredReadError(key, kind == StoredJson::value_t::array ? QStringLiteral("not a list") : QStringLiteral("not a JSON object"));
  return value;
}

}  // namespace tivro
