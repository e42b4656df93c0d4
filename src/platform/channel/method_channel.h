#pragma once
// Method calls over a named channel with the standard method codec. The same class serves both
// ends: the caller awaits `invokeMethod`; the other end installs a handler that answers each call
// through its `MethodReply`. A method the handler does not know answers not implemented, and so
// does a channel with no handler at all.
#include "platform/channel/binary_messenger.h"
#include "platform/channel/standard_method_codec.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace tivro {

// The answer to one call. Copies share it; the first answer counts and later ones are dropped
// with a warning. If every copy is gone unanswered, the caller gets the error "no_reply".
class MethodReply {
 public:
  explicit MethodReply(BinaryMessenger::Reply reply);

  void success(const EncodableValue& value = {}) const;
  void error(const QString& code, const QString& message = {}, const EncodableValue& details = {}) const;
  void notImplemented() const;
  void answer(const MethodResult& result) const;
  bool answered() const;

 private:
  class State;
  std::shared_ptr<State> state_;
};

// Thread affinity: the messenger's thread.
class MethodChannel {
 public:
  using Handler = std::function<void(const MethodCall& call, const MethodReply& reply)>;
  // A coroutine handler: its result is the answer; an exception becomes the error "error".
  using AsyncHandler = std::function<QCoro::Task<MethodResult>(MethodCall call)>;

  MethodChannel(BinaryMessenger& messenger, QString name);
  // Removes the handler this channel set (not one set later by another channel of the name).
  ~MethodChannel();
  MethodChannel(const MethodChannel&) = delete;
  MethodChannel& operator=(const MethodChannel&) = delete;

  const QString& name() const { return name_; }
  BinaryMessenger* messenger() const { return messenger_; }

  // Calls `method` on the other end. Safe to await after this channel is gone. A reply that
  // cannot be decoded comes back as the error "codec_error".
  QCoro::Task<MethodResult> invokeMethod(QString method, EncodableValue arguments = {}) const;

  // Null removes the handler.
  void setMethodCallHandler(Handler handler);
  void setAsyncMethodCallHandler(AsyncHandler handler);

 private:
  QPointer<BinaryMessenger> messenger_;
  QString name_;
};

}  // namespace tivro
