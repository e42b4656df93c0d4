#include "platform/channel/standard_message_codec.h"

#include <QStringDecoder>
#include <QtEndian>
#include <cstring>
#include <unordered_map>

namespace tivro {

namespace {

// Equal values give equal hashes (so 0.0 and -0.0 hash alike); used to keep map keys unique.
std::size_t codecKeyHash(const EncodableValue& value) {
  const std::size_t seed = std::size_t(value.index()) * 0x9E3779B97F4A7C15ull;
  auto mix = [](std::size_t h, std::size_t v) { return h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2)); };
  switch (value.kind()) {
    case EncodableKind::null: return seed;
    case EncodableKind::boolean: return mix(seed, std::get<bool>(value));
    case EncodableKind::int32: return mix(seed, std::hash<std::int32_t>{}(std::get<std::int32_t>(value)));
    case EncodableKind::int64: return mix(seed, std::hash<std::int64_t>{}(std::get<std::int64_t>(value)));
    case EncodableKind::float64: {
      const double d = std::get<double>(value);
      return mix(seed, std::hash<double>{}(d == 0.0 ? 0.0 : d));
    }
    case EncodableKind::string: return mix(seed, qHash(std::get<QString>(value)));
    case EncodableKind::bytes: return mix(seed, qHash(std::get<QByteArray>(value)));
    case EncodableKind::list: {
      std::size_t h = seed;
      for (const EncodableValue& item : std::get<EncodableList>(value)) h = mix(h, codecKeyHash(item));
      return h;
    }
    case EncodableKind::map: {
      std::size_t h = seed;
      for (const auto& [key, item] : std::get<EncodableMap>(value)) {
        h = mix(mix(h, codecKeyHash(key)), codecKeyHash(item));
      }
      return h;
    }
    default:
      // Typed arrays as keys are rare; equal arrays share the kind and the length.
      return std::visit(
          [&](const auto& v) -> std::size_t {
            if constexpr (requires { v.size(); }) return mix(seed, v.size());
            else return seed;
          },
          static_cast<const EncodableVariant&>(value));
  }
}

}  // namespace

// ---- writing

template <typename T>
void CodecWriter::writeNumber(T value) {
  char bytes[sizeof(T)];
  qToLittleEndian(value, bytes);
  buffer_.append(bytes, qsizetype(sizeof(T)));
}

void CodecWriter::writeSize(std::size_t size) {
  if (size < 254) {
    writeByte(std::uint8_t(size));
  } else if (size <= 0xFFFF) {
    writeByte(254);
    writeNumber(std::uint16_t(size));
  } else {
    writeByte(255);
    writeNumber(std::uint32_t(size));
  }
}

void CodecWriter::writeAlignment(int alignment) {
  const qsizetype mod = buffer_.size() % alignment;
  if (mod != 0) buffer_.append(QByteArray(alignment - mod, '\0'));
}

template <typename T>
void CodecWriter::writeArray(CodecType type, const std::vector<T>& items) {
  writeByte(std::uint8_t(type));
  writeSize(items.size());
  writeAlignment(int(sizeof(T)));
  const qsizetype start = buffer_.size();
  if (items.empty()) return;  // an empty vector's data() may be null, which the copy must not get
  buffer_.resize(start + qsizetype(items.size() * sizeof(T)));
  qToLittleEndian<T>(items.data(), qsizetype(items.size()), buffer_.data() + start);
}

void CodecWriter::writeValue(const EncodableValue& value) {
  switch (value.kind()) {
    case EncodableKind::null:
      writeByte(std::uint8_t(CodecType::null));
      break;
    case EncodableKind::boolean:
      writeByte(std::uint8_t(std::get<bool>(value) ? CodecType::trueValue : CodecType::falseValue));
      break;
    case EncodableKind::int32:
      writeByte(std::uint8_t(CodecType::int32));
      writeNumber(std::get<std::int32_t>(value));
      break;
    case EncodableKind::int64:
      writeByte(std::uint8_t(CodecType::int64));
      writeNumber(std::get<std::int64_t>(value));
      break;
    case EncodableKind::float64:
      writeByte(std::uint8_t(CodecType::float64));
      writeAlignment(8);
      writeNumber(std::get<double>(value));
      break;
    case EncodableKind::string: {
      const QByteArray utf8 = std::get<QString>(value).toUtf8();
      writeByte(std::uint8_t(CodecType::string));
      writeSize(std::size_t(utf8.size()));
      buffer_.append(utf8);
      break;
    }
    case EncodableKind::bytes: {
      const QByteArray& bytes = std::get<QByteArray>(value);
      writeByte(std::uint8_t(CodecType::uint8List));
      writeSize(std::size_t(bytes.size()));
      buffer_.append(bytes);
      break;
    }
    case EncodableKind::int32List:
      writeArray(CodecType::int32List, std::get<std::vector<std::int32_t>>(value));
      break;
    case EncodableKind::int64List:
      writeArray(CodecType::int64List, std::get<std::vector<std::int64_t>>(value));
      break;
    case EncodableKind::float32List:
      writeArray(CodecType::float32List, std::get<std::vector<float>>(value));
      break;
    case EncodableKind::float64List:
      writeArray(CodecType::float64List, std::get<std::vector<double>>(value));
      break;
    case EncodableKind::list: {
      const EncodableList& list = std::get<EncodableList>(value);
      writeByte(std::uint8_t(CodecType::list));
      writeSize(list.size());
      for (const EncodableValue& item : list) writeValue(item);
      break;
    }
    case EncodableKind::map: {
      const EncodableMap& map = std::get<EncodableMap>(value);
      writeByte(std::uint8_t(CodecType::map));
      writeSize(std::size_t(map.size()));
      for (const auto& [key, item] : map) {
        writeValue(key);
        writeValue(item);
      }
      break;
    }
  }
}

// ---- reading

bool CodecReader::fail(const QString& message) {
  if (error_.isEmpty()) error_ = QStringLiteral("%1 at byte %2").arg(message).arg(position_);
  return false;
}

std::optional<std::uint8_t> CodecReader::readByte() {
  if (position_ >= buffer_.size()) {
    fail(QStringLiteral("unexpected end of message"));
    return std::nullopt;
  }
  return std::uint8_t(buffer_[position_++]);
}

bool CodecReader::readBytes(qsizetype count, const char*& data) {
  if (count < 0 || count > buffer_.size() - position_) return fail(QStringLiteral("unexpected end of message"));
  data = buffer_.data() + position_;
  position_ += count;
  return true;
}

template <typename T>
bool CodecReader::readNumber(T& value) {
  const char* data = nullptr;
  if (!readBytes(qsizetype(sizeof(T)), data)) return false;
  value = qFromLittleEndian<T>(data);
  return true;
}

bool CodecReader::readSize(std::size_t& size) {
  const auto first = readByte();
  if (!first) return false;
  if (*first < 254) {
    size = *first;
  } else if (*first == 254) {
    std::uint16_t value = 0;
    if (!readNumber(value)) return false;
    size = value;
  } else {
    std::uint32_t value = 0;
    if (!readNumber(value)) return false;
    size = value;
  }
  return true;
}

bool CodecReader::readAlignment(int alignment) {
  const qsizetype mod = position_ % alignment;
  if (mod == 0) return true;
  const char* padding = nullptr;
  return readBytes(alignment - mod, padding);
}

template <typename T>
bool CodecReader::readArray(std::vector<T>& items) {
  std::size_t count = 0;
  if (!readSize(count) || !readAlignment(int(sizeof(T)))) return false;
  // Checked before allocating: a claimed size can never exceed what the buffer holds.
  if (count > std::size_t(buffer_.size() - position_) / sizeof(T)) {
    return fail(QStringLiteral("array size %1 exceeds the message").arg(count));
  }
  items.resize(count);
  if (count == 0) return true;  // nothing to copy, and no pointer to copy from or into
  const char* data = nullptr;
  readBytes(qsizetype(count * sizeof(T)), data);
  qFromLittleEndian<T>(data, qsizetype(count), items.data());
  return true;
}

bool CodecReader::readMap(EncodableMap& map, int depth) {
  std::size_t count = 0;
  if (!readSize(count)) return false;
  if (count > std::size_t(buffer_.size() - position_) / 2) {
    return fail(QStringLiteral("map size %1 exceeds the message").arg(count));
  }
  auto& entries = map.entries_;
  entries.reserve(count);
  // A repeated key keeps its first place and takes the later value. Small maps are searched
  // directly; larger ones through a hash of their keys.
  constexpr std::size_t directSearchLimit = 16;
  std::unordered_multimap<std::size_t, std::size_t> keySlots;
  for (std::size_t i = 0; i < count; ++i) {
    EncodableValue key;
    EncodableValue item;
    if (!readValueInto(key, depth + 1) || !readValueInto(item, depth + 1)) return false;
    EncodableValue* existing = nullptr;
    if (count <= directSearchLimit) {
      for (auto& entry : entries) {
        if (entry.first == key) existing = &entry.second;
      }
    } else {
      const std::size_t hash = codecKeyHash(key);
      for (auto [it, end] = keySlots.equal_range(hash); it != end && !existing; ++it) {
        if (entries[it->second].first == key) existing = &entries[it->second].second;
      }
      if (!existing) keySlots.emplace(hash, entries.size());
    }
    if (existing) {
      *existing = std::move(item);
    } else {
      entries.emplace_back(std::move(key), std::move(item));
    }
  }
  return true;
}

bool CodecReader::readValueInto(EncodableValue& out, int depth) {
  if (depth > maxDepth) return fail(QStringLiteral("values nested deeper than %1").arg(maxDepth));
  const auto type = readByte();
  if (!type) return false;
  switch (CodecType(*type)) {
    case CodecType::null:
      out = EncodableValue();
      return true;
    case CodecType::trueValue:
      out = true;
      return true;
    case CodecType::falseValue:
      out = false;
      return true;
    case CodecType::int32: {
      std::int32_t value = 0;
      if (!readNumber(value)) return false;
      out = value;
      return true;
    }
    case CodecType::int64: {
      std::int64_t value = 0;
      if (!readNumber(value)) return false;
      out = value;
      return true;
    }
    case CodecType::float64: {
      double value = 0;
      if (!readAlignment(8) || !readNumber(value)) return false;
      out = value;
      return true;
    }
    case CodecType::largeInt:  // its digits as text, as the standard reader gives them
    case CodecType::string: {
      std::size_t size = 0;
      const char* data = nullptr;
      if (!readSize(size) || !readBytes(qsizetype(size), data)) return false;
      const QByteArrayView bytes(data, qsizetype(size));
      if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; })) {
        out = QString::fromLatin1(bytes);  // plain ASCII, the common case
        return true;
      }
      // Strict: ill-formed text is refused, never replaced; a leading byte-order mark is kept.
      QStringDecoder utf8(QStringDecoder::Utf8,
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
      QString text = utf8(bytes);
      if (utf8.hasError()) return fail(QStringLiteral("string is not valid UTF-8"));
      out = std::move(text);
      return true;
    }
    case CodecType::uint8List: {
      std::size_t size = 0;
      const char* data = nullptr;
      if (!readSize(size) || !readBytes(qsizetype(size), data)) return false;
      out = QByteArray(data, qsizetype(size));
      return true;
    }
    case CodecType::int32List: {
      std::vector<std::int32_t> items;
      if (!readArray(items)) return false;
      out = std::move(items);
      return true;
    }
    case CodecType::int64List: {
      std::vector<std::int64_t> items;
      if (!readArray(items)) return false;
      out = std::move(items);
      return true;
    }
    case CodecType::float32List: {
      std::vector<float> items;
      if (!readArray(items)) return false;
      out = std::move(items);
      return true;
    }
    case CodecType::float64List: {
      std::vector<double> items;
      if (!readArray(items)) return false;
      out = std::move(items);
      return true;
    }
    case CodecType::list: {
      std::size_t count = 0;
      if (!readSize(count)) return false;
      // Every element takes at least one byte.
      if (count > std::size_t(buffer_.size() - position_)) {
        return fail(QStringLiteral("list size %1 exceeds the message").arg(count));
      }
      EncodableList list;
      list.reserve(count);
      for (std::size_t i = 0; i < count; ++i) {
        list.emplace_back();
        if (!readValueInto(list.back(), depth + 1)) return false;
      }
      out = std::move(list);
      return true;
    }
    case CodecType::map: {
      EncodableMap map;
      if (!readMap(map, depth)) return false;
      out = std::move(map);
      return true;
    }
  }
  --position_;
  return fail(QStringLiteral("unknown type %1").arg(*type));
}

std::optional<EncodableValue> CodecReader::readValue() {
  EncodableValue value;
  if (!readValueInto(value, 0)) return std::nullopt;
  return value;
}

// ---- whole messages

QByteArray StandardMessageCodec::encode(const EncodableValue& value) {
  QByteArray buffer;
  CodecWriter(buffer).writeValue(value);
  return buffer;
}

Decoded<EncodableValue> StandardMessageCodec::decode(QByteArrayView message) {
  if (message.isEmpty()) return EncodableValue();
  CodecReader reader(message);
  auto value = reader.readValue();
  if (!value) return Decoded<EncodableValue>::failure(reader.error());
  if (!reader.atEnd()) {
    return Decoded<EncodableValue>::failure(
        QStringLiteral("%1 bytes after the value").arg(message.size() - reader.position()));
  }
  return std::move(*value);
}

}  // namespace tivro
