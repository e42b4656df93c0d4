#include "platform/channel/method_call_error.h"

namespace tivro {
namespace {

std::string describeFailure(const QString& channel, const QString& method, const MethodResult& result) {
  return QStringLiteral("%1.%2 failed: %3").arg(channel, method, result.toDebugString()).toStdString();
}

}  // namespace

MethodCallError::MethodCallError(QString channel, QString method, MethodResult result)
    : std::runtime_error(describeFailure(channel, method, result)),
      channel_(std::move(channel)),
      method_(std::move(method)),
      result_(std::move(result)) {}

QString MethodCallError::code() const {
  return result_.isNotImplemented() ? QStringLiteral("not_implemented") : result_.error.code;
}

QCoro::Task<EncodableValue> invokeOrThrow(const MethodChannel& channel, QString method,
                                          EncodableValue arguments) {
  // The channel may be gone once the call is sent; keep its name for the error.
  const QString name = channel.name();
  auto call = channel.invokeMethod(method, std::move(arguments));
  MethodResult result = co_await call;
  if (!result.isSuccess()) throw MethodCallError(name, method, std::move(result));
  co_return std::move(result.value);
}

}  // namespace tivro
