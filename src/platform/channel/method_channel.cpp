#include "platform/channel/method_channel.h"

#include "platform/channel/async_reply.h"

#include <QDebug>
#include <exception>

namespace tivro {

class MethodReply::State {
 public:
  explicit State(BinaryMessenger::Reply reply) : reply_(std::move(reply)) {}
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    if (!answered_) {
      answer(MethodResult::failure(QStringLiteral("no_reply"), QStringLiteral("The handler did not answer the call.")));
    }
  }

  void answer(const MethodResult& result) {
    if (answered_) {
      qWarning().noquote() << "method call answered twice; dropped:" << result.toDebugString();
      return;
    }
    answered_ = true;
    if (reply_) reply_(StandardMethodCodec::encodeResult(result));
  }
  bool answered() const { return answered_; }

 private:
  BinaryMessenger::Reply reply_;
  bool answered_ = false;
};

MethodReply::MethodReply(BinaryMessenger::Reply reply) : state_(std::make_shared<State>(std::move(reply))) {}

void MethodReply::success(const EncodableValue& value) const { state_->answer(MethodResult::success(value)); }

void MethodReply::error(const QString& code, const QString& message, const EncodableValue& details) const {
  state_->answer(MethodResult::failure(code, message, details));
}

void MethodReply::notImplemented() const { state_->answer(MethodResult::notImplemented()); }

void MethodReply::answer(const MethodResult& result) const { state_->answer(result); }

bool MethodReply::answered() const { return state_->answered(); }

namespace {

MethodResult methodFailureFromException(std::exception_ptr failure) {
  try {
    std::rethrow_exception(std::move(failure));
  } catch (const std::exception& error) {
    return MethodResult::failure(QStringLiteral("error"), QString::fromUtf8(error.what()));
  } catch (...) {
    return MethodResult::failure(QStringLiteral("error"), QStringLiteral("The handler failed."));
  }
}

// Runs on its own after the handler returns; answers when the coroutine finishes.
QCoro::Task<> answerFromAsyncHandler(MethodChannel::AsyncHandler handler, MethodCall call, MethodReply reply) {
  MethodResult result;
  try {
    result = co_await handler(std::move(call));
  } catch (...) {
    result = methodFailureFromException(std::current_exception());
  }
  reply.answer(result);
}

}  // namespace

MethodChannel::MethodChannel(BinaryMessenger& messenger, QString name) : messenger_(&messenger), name_(std::move(name)) {}

MethodChannel::~MethodChannel() {
  if (messenger_) messenger_->removeMessageHandler(name_, this);
}

QCoro::Task<MethodResult> MethodChannel::invokeMethod(QString method, EncodableValue arguments) const {
  // Everything needed after the first suspension is copied into the frame: `this` may be gone.
  QPointer<BinaryMessenger> messenger = messenger_;
  if (!messenger) co_return MethodResult::notImplemented();
  AsyncReply<QByteArray> reply;
  messenger->send(name_, StandardMethodCodec::encodeMethodCall({std::move(method), std::move(arguments)}),
                  [reply](const QByteArray& bytes) { reply.complete(bytes); });
  const QByteArray bytes = co_await reply;
  auto result = StandardMethodCodec::decodeResult(bytes);
  if (!result) co_return MethodResult::failure(QStringLiteral("codec_error"), result.error());
  co_return std::move(result).value();
}

void MethodChannel::setMethodCallHandler(Handler handler) {
  if (!messenger_) return;
  if (!handler) {
    messenger_->removeMessageHandler(name_, this);
    return;
  }
  messenger_->setMessageHandler(
      name_,
      [handler = std::move(handler)](const QByteArray& message, const BinaryMessenger::Reply& binaryReply) {
        auto call = StandardMethodCodec::decodeMethodCall(message);
        if (!call) {
          binaryReply(StandardMethodCodec::encodeErrorEnvelope({QStringLiteral("codec_error"), call.error(), {}}));
          return;
        }
        const MethodReply reply(binaryReply);
        try {
          handler(*call, reply);
        } catch (...) {
          if (!reply.answered()) reply.answer(methodFailureFromException(std::current_exception()));
        }
      },
      this);
}

void MethodChannel::setAsyncMethodCallHandler(AsyncHandler handler) {
  if (!handler) {
    setMethodCallHandler(nullptr);
    return;
  }
  setMethodCallHandler([handler = std::move(handler)](const MethodCall& call, const MethodReply& reply) {
    answerFromAsyncHandler(handler, call, reply);
  });
}

}  // namespace tivro
