#pragma once
// For clients of a plug-in channel whose callers treat a failed call as an exception: the call
// answered an error envelope, or nobody on the other end implements the method.
//
//   const EncodableValue stats = co_await invokeOrThrow(channel, "getStats");
//   catch (const MethodCallError& e) { if (e.isNotImplemented()) ... }
#include "platform/channel/method_channel.h"

#include <QString>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace tivro {

class MethodCallError : public std::runtime_error {
 public:
  MethodCallError(QString channel, QString method, MethodResult result);

  const QString& channel() const { return channel_; }
  const QString& method() const { return method_; }
  const MethodResult& result() const { return result_; }
  bool isNotImplemented() const { return result_.isNotImplemented(); }
  // The error envelope's code, or "not_implemented".
  QString code() const;

 private:
  QString channel_;
  QString method_;
  MethodResult result_;
};

// The success value of the call; throws MethodCallError for an error or a method nobody
// implements.
QCoro::Task<EncodableValue> invokeOrThrow(const MethodChannel& channel, QString method,
                                          EncodableValue arguments = {});

}  // namespace tivro
