/*
 * Runs both ends of an event stream over one channel name. The listening end registers a handler
 * and sends a listen call; the streaming end makes a stream for it, passes a sink to onListen and
 * sends events as envelopes, with empty bytes as the end. A sink works only while its stream is
 * the one in Streaming::active, so resetting that pointer silences it. The messenger's handlers
 * hold weak pointers, and the owner given with each keeps an older channel or subscription from
 * removing a newer one's handler.
 */
#include "platform/channel/event_channel.h"

#include "platform/channel/async_reply.h"

#include <QDebug>

namespace tivro {

namespace {

const QString& listenMethodName() {
  static const QString name = QStringLiteral("listen");
  return name;
}

const QString& cancelMethodName() {
  static const QString name = QStringLiteral("cancel");
  return name;
}

}  // namespace

// ---- streaming end

struct EventChannel::Streaming : std::enable_shared_from_this<EventChannel::Streaming> {
  QPointer<BinaryMessenger> messenger;
  QString name;
  StreamHandler handler;
  std::shared_ptr<EventSink::Stream> active;  // the stream of the current listen, if any

  void handle(const MethodCall& call, const BinaryMessenger::Reply& reply);
  void cancelForNewListen();
};

struct EventSink::Stream {
  std::weak_ptr<EventChannel::Streaming> owner;
  bool ended = false;
};

bool EventSink::isActive() const {
  if (!stream_ || stream_->ended) return false;
  const auto owner = stream_->owner.lock();
  // A sink kept from a first listen fails this test once a second listen has put its own stream in
  // place.
  return owner && owner->active == stream_ && owner->messenger;
}

void EventSink::sendBytes(const QByteArray& bytes) const {
  if (!isActive()) return;
  const auto owner = stream_->owner.lock();
  owner->messenger->send(owner->name, bytes);
}

void EventSink::success(const EncodableValue& event) const {
  sendBytes(StandardMethodCodec::encodeSuccessEnvelope(event));
}

void EventSink::error(const QString& code, const QString& message, const EncodableValue& details) const {
  sendBytes(StandardMethodCodec::encodeErrorEnvelope({code, message, details}));
}

void EventSink::endOfStream() const {
  // The empty message must go first, since sendBytes() drops everything once ended is set. The
  // stream stays the owner's active one, so a later listen or cancel still runs onCancel.
  sendBytes({});
  if (stream_) stream_->ended = true;
}

void EventChannel::Streaming::cancelForNewListen() {
  // Reset before onCancel, so that events the handler sends while cancelling are dropped. A
  // failure is only logged, because the call being answered is the new listen, which goes ahead.
  active.reset();
  const auto onCancel = handler.onCancel;  // a copy: the handler may replace itself
  if (!onCancel) return;
  if (auto error = onCancel({})) {
    qWarning().noquote() << "event channel" << name << ": cancel before a new listen failed:" << error->message;
  }
}

void EventChannel::Streaming::handle(const MethodCall& call, const BinaryMessenger::Reply& reply) {
  const StreamHandler current = handler;  // a copy: the handler may replace itself while it runs
  if (call.method == listenMethodName()) {
    // A second listen replaces the first stream, which is cancelled first.
    if (active) cancelForNewListen();
    auto stream = std::make_shared<EventSink::Stream>();
    stream->owner = weak_from_this();
    // Set before onListen, so the handler can send events from inside it; they are queued ahead of
    // the answer to the listen.
    active = stream;
    std::optional<MethodError> error;
    if (current.onListen) error = current.onListen(call.arguments, EventSink(stream));
    if (error) {
      if (active == stream) active.reset();
      reply(StandardMethodCodec::encodeErrorEnvelope(*error));
    } else {
      reply(StandardMethodCodec::encodeSuccessEnvelope());
    }
    return;
  }
  if (call.method == cancelMethodName()) {
    if (!active) {
      reply(StandardMethodCodec::encodeErrorEnvelope(
          {QStringLiteral("error"), QStringLiteral("No active stream to cancel"), {}}));
      return;
    }
    active.reset();
    std::optional<MethodError> error;
    if (current.onCancel) error = current.onCancel(call.arguments);
    reply(error ? StandardMethodCodec::encodeErrorEnvelope(*error) : StandardMethodCodec::encodeSuccessEnvelope());
    return;
  }
  reply({});
}

EventChannel::EventChannel(BinaryMessenger& messenger, QString name)
    : messenger_(&messenger), name_(std::move(name)) {}

// Does not call onCancel. Resetting active silences the sinks even when the channel is destroyed
// from within its own handler, where the running call still holds the Streaming.
EventChannel::~EventChannel() {
  if (streaming_) {
    streaming_->active.reset();
    if (messenger_) messenger_->removeMessageHandler(name_, streaming_.get());
  }
}

// A handler without onListen takes the channel out of service. Replacing one handler by another
// keeps a running stream: its sink goes on working, and the new handler's onCancel receives the
// cancel.
void EventChannel::setStreamHandler(StreamHandler handler) {
  if (!messenger_) return;
  if (!handler.onListen) {
    if (streaming_) {
      streaming_->active.reset();
      messenger_->removeMessageHandler(name_, streaming_.get());
      streaming_.reset();
    }
    return;
  }
  if (!streaming_) {
    streaming_ = std::make_shared<Streaming>();
    streaming_->messenger = messenger_;
    streaming_->name = name_;
  }
  streaming_->handler = std::move(handler);
  std::weak_ptr<Streaming> weak = streaming_;
  messenger_->setMessageHandler(
      name_,
      [weak](const QByteArray& message, const BinaryMessenger::Reply& reply) {
        const auto streaming = weak.lock();
        if (!streaming) {
          reply({});
          return;
        }
        auto call = StandardMethodCodec::decodeMethodCall(message);
        if (!call) {
          reply(StandardMethodCodec::encodeErrorEnvelope({QStringLiteral("codec_error"), call.error(), {}}));
          return;
        }
        streaming->handle(*call, reply);
      },
      streaming_.get());
}

// ---- listening end

struct EventSubscription::Listen {
  QPointer<BinaryMessenger> messenger;
  QString name;
  EventListener listener;
  EncodableValue arguments;
  bool active = true;

  // Stops delivery and tells the streaming end, unless a newer listen took the channel over.
  void stop(BinaryMessenger::Reply onAnswer) {
    active = false;
    // Removal fails when a newer listen owns the handler; a cancel sent then would end that
    // listen's stream at the other end. The empty answer lets a waiting cancel() finish.
    if (!messenger || !messenger->removeMessageHandler(name, this)) {
      if (onAnswer) onAnswer({});
      return;
    }
    messenger->send(name, StandardMethodCodec::encodeMethodCall({cancelMethodName(), arguments}), std::move(onAnswer));
  }

  void receive(const QByteArray& message) {
    if (!active) return;
    if (message.isEmpty()) {
      active = false;
      // The handler goes before onDone, so onDone may listen on the channel again. No cancel is
      // sent, as the streaming end has already finished.
      if (messenger) messenger->removeMessageHandler(name, this);
      if (listener.onDone) listener.onDone();
      return;
    }
    auto result = StandardMethodCodec::decodeEnvelope(message);
    if (!result) {
      if (listener.onError) listener.onError({QStringLiteral("codec_error"), result.error(), {}});
    } else if (result->isSuccess()) {
      if (listener.onEvent) listener.onEvent(result->value);
    } else if (listener.onError) {
      listener.onError(result->error);
    }
  }

  // Passes on failures only; a success needs no action. An error here leaves the subscription
  // active, with its handler in place.
  void listenAnswered(const QByteArray& reply) {
    if (!active || !listener.onError) return;
    auto result = StandardMethodCodec::decodeResult(reply);
    if (!result) {
      listener.onError({QStringLiteral("codec_error"), result.error(), {}});
    } else if (result->isError()) {
      listener.onError(result->error);
    } else if (result->isNotImplemented()) {
      listener.onError({QStringLiteral("not_implemented"), QStringLiteral("No stream handler for %1.").arg(name), {}});
    }
  }
};

EventSubscription& EventSubscription::operator=(EventSubscription&& other) noexcept {
  if (this != &other) {
    // Assigning over a running subscription cancels it without waiting for the answer.
    if (listen_ && listen_->active) listen_->stop({});
    listen_ = std::move(other.listen_);
  }
  return *this;
}

EventSubscription::~EventSubscription() {
  if (listen_ && listen_->active) listen_->stop({});
}

bool EventSubscription::isActive() const {
  // A newer listen on the same channel and messenger takes the events over.
  return listen_ && listen_->active && listen_->messenger &&
         listen_->messenger->messageHandlerOwner(listen_->name) == listen_.get();
}

// A second call returns at once, even while the first still waits, because stop() clears active
// before anything is sent.
QCoro::Task<> EventSubscription::cancel() {
  const std::shared_ptr<Listen> listen = listen_;  // `this` may be gone once suspended
  if (!listen || !listen->active) co_return;
  // Copies share one state, so the copy in the callback completes the one awaited. If stop()
  // answers at once, the value is already there and co_await does not suspend.
  AsyncReply<QByteArray> answer;
  listen->stop([answer](const QByteArray& bytes) { answer.complete(bytes); });
  co_await answer;
}

EventSubscription EventChannel::listen(EventListener listener, EncodableValue arguments) {
  auto listen = std::make_shared<EventSubscription::Listen>();
  listen->messenger = messenger_;
  listen->name = name_;
  listen->listener = std::move(listener);
  listen->arguments = std::move(arguments);
  if (!messenger_) {
    listen->active = false;
    return EventSubscription(listen);
  }
  std::weak_ptr<EventSubscription::Listen> weak = listen;
  messenger_->setMessageHandler(
      name_,
      [weak](const QByteArray& message, const BinaryMessenger::Reply& reply) {
        reply({});
        if (const auto current = weak.lock()) current->receive(message);
      },
      listen.get());
  messenger_->send(name_, StandardMethodCodec::encodeMethodCall({listenMethodName(), listen->arguments}),
                   [weak](const QByteArray& reply) {
                     if (const auto current = weak.lock()) current->listenAnswered(reply);
                   });
  return EventSubscription(listen);
}

// Both callbacks hold references, so the mutex and the sink must outlive the handler. The lock
// guards the sink against other threads that take the same mutex. On a second listen, onCancel
// clears the old sink before onListen stores the new one.
StreamHandler keepSinkHandler(std::recursive_mutex& mutex, std::optional<EventSink>& sink) {
  return {
      .onListen = [&mutex, &sink](const EncodableValue&, const EventSink& listener) -> std::optional<MethodError> {
        std::lock_guard lock(mutex);
        sink = listener;
        return std::nullopt;
      },
      .onCancel = [&mutex, &sink](const EncodableValue&) -> std::optional<MethodError> {
        std::lock_guard lock(mutex);
        sink.reset();
        return std::nullopt;
      },
  };
}

}  // namespace tivro
