#pragma once
// The standard method codec: a call is the method name followed by its arguments; a reply is a
// success envelope (0, value), an error envelope (1, code, message, details) or, for a method
// nobody implements, no bytes at all.
#include "platform/channel/encodable_value.h"
#include "platform/channel/standard_message_codec.h"

#include <QString>

namespace tivro {

struct MethodCall {
  QString method;
  EncodableValue arguments;

  bool operator==(const MethodCall&) const = default;
};

struct MethodError {
  QString code;
  QString message;  // empty travels as null
  EncodableValue details;

  bool operator==(const MethodError&) const = default;
};

// What a method call came back with.
struct MethodResult {
  enum class Kind { success, error, notImplemented };

  Kind kind = Kind::notImplemented;
  EncodableValue value;  // success only
  MethodError error;     // error only

  static MethodResult success(EncodableValue value = {});
  static MethodResult failure(QString code, QString message = {}, EncodableValue details = {});
  static MethodResult notImplemented();

  bool isSuccess() const { return kind == Kind::success; }
  bool isError() const { return kind == Kind::error; }
  bool isNotImplemented() const { return kind == Kind::notImplemented; }
  QString toDebugString() const;

  bool operator==(const MethodResult&) const = default;
};

class StandardMethodCodec {
 public:
  static QByteArray encodeMethodCall(const MethodCall& call);
  static Decoded<MethodCall> decodeMethodCall(QByteArrayView message);

  static QByteArray encodeSuccessEnvelope(const EncodableValue& value = {});
  static QByteArray encodeErrorEnvelope(const MethodError& error);
  // Success or error; an empty buffer is no envelope (a channel reads it as not implemented).
  static Decoded<MethodResult> decodeEnvelope(QByteArrayView envelope);

  // The reply bytes of a result: an envelope, or empty for not implemented.
  static QByteArray encodeResult(const MethodResult& result);
  // The reverse: empty bytes are not implemented.
  static Decoded<MethodResult> decodeResult(QByteArrayView reply);
};

}  // namespace tivro
