/*
 * Reads typed members out of a parsed JSON object and decides what missing, null and mistyped
 * values become. The string and number readers look keys up through present(), so missing and null
 * both end in the default, and another type ends in wrongType(), which throws. The boolean readers
 * and anyText() call find() themselves, because null means something else to them.
 */
#include "features/slides/models/slide_json.h"

#include <cmath>
#include <limits>

namespace tivro::slide_json {
namespace {

[[noreturn]] void wrongType(const char* key, const char* expected, const Json& value) {
  throw SlideFormatError(std::string("slide JSON: \"") + key + "\" must be " + expected + ", not " +
                         value.type_name());
}

}  // namespace

qint64 integerPart(double value) {
  if (std::isnan(value)) return 0;
  // Casting an out-of-range double to an integer is undefined, so both ends are cut off before the
  // cast. 1e19 gives the largest qint64, while -2.7 reaches the cast and becomes -2.
  constexpr double kMax = 9.2233720368547748e18;  // first double above INT64_MAX
  if (value >= kMax) return std::numeric_limits<qint64>::max();
  if (value <= -kMax) return std::numeric_limits<qint64>::min();
  return static_cast<qint64>(value);
}

void requireObject(const Json& value, const char* what) {
  if (!value.is_object()) {
    throw SlideFormatError(std::string("slide JSON: ") + what + " must be an object, not " +
                           value.type_name());
  }
}

const Json* present(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

std::optional<QString> optionalString(const Json& object, const char* key) {
  const Json* value = present(object, key);
  if (!value) return std::nullopt;
  if (!value->is_string()) wrongType(key, "a string", *value);
  return QString::fromStdString(value->get_ref<const std::string&>());
}

QString string(const Json& object, const char* key, const QString& fallback) {
  return optionalString(object, key).value_or(fallback);
}

double number(const Json& object, const char* key, double fallback) {
  const Json* value = present(object, key);
  if (!value) return fallback;
  if (!value->is_number()) wrongType(key, "a number", *value);
  return value->get<double>();
}

qint64 integer(const Json& object, const char* key, qint64 fallback) {
  const Json* value = present(object, key);
  if (!value) return fallback;
  if (value->is_number_integer()) {
    // The parser stores non-negative integers as unsigned, and a plain get<qint64>() would wrap
    // the upper half: 9223372036854775808 would come out negative instead of saturated.
    if (value->is_number_unsigned() &&
        value->get<quint64>() > static_cast<quint64>(std::numeric_limits<qint64>::max())) {
      return std::numeric_limits<qint64>::max();
    }
    return value->get<qint64>();
  }
  if (!value->is_number()) wrongType(key, "a number", *value);
  return integerPart(value->get<double>());
}

bool strictBool(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

bool lenientBool(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() || !it->is_boolean() || it->get<bool>();
}

std::optional<QString> anyText(const Json& object, const char* key) {
  const auto it = object.find(key);
  // A null member counts as found here and gives the text "null".
  if (it == object.end()) return std::nullopt;
  if (it->is_string()) return QString::fromStdString(it->get_ref<const std::string&>());
  return QString::fromStdString(it->dump());
}

}  // namespace tivro::slide_json
