/*
 * Turns method calls and their replies into bytes and back, each time with a fresh CodecWriter or
 * CodecReader over one buffer, so nothing is kept between calls. The decoders read values in the
 * order the encoders write them, check the types they need and refuse leftover bytes. Input they
 * cannot accept comes back as a failed Decoded. encodeResult and decodeResult wrap the envelope
 * functions and add the one reply that has no envelope.
 */
#include "platform/channel/standard_method_codec.h"

namespace tivro {

namespace {

constexpr std::uint8_t envelopeSuccess = 0;
constexpr std::uint8_t envelopeError = 1;

// The reader's own error is appended when it has one. It has none when the bytes were readable but
// held the wrong kind of value, and then the text is just the given description.
template <typename T>
Decoded<T> methodCodecFailure(const QString& what, const CodecReader& reader) {
  return Decoded<T>::failure(reader.error().isEmpty() ? what : what + QLatin1String(": ") + reader.error());
}

}  // namespace

MethodResult MethodResult::success(EncodableValue value) {
  MethodResult result;
  result.kind = Kind::success;
  result.value = std::move(value);
  return result;
}

MethodResult MethodResult::failure(QString code, QString message, EncodableValue details) {
  MethodResult result;
  result.kind = Kind::error;
  result.error = {std::move(code), std::move(message), std::move(details)};
  return result;
}

MethodResult MethodResult::notImplemented() { return {}; }

QString MethodResult::toDebugString() const {
  switch (kind) {
    case Kind::success: return QStringLiteral("success(%1)").arg(value.toDebugString());
    case Kind::error:
      // The three-argument arg() substitutes in one pass, so a message that contains %3 is printed
      // as it is and not replaced by the details.
      return QStringLiteral("error(%1, \"%2\", %3)").arg(error.code, error.message, error.details.toDebugString());
    case Kind::notImplemented: return QStringLiteral("notImplemented");
  }
  return {};
}

QByteArray StandardMethodCodec::encodeMethodCall(const MethodCall& call) {
  QByteArray buffer;
  CodecWriter writer(buffer);
  writer.writeValue(call.method);
  writer.writeValue(call.arguments);
  return buffer;
}

Decoded<MethodCall> StandardMethodCodec::decodeMethodCall(QByteArrayView message) {
  CodecReader reader(message);
  auto method = reader.readValue();
  if (!method) return methodCodecFailure<MethodCall>(QStringLiteral("invalid method call"), reader);
  if (!method->isString()) return Decoded<MethodCall>::failure(QStringLiteral("method name is not a string"));
  auto arguments = reader.readValue();
  if (!arguments) return methodCodecFailure<MethodCall>(QStringLiteral("invalid method arguments"), reader);
  if (!reader.atEnd()) return Decoded<MethodCall>::failure(QStringLiteral("bytes after the method call"));
  return MethodCall{*method->asString(), std::move(*arguments)};
}

QByteArray StandardMethodCodec::encodeSuccessEnvelope(const EncodableValue& value) {
  QByteArray buffer;
  CodecWriter writer(buffer);
  writer.writeByte(envelopeSuccess);
  writer.writeValue(value);
  return buffer;
}

QByteArray StandardMethodCodec::encodeErrorEnvelope(const MethodError& error) {
  QByteArray buffer;
  CodecWriter writer(buffer);
  writer.writeByte(envelopeError);
  writer.writeValue(error.code);
  // decodeEnvelope turns the null back into an empty string, so an empty message compares equal
  // after a round trip.
  writer.writeValue(error.message.isEmpty() ? EncodableValue() : EncodableValue(error.message));
  writer.writeValue(error.details);
  return buffer;
}

Decoded<MethodResult> StandardMethodCodec::decodeEnvelope(QByteArrayView envelope) {
  CodecReader reader(envelope);
  const auto tag = reader.readByte();
  if (!tag) return Decoded<MethodResult>::failure(QStringLiteral("expected an envelope, got nothing"));
  if (*tag == envelopeSuccess) {
    auto value = reader.readValue();
    if (!value) return methodCodecFailure<MethodResult>(QStringLiteral("invalid success envelope"), reader);
    if (!reader.atEnd()) return Decoded<MethodResult>::failure(QStringLiteral("bytes after the envelope"));
    return MethodResult::success(std::move(*value));
  }
  if (*tag != envelopeError) {
    return Decoded<MethodResult>::failure(QStringLiteral("unknown envelope %1").arg(*tag));
  }
  auto code = reader.readValue();
  // Each read runs only if the one before it succeeded, so a failed reader is not read further and
  // an empty details stands for a failure in any of the three.
  auto message = code ? reader.readValue() : std::nullopt;
  auto details = message ? reader.readValue() : std::nullopt;
  if (!details) return methodCodecFailure<MethodResult>(QStringLiteral("invalid error envelope"), reader);
  // Some writers add a stack trace (text or null) as a fourth value.
  if (!reader.atEnd()) {
    auto trace = reader.readValue();
    // The trace is checked and then dropped, as MethodResult has no field for it. A fifth value is
    // caught by the atEnd() test below.
    if (!trace || !(trace->isString() || trace->isNull())) {
      return methodCodecFailure<MethodResult>(QStringLiteral("invalid error envelope"), reader);
    }
  }
  if (!code->isString() || !(message->isString() || message->isNull()) || !reader.atEnd()) {
    return Decoded<MethodResult>::failure(QStringLiteral("invalid error envelope"));
  }
  return MethodResult::failure(*code->asString(), message->isString() ? *message->asString() : QString(),
                               std::move(*details));
}

QByteArray StandardMethodCodec::encodeResult(const MethodResult& result) {
  switch (result.kind) {
    case MethodResult::Kind::success: return encodeSuccessEnvelope(result.value);
    case MethodResult::Kind::error: return encodeErrorEnvelope(result.error);
    // Differs from a success that carries null, which is two bytes: tag 0 and type byte 0.
    case MethodResult::Kind::notImplemented: return {};
  }
  return {};
}

Decoded<MethodResult> StandardMethodCodec::decodeResult(QByteArrayView reply) {
  // Has to come first, since decodeEnvelope reports an empty buffer as a failure.
  if (reply.isEmpty()) return MethodResult::notImplemented();
  return decodeEnvelope(reply);
}

}  // namespace tivro
