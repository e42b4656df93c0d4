#pragma once
// One end of an engine instance's message link. The application end and the platform end (the
// runner and the plug-ins) are created as a pair: what one end sends on a channel name arrives at
// the other end's handler for that name. Delivery and replies always happen on a later turn of
// the event loop, in the order they were sent, so replies and events share one queue.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

namespace tivro {

// Thread affinity: the thread that created the pair (the UI thread); every call is made there.
class BinaryMessenger final : public QObject {
  Q_OBJECT

 public:
  // Called once with the answer. Empty bytes mean that nothing handled the message.
  using Reply = std::function<void(const QByteArray& reply)>;
  // `reply` may be kept and called later; a message whose reply is dropped unanswered is
  // answered with empty bytes.
  using MessageHandler = std::function<void(const QByteArray& message, const Reply& reply)>;

  static std::pair<std::unique_ptr<BinaryMessenger>, std::unique_ptr<BinaryMessenger>> createPair();
  ~BinaryMessenger() override;

  // Sends `message` to the other end's handler of `channel`. `reply` gets the answer, queued to
  // `replyContext` (this end when null) and dropped when that object is gone. Without a handler,
  // or without the other end, the answer is empty.
  void send(const QString& channel, const QByteArray& message, Reply reply = {},
            QObject* replyContext = nullptr);

  // Handles messages sent by the other end on `channel`; a later handler replaces an earlier one.
  // `owner` marks who set it, so that removing it cannot remove someone else's handler.
  void setMessageHandler(const QString& channel, MessageHandler handler, const void* owner = nullptr);
  // Removes the handler of `channel` if `owner` set it; returns whether it did.
  bool removeMessageHandler(const QString& channel, const void* owner = nullptr);
  bool hasMessageHandler(const QString& channel) const;
  // Who set the handler of `channel` (null when there is none or it was set without an owner).
  const void* messageHandlerOwner(const QString& channel) const;

  BinaryMessenger* peer() const { return peer_; }

 private:
  struct Slot {
    MessageHandler handler;
    const void* owner = nullptr;
  };
  class PendingReply;

  BinaryMessenger() = default;
  void deliver(const QString& channel, const QByteArray& message, const std::shared_ptr<PendingReply>& pending);

  QPointer<BinaryMessenger> peer_;
  QHash<QString, Slot> handlers_;
};

}  // namespace tivro
