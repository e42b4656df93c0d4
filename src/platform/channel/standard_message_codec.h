#pragma once
// The standard message codec: one type byte per value, little-endian numbers, sizes in one byte
// below 254 (254: a 16-bit size follows, 255: a 32-bit size), and doubles and typed arrays
// padded to their element size counted from the start of the buffer.
#include "platform/channel/encodable_value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <utility>

namespace tivro {

// A decoded value, or why the bytes could not be decoded.
template <typename T>
class Decoded {
 public:
  Decoded(T value) : value_(std::move(value)) {}
  static Decoded failure(QString error) {
    Decoded result;
    result.error_ = std::move(error);
    return result;
  }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }
  const T& operator*() const& { return *value_; }
  const T* operator->() const { return &*value_; }
  const QString& error() const { return error_; }

 private:
  Decoded() = default;
  std::optional<T> value_;
  QString error_;
};

// Type bytes of the standard layout.
enum class CodecType : std::uint8_t {
  null = 0, trueValue = 1, falseValue = 2, int32 = 3, int64 = 4, largeInt = 5, float64 = 6,
  string = 7, uint8List = 8, int32List = 9, int64List = 10, float64List = 11, list = 12, map = 13,
  float32List = 14,
};

// Appends values to a buffer that may already hold bytes (alignment counts from its start).
class CodecWriter {
 public:
  explicit CodecWriter(QByteArray& buffer) : buffer_(buffer) {}
  void writeValue(const EncodableValue& value);
  void writeByte(std::uint8_t byte) { buffer_.append(char(byte)); }

 private:
  void writeSize(std::size_t size);
  void writeAlignment(int alignment);
  template <typename T> void writeNumber(T value);
  template <typename T> void writeArray(CodecType type, const std::vector<T>& items);

  QByteArray& buffer_;
};

// Reads values from a buffer; every size is checked against what remains, nesting is bounded.
class CodecReader {
 public:
  static constexpr int maxDepth = 256;

  explicit CodecReader(QByteArrayView buffer) : buffer_(buffer) {}
  // On failure `error()` says why and the reader should be discarded.
  std::optional<EncodableValue> readValue();
  std::optional<std::uint8_t> readByte();
  bool atEnd() const { return position_ == buffer_.size(); }
  qsizetype position() const { return position_; }
  const QString& error() const { return error_; }

 private:
  bool readValueInto(EncodableValue& out, int depth);
  bool readSize(std::size_t& size);
  bool readAlignment(int alignment);
  bool readBytes(qsizetype count, const char*& data);
  template <typename T> bool readNumber(T& value);
  template <typename T> bool readArray(std::vector<T>& items);
  bool readMap(EncodableMap& map, int depth);
  bool fail(const QString& message);

  QByteArrayView buffer_;
  qsizetype position_ = 0;
  QString error_;
};

class StandardMessageCodec {
 public:
  static QByteArray encode(const EncodableValue& value);
  // An empty message is null; trailing bytes after the value are an error.
  static Decoded<EncodableValue> decode(QByteArrayView message);
};

}  // namespace tivro
