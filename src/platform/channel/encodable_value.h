#pragma once
// The value a channel carries. It keeps the kinds the codec keeps apart (32-bit and 64-bit
// integers, doubles, bytes and each typed array) and keeps map entries in their order, because
// receivers decide on the kind ("an integer", "a double only") and payloads depend on key order.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace tivro {

class EncodableValue;
using EncodableList = std::vector<EncodableValue>;

// Key/value pairs in insertion order; keys may be of any kind and occur once each.
class EncodableMap {
 public:
  using Entry = std::pair<EncodableValue, EncodableValue>;
  using const_iterator = std::vector<Entry>::const_iterator;

  EncodableMap();
  // Later entries with an equal key replace the value of the earlier one, in its place.
  EncodableMap(std::initializer_list<Entry> entries);
  EncodableMap(const EncodableMap&);
  EncodableMap(EncodableMap&&) noexcept;
  EncodableMap& operator=(const EncodableMap&);
  EncodableMap& operator=(EncodableMap&&) noexcept;
  ~EncodableMap();

  qsizetype size() const;
  bool empty() const;
  const_iterator begin() const;
  const_iterator end() const;

  // The value under `key`, or null when there is none.
  const EncodableValue* find(const EncodableValue& key) const;
  const EncodableValue* find(QStringView key) const;
  EncodableValue* find(QStringView key);
  bool contains(QStringView key) const;

  // Sets the value of `key`: in place when the key is present, else appended.
  void set(EncodableValue key, EncodableValue value);
  // Removes `key`; returns whether it was present.
  bool remove(const EncodableValue& key);
  void reserve(qsizetype count);

  // Same entries in the same order.
  bool operator==(const EncodableMap& other) const;

 private:
  friend class CodecReader;
  std::vector<Entry> entries_;
};

using EncodableVariant =
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, QString, QByteArray,
                 std::vector<std::int32_t>, std::vector<std::int64_t>, std::vector<float>,
                 std::vector<double>, EncodableList, EncodableMap>;

// The kinds in the order of the variant's alternatives.
enum class EncodableKind {
  null, boolean, int32, int64, float64, string, bytes,
  int32List, int64List, float32List, float64List, list, map
};

class EncodableValue : public EncodableVariant {
 public:
  using EncodableVariant::EncodableVariant;
  EncodableValue() = default;
  EncodableValue(const char* utf8) : EncodableVariant(QString::fromUtf8(utf8)) {}
  EncodableValue(QStringView text) : EncodableVariant(text.toString()) {}

  bool operator==(const EncodableValue& other) const {
    return static_cast<const EncodableVariant&>(*this) == static_cast<const EncodableVariant&>(other);
  }

  EncodableKind kind() const { return EncodableKind(index()); }
  bool isNull() const { return std::holds_alternative<std::monostate>(*this); }
  bool isBool() const { return std::holds_alternative<bool>(*this); }
  bool isInt32() const { return std::holds_alternative<std::int32_t>(*this); }
  bool isInt64() const { return std::holds_alternative<std::int64_t>(*this); }
  bool isInteger() const { return isInt32() || isInt64(); }
  bool isDouble() const { return std::holds_alternative<double>(*this); }
  bool isNumber() const { return isInteger() || isDouble(); }
  bool isString() const { return std::holds_alternative<QString>(*this); }
  bool isBytes() const { return std::holds_alternative<QByteArray>(*this); }
  bool isList() const { return std::holds_alternative<EncodableList>(*this); }
  bool isMap() const { return std::holds_alternative<EncodableMap>(*this); }

  // Readers that answer only for their own kind; absent for any other.
  std::optional<bool> asBool() const;
  std::optional<std::int32_t> asInt32() const;
  std::optional<std::int64_t> asInt64() const;
  std::optional<double> asDouble() const;
  const QString* asString() const { return std::get_if<QString>(this); }
  const QByteArray* asBytes() const { return std::get_if<QByteArray>(this); }
  const EncodableList* asList() const { return std::get_if<EncodableList>(this); }
  const EncodableMap* asMap() const { return std::get_if<EncodableMap>(this); }

  // "An integer": a 32-bit or a 64-bit integer, widened; a double counts as absent.
  std::optional<std::int64_t> asInteger() const;
  // "A number": a double unchanged, either integer converted.
  std::optional<double> asNumber() const;

  // For a map: the value under the string `key`; a null value when absent or not a map.
  const EncodableValue& value(QStringView key) const;

  // JSON integers become 32-bit integers when they fit, else 64-bit; objects keep their order.
  static EncodableValue fromJson(const nlohmann::ordered_json& json);
  // Typed arrays and bytes become arrays of numbers; a key that is not a string becomes its JSON text.
  nlohmann::ordered_json toJson() const;
  // One-line form for logs and test failures.
  QString toDebugString() const;
};

// Defined here, where EncodableValue is complete.
inline EncodableMap::EncodableMap() = default;
inline EncodableMap::EncodableMap(const EncodableMap&) = default;
inline EncodableMap::EncodableMap(EncodableMap&&) noexcept = default;
inline EncodableMap& EncodableMap::operator=(const EncodableMap&) = default;
inline EncodableMap& EncodableMap::operator=(EncodableMap&&) noexcept = default;
inline EncodableMap::~EncodableMap() = default;
inline qsizetype EncodableMap::size() const { return qsizetype(entries_.size()); }
inline bool EncodableMap::empty() const { return entries_.empty(); }
inline EncodableMap::const_iterator EncodableMap::begin() const { return entries_.begin(); }
inline EncodableMap::const_iterator EncodableMap::end() const { return entries_.end(); }
inline bool EncodableMap::contains(QStringView key) const { return find(key) != nullptr; }
inline void EncodableMap::reserve(qsizetype count) { entries_.reserve(std::size_t(count)); }
inline bool EncodableMap::operator==(const EncodableMap& other) const { return entries_ == other.entries_; }

}  // namespace tivro
