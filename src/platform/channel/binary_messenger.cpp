#include "platform/channel/binary_messenger.h"

#include <QDebug>
#include <QThread>
#include <exception>

namespace tivro {

// The answer to one sent message. Answering twice is ignored; never answering (the message was
// dropped with its receiver, or the handler let go of the reply) answers with empty bytes.
class BinaryMessenger::PendingReply {
 public:
  PendingReply(QString channel, Reply reply, QObject* context)
      : channel_(std::move(channel)), reply_(std::move(reply)), context_(context) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() {
    if (!answered_) answer({});
  }

  void answer(const QByteArray& bytes) {
    if (answered_) {
      qWarning().noquote() << "channel" << channel_ << ": a message was answered twice; the second answer is dropped";
      return;
    }
    answered_ = true;
    if (!reply_ || !context_) return;
    QMetaObject::invokeMethod(
        context_.data(), [reply = std::move(reply_), bytes]() { reply(bytes); }, Qt::QueuedConnection);
  }

 private:
  QString channel_;
  Reply reply_;
  QPointer<QObject> context_;
  bool answered_ = false;
};

std::pair<std::unique_ptr<BinaryMessenger>, std::unique_ptr<BinaryMessenger>> BinaryMessenger::createPair() {
  std::unique_ptr<BinaryMessenger> first(new BinaryMessenger);
  std::unique_ptr<BinaryMessenger> second(new BinaryMessenger);
  first->peer_ = second.get();
  second->peer_ = first.get();
  return {std::move(first), std::move(second)};
}

BinaryMessenger::~BinaryMessenger() {
  // Handlers may own objects whose destruction answers pending replies; let them go first.
  QHash<QString, Slot> handlers = std::move(handlers_);
  handlers.clear();
}

void BinaryMessenger::send(const QString& channel, const QByteArray& message, Reply reply, QObject* replyContext) {
  Q_ASSERT(QThread::currentThread() == thread());
  auto pending = std::make_shared<PendingReply>(channel, std::move(reply), replyContext ? replyContext : this);
  BinaryMessenger* target = peer_.data();
  if (!target) return;  // `pending` answers empty as it goes
  QMetaObject::invokeMethod(
      target, [target, channel, message, pending]() { target->deliver(channel, message, pending); },
      Qt::QueuedConnection);
}

void BinaryMessenger::deliver(const QString& channel, const QByteArray& message,
                              const std::shared_ptr<PendingReply>& pending) {
  const auto it = handlers_.constFind(channel);
  if (it == handlers_.constEnd() || !it->handler) {
    pending->answer({});
    return;
  }
  // A copy: the handler may replace or remove itself while it runs.
  const MessageHandler handler = it->handler;
  const Reply reply = [pending](const QByteArray& bytes) { pending->answer(bytes); };
  try {
    handler(message, reply);
  } catch (const std::exception& error) {
    qWarning().noquote() << "channel" << channel << ": handler failed:" << error.what();
  } catch (...) {
    qWarning().noquote() << "channel" << channel << ": handler failed";
  }
}

void BinaryMessenger::setMessageHandler(const QString& channel, MessageHandler handler, const void* owner) {
  Q_ASSERT(QThread::currentThread() == thread());
  if (!handler) {
    removeMessageHandler(channel, owner);
    return;
  }
  handlers_.insert(channel, Slot{std::move(handler), owner});
}

bool BinaryMessenger::removeMessageHandler(const QString& channel, const void* owner) {
  const auto it = handlers_.find(channel);
  if (it == handlers_.end() || it->owner != owner) return false;
  // Moved out before erasing: destroying the handler may reach back into this messenger.
  Slot removed = std::move(*it);
  handlers_.erase(it);
  return true;
}

bool BinaryMessenger::hasMessageHandler(const QString& channel) const { return handlers_.contains(channel); }

const void* BinaryMessenger::messageHandlerOwner(const QString& channel) const {
  const auto it = handlers_.constFind(channel);
  return it == handlers_.constEnd() ? nullptr : it->owner;
}

}  // namespace tivro

#include "moc_binary_messenger.cpp"
