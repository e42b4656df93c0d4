/*
 * Adds typed lookups and guarded parsing on top of slide_json. The lookups start from
 * slide_json::present, which treats missing and null alike, and report other types through
 * wrongType. They return pointers into the given JSON, so it must outlive them.
 */
#include "features/data_transfer/models/transfer_json.h"

#include <QStringDecoder>

#include "platform/async/outside_read.h"

namespace tivro::transfer_json {

namespace {

// For {"slides": 5} the text is: JSON: "slides" must be an array, not number.
[[noreturn]] void wrongType(const char* key, const char* expected, const Json& value) {
  throw SlideFormatError(std::string("JSON: \"") + key + "\" must be " + expected + ", not " + value.type_name());
}

}  // namespace

std::optional<qint64> optionalInteger(const Json& json, const char* key) {
  // Tested first so that a missing value stays unset and does not become the 0 passed below.
  if (!slide_json::present(json, key)) return std::nullopt;
  return slide_json::integer(json, key, 0);
}

const Json* object(const Json& json, const char* key) {
  const Json* value = slide_json::present(json, key);
  if (value && !value->is_object()) wrongType(key, "an object", *value);
  return value;
}

std::vector<const Json*> objectsIn(const Json& json, const char* key) {
  std::vector<const Json*> out;
  const Json* value = slide_json::present(json, key);
  if (!value) return out;
  if (!value->is_array()) wrongType(key, "an array", *value);
  out.reserve(value->size());
  for (const Json& item : *value) {
    // A null element fails too, although a null member counts as an empty list.
    if (!item.is_object()) wrongType(key, "an array of objects", item);
    out.push_back(&item);
  }
  return out;
}

void requireUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // Storing a QString runs the conversion; hasError means something only afterwards. Stateless
  // makes a sequence cut off at the end an error.
  const QString decoded = decoder.decode(bytes);
  if (decoder.hasError()) throw InvalidUtf8Error();
}

Json parse(const QByteArray& bytes) {
  const Json::parser_callback_t limit = [](int depth, Json::parse_event_t, Json&) {
    // The outermost value has depth 0; depth 512 passes and 513 throws, which stops the parser at
    // once.
    if (depth > kMaxJsonDepth) throw JsonTooDeepError();
    return true;
  };
  return readOutside<UnreadableJsonError>([&] { return Json::parse(bytes.constBegin(), bytes.constEnd(), limit); },
                                          [](const QString& why) { return UnreadableJsonError(why.toStdString()); });
}

std::optional<Json> parseObject(const QByteArray& bytes) {
  try {
    Json json = parse(bytes);
    // A non-object falls through to the same empty result as the caught errors, which include
    // JsonTooDeepError as a subclass.
    if (json.is_object()) return json;
  } catch (const UnreadableJsonError&) {
  }
  return std::nullopt;
}

}  // namespace tivro::transfer_json
