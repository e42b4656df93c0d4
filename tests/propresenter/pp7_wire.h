#pragma once
// Writes protobuf wire format by hand, for inputs our own messages would never serialise:
// repeated singular fields, unknown numbers, wrong wire types, truncations.
#include <QByteArray>
#include <cstdint>
#include <cstring>

namespace tivro::test {

class Pp7Wire {
 public:
  Pp7Wire& key(int field, int wireType) { return rawVarint((uint64_t(field) << 3) | uint64_t(wireType)); }
  Pp7Wire& rawVarint(uint64_t v) {
    do {
      const uint8_t byte = (v & 0x7f) | (v > 0x7f ? 0x80 : 0);
      bytes_.append(char(byte));
      v >>= 7;
    } while (v);
    return *this;
  }
  Pp7Wire& varint(int field, uint64_t v) { return key(field, 0).rawVarint(v); }
  Pp7Wire& fixed32(int field, uint32_t v) { return key(field, 5).rawFixed(&v, 4); }
  Pp7Wire& fixed64(int field, uint64_t v) { return key(field, 1).rawFixed(&v, 8); }
  Pp7Wire& floatValue(int field, float v) { return key(field, 5).rawFixed(&v, 4); }
  Pp7Wire& doubleValue(int field, double v) { return key(field, 1).rawFixed(&v, 8); }
  Pp7Wire& delimited(int field, const QByteArray& body) {
    key(field, 2).rawVarint(uint64_t(body.size()));
    bytes_.append(body);
    return *this;
  }
  Pp7Wire& text(int field, const char* s) { return delimited(field, QByteArray(s)); }
  Pp7Wire& message(int field, const Pp7Wire& body) { return delimited(field, body.bytes()); }
  Pp7Wire& raw(const QByteArray& b) {
    bytes_.append(b);
    return *this;
  }
  Pp7Wire& rawFixed(const void* v, int width) {
    bytes_.append(static_cast<const char*>(v), width);  // little-endian host, as the wire is
    return *this;
  }
  const QByteArray& bytes() const { return bytes_; }

 private:
  QByteArray bytes_;
};

}  // namespace tivro::test
