/*
 * Searches and edits the ordered map, reads a value strictly by its kind, and converts values to
 * and from JSON and to log text. A map is a plain vector of pairs, so a lookup walks it from the
 * front, and order comes from appending at the end. Conversions recurse through lists and maps.
 * JSON has fewer kinds than a value, so a trip through JSON and back can change the kind: bytes
 * return as a list of int32.
 */
#include "platform/channel/encodable_value.h"

#include <cmath>
#include <limits>

namespace tivro {

namespace {

// Lives until the program ends, so value() can hand out a reference to it when a lookup finds
// nothing.
const EncodableValue& nullEncodableValue() {
  static const EncodableValue value;
  return value;
}

template <typename T>
nlohmann::ordered_json jsonArrayOf(const std::vector<T>& items) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const T& item : items) array.push_back(item);
  return array;
}

// Floating-point items print with QString::number's default of six significant digits, so
// 1.23456789 in a float64 list shows as 1.23457; a single double gets 17 digits.
template <typename T>
QString debugListOf(const std::vector<T>& items, const char* kind) {
  QStringList parts;
  for (const T& item : items) parts << QString::number(item);
  return QStringLiteral("%1[%2]").arg(QLatin1String(kind), parts.join(QLatin1String(", ")));
}

}  // namespace

EncodableMap::EncodableMap(std::initializer_list<Entry> entries) {
  entries_.reserve(entries.size());
  for (const Entry& entry : entries) set(entry.first, entry.second);
}

// Equality includes the kind, so an int32 key 1 does not find an entry under int64 1. The pointer
// leads into the vector, so do not keep it once an entry is added or removed.
const EncodableValue* EncodableMap::find(const EncodableValue& key) const {
  for (const Entry& entry : entries_) {
    if (entry.first == key) return &entry.second;
  }
  return nullptr;
}

// Compares the text in place instead of building an EncodableValue for the key; keys of other
// kinds are passed over.
const EncodableValue* EncodableMap::find(QStringView key) const {
  for (const Entry& entry : entries_) {
    const QString* text = entry.first.asString();
    if (text && *text == key) return &entry.second;
  }
  return nullptr;
}

EncodableValue* EncodableMap::find(QStringView key) {
  // as_const picks the const overload, without which this would call itself; casting const away is
  // sound because this map is not const.
  return const_cast<EncodableValue*>(std::as_const(*this).find(key));
}

void EncodableMap::set(EncodableValue key, EncodableValue value) {
  for (Entry& entry : entries_) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::move(key), std::move(value));
}

bool EncodableMap::remove(const EncodableValue& key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first == key) {
      // Later entries move down one place and keep their order. The loop must end here, since
      // erasing invalidates its iterator.
      entries_.erase(it);
      return true;
    }
  }
  return false;
}

std::optional<bool> EncodableValue::asBool() const {
  if (const bool* v = std::get_if<bool>(this)) return *v;
  return std::nullopt;
}

std::optional<std::int32_t> EncodableValue::asInt32() const {
  if (const std::int32_t* v = std::get_if<std::int32_t>(this)) return *v;
  return std::nullopt;
}

std::optional<std::int64_t> EncodableValue::asInt64() const {
  if (const std::int64_t* v = std::get_if<std::int64_t>(this)) return *v;
  return std::nullopt;
}

std::optional<double> EncodableValue::asDouble() const {
  if (const double* v = std::get_if<double>(this)) return *v;
  return std::nullopt;
}

std::optional<std::int64_t> EncodableValue::asInteger() const {
  if (const std::int32_t* v = std::get_if<std::int32_t>(this)) return *v;
  if (const std::int64_t* v = std::get_if<std::int64_t>(this)) return *v;
  return std::nullopt;
}

std::optional<double> EncodableValue::asNumber() const {
  if (const double* v = std::get_if<double>(this)) return *v;
  // Integers beyond 2^53 may round: 9007199254740993 becomes 9007199254740992.
  if (auto integer = asInteger()) return double(*integer);
  return std::nullopt;
}

// A miss gives a null value, not a failure, so calls can be chained through nested maps without a
// check at each level. A found value is a reference into this one and must not outlive it.
const EncodableValue& EncodableValue::value(QStringView key) const {
  if (const EncodableMap* map = asMap()) {
    if (const EncodableValue* found = map->find(key)) return *found;
  }
  return nullEncodableValue();
}

EncodableValue EncodableValue::fromJson(const nlohmann::ordered_json& json) {
  using Json = nlohmann::ordered_json;
  switch (json.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      return {};
    case Json::value_t::boolean:
      return json.get<bool>();
    case Json::value_t::number_integer: {
      const auto v = json.get<std::int64_t>();
      // The range test keeps the narrowing lossless: -2147483648 becomes int32, -2147483649 stays
      // int64.
      if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
        return std::int32_t(v);
      }
      return v;
    }
    // The JSON parser gives non-negative integers this type. The limits are cast so that both
    // sides compare unsigned: 2147483647 becomes int32, 2147483648 int64, and 9223372036854775808,
    // one past the int64 maximum, a double. Doubles of that size may lose low digits.
    case Json::value_t::number_unsigned: {
      const auto v = json.get<std::uint64_t>();
      if (v <= std::uint64_t(std::numeric_limits<std::int32_t>::max())) return std::int32_t(v);
      if (v <= std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::int64_t(v);
      return double(v);
    }
    case Json::value_t::number_float:
      return json.get<double>();
    case Json::value_t::string:
      return QString::fromStdString(json.get_ref<const std::string&>());
    case Json::value_t::binary: {
      const auto& bytes = json.get_binary();
      return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }
    case Json::value_t::array: {
      EncodableList list;
      list.reserve(json.size());
      for (const Json& item : json) list.push_back(fromJson(item));
      return list;
    }
    case Json::value_t::object: {
      EncodableMap map;
      map.reserve(qsizetype(json.size()));
      for (auto it = json.begin(); it != json.end(); ++it) {
        map.set(QString::fromStdString(it.key()), fromJson(it.value()));
      }
      return map;
    }
  }
  return {};
}

nlohmann::ordered_json EncodableValue::toJson() const {
  using Json = nlohmann::ordered_json;
  // kind() is the variant's index, so these cases fit their std::get calls only while the enum and
  // the alternatives stay in the same order.
  switch (kind()) {
    case EncodableKind::null: return nullptr;
    case EncodableKind::boolean: return std::get<bool>(*this);
    case EncodableKind::int32: return std::get<std::int32_t>(*this);
    case EncodableKind::int64: return std::get<std::int64_t>(*this);
    case EncodableKind::float64: return std::get<double>(*this);
    case EncodableKind::string: return std::get<QString>(*this).toStdString();
    case EncodableKind::bytes: {
      Json array = Json::array();
      // char may be signed; without the cast, byte 0xFF could come out as -1 instead of 255.
      for (char byte : std::get<QByteArray>(*this)) array.push_back(std::uint8_t(byte));
      return array;
    }
    case EncodableKind::int32List: return jsonArrayOf(std::get<std::vector<std::int32_t>>(*this));
    case EncodableKind::int64List: return jsonArrayOf(std::get<std::vector<std::int64_t>>(*this));
    case EncodableKind::float32List: return jsonArrayOf(std::get<std::vector<float>>(*this));
    case EncodableKind::float64List: return jsonArrayOf(std::get<std::vector<double>>(*this));
    case EncodableKind::list: {
      Json array = Json::array();
      for (const EncodableValue& item : std::get<EncodableList>(*this)) array.push_back(item.toJson());
      return array;
    }
    case EncodableKind::map: {
      Json object = Json::object();
      for (const auto& [key, item] : std::get<EncodableMap>(*this)) {
        // An int32 key 1 gets the same member name as the string key "1". When two names agree,
        // the later value replaces the earlier one in its place.
        const std::string name = key.isString() ? key.asString()->toStdString() : key.toJson().dump();
        object[name] = item.toJson();
      }
      return object;
    }
  }
  return nullptr;
}

QString EncodableValue::toDebugString() const {
  switch (kind()) {
    case EncodableKind::null: return QStringLiteral("null");
    case EncodableKind::boolean: return std::get<bool>(*this) ? QStringLiteral("true") : QStringLiteral("false");
    case EncodableKind::int32: return QStringLiteral("int32(%1)").arg(std::get<std::int32_t>(*this));
    case EncodableKind::int64: return QStringLiteral("int64(%1)").arg(std::get<std::int64_t>(*this));
    // 17 significant digits tell any two doubles apart, so 0.1 shows as 0.10000000000000001.
    case EncodableKind::float64: return QStringLiteral("double(%1)").arg(std::get<double>(*this), 0, 'g', 17);
    case EncodableKind::string: return QStringLiteral("\"%1\"").arg(std::get<QString>(*this));
    case EncodableKind::bytes: return QStringLiteral("bytes(%1)").arg(QString::fromLatin1(std::get<QByteArray>(*this).toHex()));
    case EncodableKind::int32List: return debugListOf(std::get<std::vector<std::int32_t>>(*this), "int32");
    case EncodableKind::int64List: return debugListOf(std::get<std::vector<std::int64_t>>(*this), "int64");
    case EncodableKind::float32List: return debugListOf(std::get<std::vector<float>>(*this), "float32");
    case EncodableKind::float64List: return debugListOf(std::get<std::vector<double>>(*this), "float64");
    case EncodableKind::list: {
      QStringList parts;
      for (const EncodableValue& item : std::get<EncodableList>(*this)) parts << item.toDebugString();
      return QStringLiteral("[%1]").arg(parts.join(QLatin1String(", ")));
    }
    case EncodableKind::map: {
      QStringList parts;
      for (const auto& [key, item] : std::get<EncodableMap>(*this)) {
        parts << key.toDebugString() + QLatin1String(": ") + item.toDebugString();
      }
      return QStringLiteral("{%1}").arg(parts.join(QLatin1String(", ")));
    }
  }
  return {};
}

}  // namespace tivro
