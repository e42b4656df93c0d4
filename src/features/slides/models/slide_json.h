#pragma once
// Reading and writing rules shared by every slide model type's JSON form.
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace tivro {

// Raised by the fromJson readers when a key holds a JSON value of the wrong type. Nothing is
// repaired: callers that must not fail catch it and go on without the value.
class SlideFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace slide_json {

using Json = nlohmann::ordered_json;

// Throws unless `value` is an object; `what` names the value in the message.
void requireObject(const Json& value, const char* what);

// The member under `key`, or nullptr when it is missing or null.
const Json* present(const Json& object, const char* key);

// Readers: missing or null gives the default; any other JSON type than the one read raises.
std::optional<QString> optionalString(const Json& object, const char* key);
QString string(const Json& object, const char* key, const QString& fallback);
double number(const Json& object, const char* key, double fallback);
// Accepts reals too and keeps their integer part.
qint64 integer(const Json& object, const char* key, qint64 fallback);
// A real's integer part, saturated to the 64-bit range; NaN gives 0.
qint64 integerPart(double value);

// Booleans never fail. Strict: only the literal true is true. Lenient: only the literal false is
// false.
bool strictBool(const Json& object, const char* key);
bool lenientBool(const Json& object, const char* key);

// The text of any JSON value, for keys read tolerantly: a string as itself, anything else as its
// JSON text; none when missing.
std::optional<QString> anyText(const Json& object, const char* key);

inline Json text(const QString& value) { return value.toStdString(); }
inline Json optionalText(const std::optional<QString>& value) {
  return value ? Json(value->toStdString()) : Json(nullptr);
}

}  // namespace slide_json
}  // namespace tivro
