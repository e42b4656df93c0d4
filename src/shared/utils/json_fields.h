#pragma once
// Readers for members of stored JSON objects. A missing or null member gives the fallback; a
// member of the wrong kind throws JsonFieldError, which a value's fromJson turns into "cannot
// be read" (the caller then keeps its default).
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

namespace tivro::jsonfields {

using Json = nlohmann::ordered_json;

struct JsonFieldError : std::runtime_error {
  explicit JsonFieldError(const std::string& key) : std::runtime_error("unreadable member " + key) {}
};

inline const Json* member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

inline bool boolOr(const Json& object, const char* key, bool fallback) {
  const Json* v = member(object, key);
  if (!v) return fallback;
  if (!v->is_boolean()) throw JsonFieldError(key);
  return v->get<bool>();
}

// Whole numbers; a fractional number is truncated toward zero.
inline qint64 intOr(const Json& object, const char* key, qint64 fallback) {
  const Json* v = member(object, key);
  if (!v) return fallback;
  if (v->is_number_integer()) return v->get<qint64>();
  if (v->is_number_float()) {
    const double d = v->get<double>();
    if (!std::isfinite(d)) throw JsonFieldError(key);
    return qint64(std::trunc(d));
  }
  throw JsonFieldError(key);
}

inline std::optional<QString> optionalString(const Json& object, const char* key) {
  const Json* v = member(object, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) throw JsonFieldError(key);
  return QString::fromStdString(v->get<std::string>());
}

inline QString stringOr(const Json& object, const char* key, const QString& fallback) {
  return optionalString(object, key).value_or(fallback);
}

// The string, trimmed; empty when the member is absent.
inline QString trimmedString(const Json& object, const char* key) { return stringOr(object, key, QString()).trimmed(); }

// An array member, or an empty array when missing.
inline Json arrayOr(const Json& object, const char* key) {
  const Json* v = member(object, key);
  if (!v) return Json::array();
  if (!v->is_array()) throw JsonFieldError(key);
  return *v;
}

// The string elements of an array member, other elements skipped.
inline QStringList stringsOf(const Json& object, const char* key) {
  QStringList out;
  for (const Json& e : arrayOr(object, key))
    if (e.is_string()) out << QString::fromStdString(e.get<std::string>());
  return out;
}

inline Json stringArray(const QStringList& values) {
  Json array = Json::array();
  for (const QString& v : values) array.push_back(v.toStdString());
  return array;
}

inline Json optionalText(const std::optional<QString>& value) {
  return value ? Json(value->toStdString()) : Json(nullptr);
}

// Any member as text: a string as it is, anything else in its JSON form.
inline QString jsonText(const Json& value) {
  return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}

// A missing or null member gives none, any other non-number throws JsonFieldError. Not-a-number
// reads as none.
inline std::optional<double> optionalNumber(const Json& object, const char* key) {
  const Json* v = member(object, key);
  if (!v) return std::nullopt;
  if (!v->is_number()) throw JsonFieldError(key);
  const double d = v->get<double>();
  if (std::isnan(d)) return std::nullopt;
  return d;
}

// The same, truncated toward zero to a whole number (kept inside the 64-bit range).
inline std::optional<qint64> optionalWholeNumber(const Json& object, const char* key) {
  const Json* v = member(object, key);
  if (v && v->is_number_integer()) return v->get<qint64>();
  const std::optional<double> d = optionalNumber(object, key);
  if (!d) return std::nullopt;
  constexpr double kLimit = 9.2e18;
  return qint64(std::trunc(std::clamp(*d, -kLimit, kLimit)));
}

// Runs a reader that throws on a malformed member; none when it threw.
template <class T, class Read>
std::optional<T> readOrNone(Read read) {
  try {
    return read();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace tivro::jsonfields
