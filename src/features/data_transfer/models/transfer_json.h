#pragma once
// Reading rules the transfer files share on top of the slide model's: nested objects and arrays
// of objects, optional numbers, and parsing with a nesting limit.
#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <vector>

#include "features/slides/models/slide_json.h"

namespace tivro::transfer_json {

using Json = nlohmann::ordered_json;

// Deeper nesting than this is refused before anything is built from it.
inline constexpr int kMaxJsonDepth = 512;

// Text that is not JSON (with the parser's words), or a number no double holds.
class UnreadableJsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JsonTooDeepError : public UnreadableJsonError {
 public:
  JsonTooDeepError() : UnreadableJsonError("The JSON text is nested too deeply.") {}
};

class InvalidUtf8Error : public std::runtime_error {
 public:
  InvalidUtf8Error() : std::runtime_error("The text is not valid UTF-8.") {}
};

inline Json text(const QString& value) { return value.toStdString(); }
inline Json optionalNumber(const std::optional<qint64>& value) { return value ? Json(*value) : Json(nullptr); }

// None when missing or null; otherwise read as slide_json::integer reads.
std::optional<qint64> optionalInteger(const Json& object, const char* key);
// The member object, nullptr when missing or null; any other value is a type error.
const Json* object(const Json& object, const char* key);
// The objects of the member array, empty when missing or null; a non-array or an element that is
// not an object is a type error.
std::vector<const Json*> objectsIn(const Json& object, const char* key);

// Throws InvalidUtf8Error unless the bytes are valid UTF-8.
void requireUtf8(const QByteArray& bytes);
// Parses any JSON value; throws UnreadableJsonError for text that is not JSON and
// JsonTooDeepError past the nesting limit.
Json parse(const QByteArray& bytes);
// The object the bytes hold; none for text that is not JSON, too deep, or not an object.
std::optional<Json> parseObject(const QByteArray& bytes);

}  // namespace tivro::transfer_json
