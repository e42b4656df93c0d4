#pragma once
// A stream of events over a named channel with the standard method codec. The listening end sends
// "listen" (and later "cancel") as method calls; the streaming end answers them through its
// stream handler and sends each event as a success envelope, each stream error as an error
// envelope and the end of the stream as an empty message.
#include "platform/channel/binary_messenger.h"
#include "platform/channel/standard_method_codec.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

// Where a stream handler sends its events. Copies share one stream; a sink stops sending when its
// stream was cancelled, listened to again, ended, or when its channel is gone.
class EventSink {
 public:
  void success(const EncodableValue& event = {}) const;
  void error(const QString& code, const QString& message = {}, const EncodableValue& details = {}) const;
  void endOfStream() const;
  bool isActive() const;

 private:
  friend class EventChannel;
  struct Stream;
  explicit EventSink(std::shared_ptr<Stream> stream) : stream_(std::move(stream)) {}
  void sendBytes(const QByteArray& bytes) const;
  std::shared_ptr<Stream> stream_;
};

// The streaming end's handler. Returning an error refuses the listen or cancel call.
struct StreamHandler {
  std::function<std::optional<MethodError>(const EncodableValue& arguments, const EventSink& sink)> onListen;
  std::function<std::optional<MethodError>(const EncodableValue& arguments)> onCancel;
};

// A handler that keeps the newest listener's sink in `sink` until it cancels, each under `mutex`.
StreamHandler keepSinkHandler(std::recursive_mutex& mutex, std::optional<EventSink>& sink);

// The listening end's callbacks. A refused "listen" arrives at `onError`.
struct EventListener {
  std::function<void(const EncodableValue& event)> onEvent;
  std::function<void(const MethodError& error)> onError;
  std::function<void()> onDone;
};

// An active listen. Destroying it cancels without waiting.
class EventSubscription {
 public:
  EventSubscription() = default;
  EventSubscription(EventSubscription&&) noexcept = default;
  EventSubscription& operator=(EventSubscription&& other) noexcept;
  ~EventSubscription();

  bool isActive() const;
  // Stops delivery at once, then tells the streaming end and waits for its answer.
  QCoro::Task<> cancel();

 private:
  friend class EventChannel;
  struct Listen;
  explicit EventSubscription(std::shared_ptr<Listen> listen) : listen_(std::move(listen)) {}
  std::shared_ptr<Listen> listen_;
};

// Thread affinity: the messenger's thread.
class EventChannel {
 public:
  EventChannel(BinaryMessenger& messenger, QString name);
  // Removes the handler it set; its sinks stop sending.
  ~EventChannel();
  EventChannel(const EventChannel&) = delete;
  EventChannel& operator=(const EventChannel&) = delete;

  const QString& name() const { return name_; }

  // Streaming end. A handler with no `onListen` removes it.
  void setStreamHandler(StreamHandler handler);

  // Listening end. One listen per channel name and messenger: a new one replaces the old, which
  // then receives nothing and is no longer active.
  EventSubscription listen(EventListener listener, EncodableValue arguments = {});

 private:
  friend class EventSink;
  struct Streaming;
  QPointer<BinaryMessenger> messenger_;
  QString name_;
  std::shared_ptr<Streaming> streaming_;
};

}  // namespace tivro
