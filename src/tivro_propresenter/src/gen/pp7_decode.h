#pragma once
// Bounded decoding of ProPresenter 7 files. Each file is one encoded message of the rv.data
// schema (the .proto files beside this header); a fault comes back as a value naming the
// message it was found in, never as an exception or a crash.
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <string>

#include "tivro_propresenter/src/model/pp7_limits.h"

namespace google::protobuf {
class Descriptor;
class Message;
}  // namespace google::protobuf

namespace tivro {

// An estimate of what decoding would allocate, taken before it starts: two bytes on the wire
// can become a hundred in memory, so the file size alone does not bound it.
inline constexpr qint64 kPp7MaxDecodedBytes = 256LL * 1024 * 1024;
// Levels of nested messages (and groups) below the root message.
inline constexpr int kPp7MaxDepth = 100;

enum class Pp7DecodeFault {
  fileTooLarge,     // the input is over kPp7MaxFileBytes
  contentTooLarge,  // decoding would allocate more than kPp7MaxDecodedBytes
  badKey,           // a field key is not a valid varint
  fieldNumberZero,
  badWireType,    // wire type 6 or 7
  truncated,      // the input ends inside a field or an open group
  badLength,      // a length claims more bytes than the enclosing message holds
  badPacked,      // a packed list does not hold whole values
  groupMismatch,  // a group end without its start, or of another field
  tooDeep,        // nested more than kPp7MaxDepth levels
  malformed,      // refused by the decoder for any other reason
};

struct Pp7DecodeError {
  Pp7DecodeFault fault = Pp7DecodeFault::malformed;
  QString message;       // full name of the message being read, "rv.data.Cue"
  int field = 0;         // number of the field at fault, 0 when none
  qint64 offset = 0;     // byte offset of the fault in the input
  qint64 claimed = 0;    // the length or size that broke a limit
  qint64 available = 0;  // the limit it broke

  // One line for the user, "rv.data.Cue: field 10 claims 300 bytes, 12 remain (byte 57)".
  QString description() const;
  bool operator==(const Pp7DecodeError&) const = default;
};

template <typename T>
struct Pp7Decoded {
  T message;  // empty when `error` is set
  std::optional<Pp7DecodeError> error;
  bool ok() const { return !error; }
};

// Checks that `bytes` is a well-formed encoding of `type` within the limits above, without
// building anything. decodePp7 runs it first; on its own it serves the fuzz target.
std::optional<Pp7DecodeError> checkPp7Wire(const google::protobuf::Descriptor& type, QByteArrayView bytes);

// Decodes `bytes` into `into` (cleared first). On a fault `into` is left empty.
std::optional<Pp7DecodeError> decodePp7(QByteArrayView bytes, google::protobuf::Message& into);

template <typename T>
Pp7Decoded<T> decodePp7Message(QByteArrayView bytes) {
  Pp7Decoded<T> out;
  out.error = decodePp7(bytes, out.message);
  return out;
}

// Schema strings hold UTF-8 as written; a malformed sequence reads as U+FFFD.
inline QString pp7Text(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

}  // namespace tivro
