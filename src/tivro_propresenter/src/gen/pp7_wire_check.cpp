// A walk over the wire format, guided by the message descriptors, that finds every fault
// libprotobuf would refuse and says where it is (libprotobuf only says "no"), and estimates
// what the decoded messages would allocate. It follows libprotobuf's own reading rules:
// known message fields nest, packed lists must hold whole values, unknown groups nest too,
// and a field whose wire type does not fit its declaration is an unknown field.
#include "tivro_propresenter/src/gen/pp7_decode.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <cstdint>
#include <unordered_map>

namespace tivro {

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

enum class Varint { ok, truncated, overlong };

Varint readVarint(const uint8_t*& p, const uint8_t* end, int maxBytes, uint64_t& value) {
  value = 0;
  for (int i = 0; i < maxBytes; ++i) {
    if (p == end) return Varint::truncated;
    const uint8_t byte = *p++;
    value |= uint64_t(byte & 0x7f) << (7 * i);  // bits past 64 are dropped, as libprotobuf does
    if (!(byte & 0x80)) return Varint::ok;
  }
  return Varint::overlong;
}

// Bytes per value of a fixed-width scalar, 0 for varints and length-delimited types.
int fixedWidth(const FieldDescriptor& field) {
  switch (field.type()) {
    case FieldDescriptor::TYPE_DOUBLE:
    case FieldDescriptor::TYPE_FIXED64:
    case FieldDescriptor::TYPE_SFIXED64:
      return 8;
    case FieldDescriptor::TYPE_FLOAT:
    case FieldDescriptor::TYPE_FIXED32:
    case FieldDescriptor::TYPE_SFIXED32:
      return 4;
    default:
      return 0;
  }
}

// Whether a field may come with this wire type; if not, libprotobuf keeps it as unknown.
bool wireTypeFits(const FieldDescriptor& field, int wireType) {
  switch (field.type()) {
    case FieldDescriptor::TYPE_MESSAGE:
    case FieldDescriptor::TYPE_STRING:
    case FieldDescriptor::TYPE_BYTES:
      return wireType == 2;
    default:
      break;
  }
  if (wireType == 2) return field.is_packable();
  const int width = fixedWidth(field);
  return wireType == (width == 8 ? 1 : width == 4 ? 5 : 0);
}

// Heap cost of one allocation beyond its payload (allocator header, list slot, growth).
constexpr qint64 kAllocationCost = 32;

class WireWalk {
 public:
  explicit WireWalk(const uint8_t* begin) : begin_(begin) {}

  // Walks the fields of one message (`type`) or unknown group (`type` null) between `p` and
  // `end`. A group ends at its end marker: `group` is its field number, 0 for a message.
  // Returns the position after the message or group, nullptr after recording a fault.
  const uint8_t* fields(const Descriptor* type, const Descriptor& named, const uint8_t* p, const uint8_t* end,
                        int depth, uint32_t group);

  qint64 objectSize(const Descriptor& type);

  std::optional<Pp7DecodeError> error;
  qint64 estimate = 0;

 private:
  const uint8_t* fail(Pp7DecodeFault fault, const Descriptor& at, int field, const uint8_t* where,
                      qint64 claimed = 0, qint64 available = 0) {
    error = Pp7DecodeError{
        fault, QString::fromStdString(at.full_name()), field, qint64(where - begin_), claimed, available};
    return nullptr;
  }
  const uint8_t* lengthDelimited(const FieldDescriptor* field, const Descriptor& named, const uint8_t* key,
                                 const uint8_t* p, const uint8_t* end, int number, int depth);
  bool packedFits(const FieldDescriptor& field, const uint8_t* p, const uint8_t* end);

  const uint8_t* begin_;
  std::unordered_map<const Descriptor*, qint64> sizes_;
};

qint64 WireWalk::objectSize(const Descriptor& type) {
  auto it = sizes_.find(&type);
  if (it != sizes_.end()) return it->second;
  const auto* prototype = google::protobuf::MessageFactory::generated_factory()->GetPrototype(&type);
  const qint64 size = prototype ? qint64(prototype->SpaceUsedLong()) : 256;
  sizes_.emplace(&type, size);
  return size;
}

bool WireWalk::packedFits(const FieldDescriptor& field, const uint8_t* p, const uint8_t* end) {
  const int width = fixedWidth(field);
  if (width) return (end - p) % width == 0;
  while (p < end) {
    uint64_t value;
    if (readVarint(p, end, 10, value) != Varint::ok) return false;
  }
  return true;
}

const uint8_t* WireWalk::lengthDelimited(const FieldDescriptor* field, const Descriptor& named,
                                         const uint8_t* key, const uint8_t* p, const uint8_t* end, int number,
                                         int depth) {
  uint64_t length;
  // libprotobuf reads a length from at most five bytes and refuses anything near 2 GiB.
  const Varint read = readVarint(p, end, 5, length);
  if (read == Varint::truncated) return fail(Pp7DecodeFault::truncated, named, number, key);
  if (read == Varint::overlong || length > uint64_t(end - p))
    return fail(Pp7DecodeFault::badLength, named, number, key, read == Varint::overlong ? -1 : qint64(length),
                qint64(end - p));
  const uint8_t* bodyEnd = p + length;
  if (!field) {
    estimate += kAllocationCost + qint64(length);
    return bodyEnd;
  }
  if (field->type() == FieldDescriptor::TYPE_MESSAGE) {
    const Descriptor& sub = *field->message_type();
    if (depth + 1 > kPp7MaxDepth)
      return fail(Pp7DecodeFault::tooDeep, named, number, key, depth + 1, kPp7MaxDepth);
    estimate += objectSize(sub) + kAllocationCost;
    return fields(&sub, sub, p, bodyEnd, depth + 1, 0) ? bodyEnd : nullptr;
  }
  if (field->type() == FieldDescriptor::TYPE_STRING || field->type() == FieldDescriptor::TYPE_BYTES) {
    estimate += kAllocationCost + qint64(length);
    return bodyEnd;
  }
  // A packed list: at most eight bytes per value, each of at least one byte on the wire.
  if (!packedFits(*field, p, bodyEnd)) return fail(Pp7DecodeFault::badPacked, named, number, key);
  estimate += qint64(length) * 8;
  return bodyEnd;
}

const uint8_t* WireWalk::fields(const Descriptor* type, const Descriptor& named, const uint8_t* p,
                                const uint8_t* end, int depth, uint32_t group) {
  while (p < end) {
    const uint8_t* at = p;
    uint64_t rawKey;
    const Varint read = readVarint(p, end, 5, rawKey);
    if (read == Varint::truncated) return fail(Pp7DecodeFault::truncated, named, 0, at);
    if (read == Varint::overlong) return fail(Pp7DecodeFault::badKey, named, 0, at);
    const auto key = uint32_t(rawKey);  // a five-byte key keeps its low 32 bits
    const int number = int(key >> 3);
    const int wireType = int(key & 7);
    if (wireType == 4) {
      if (group != 0 && uint32_t(number) == group) return p;
      return fail(Pp7DecodeFault::groupMismatch, named, number, at);
    }
    if (number == 0) return fail(Pp7DecodeFault::fieldNumberZero, named, 0, at);
    const FieldDescriptor* field = type ? type->FindFieldByNumber(number) : nullptr;
    if (field && !wireTypeFits(*field, wireType)) field = nullptr;
    const bool repeated = field && field->is_repeated();
    switch (wireType) {
      case 0: {
        uint64_t value;
        const Varint v = readVarint(p, end, 10, value);
        if (v == Varint::truncated) return fail(Pp7DecodeFault::truncated, named, number, at);
        if (v == Varint::overlong) return fail(Pp7DecodeFault::malformed, named, number, at);
        // An enum number the schema does not define is kept as an unknown field.
        if (!field || field->type() == FieldDescriptor::TYPE_ENUM || repeated) estimate += 16;
        break;
      }
      case 1:
      case 5: {
        const int width = wireType == 1 ? 8 : 4;
        if (end - p < width) return fail(Pp7DecodeFault::truncated, named, number, at);
        p += width;
        if (!field || repeated) estimate += 16;
        break;
      }
      case 2:
        p = lengthDelimited(field, named, at, p, end, number, depth);
        if (!p) return nullptr;
        break;
      case 3:
        if (depth + 1 > kPp7MaxDepth)
          return fail(Pp7DecodeFault::tooDeep, named, number, at, depth + 1, kPp7MaxDepth);
        estimate += kAllocationCost * 2;
        p = fields(nullptr, named, p, end, depth + 1, uint32_t(number));
        if (!p) return nullptr;
        break;
      default:
        return fail(Pp7DecodeFault::badWireType, named, number, at, wireType, 5);
    }
  }
  if (group != 0) return fail(Pp7DecodeFault::truncated, named, int(group), p);
  return p;
}

}  // namespace

std::optional<Pp7DecodeError> checkPp7Wire(const Descriptor& type, QByteArrayView bytes) {
  const QString name = QString::fromStdString(type.full_name());
  if (bytes.size() > kPp7MaxFileBytes)
    return Pp7DecodeError{Pp7DecodeFault::fileTooLarge, name, 0, 0, bytes.size(), kPp7MaxFileBytes};
  const auto* begin = reinterpret_cast<const uint8_t*>(bytes.data());
  WireWalk walk(begin);
  walk.estimate = walk.objectSize(type);
  if (!walk.fields(&type, type, begin, begin + bytes.size(), 0, 0)) return walk.error;
  if (walk.estimate > kPp7MaxDecodedBytes)
    return Pp7DecodeError{Pp7DecodeFault::contentTooLarge, name, 0, 0, walk.estimate, kPp7MaxDecodedBytes};
  return std::nullopt;
}

}  // namespace tivro
