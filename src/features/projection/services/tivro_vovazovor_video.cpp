/*
 * Drives native video players over a method channel, with each player addressed by an id the
 * caller supplies. The public requests only build an argument map and return the task of call(),
 * which alone waits for the reply and discards its value. No list of players or their settings is
 * kept, so the caller must track which ids exist and what was last sent. Player events arrive
 * separately through listen().
 */
#include "features/projection/services/tivro_vovazovor_video.h"

namespace tivro {

TivroVovazovorVideo::TivroVovazovorVideo(BinaryMessenger& messenger)
    : channel_(messenger, QString::fromLatin1(kVovazovorVideoChannel)),
      events_(messenger, QString::fromLatin1(kVovazovorVideoEventsChannel)) {}

// Arguments are taken by value because a coroutine can outlive the caller's expressions; the
// values then live in its frame. A failed request throws at the co_await and passes to whoever
// awaits the returned task.
QCoro::Task<> TivroVovazovorVideo::call(QString method, EncodableValue arguments) {
  auto sent = invokeOrThrow(channel_, std::move(method), std::move(arguments));
  co_await sent;
}

// Shared by the requests whose only argument is the player id. It is not a coroutine itself, so
// the map is complete before the task is returned.
QCoro::Task<> TivroVovazovorVideo::callFor(QString method, QString playerId) {
  return call(std::move(method), EncodableMap{{"playerId", std::move(playerId)}});
}

// The screen position is sent whether or not `detached` is set.
QCoro::Task<> TivroVovazovorVideo::init(qint64 windowId, bool detached, int screenX, int screenY) {
  return call("init", EncodableMap{{"windowId", std::int64_t(windowId)},
                                   {"detached", detached},
                                   {"screenX", std::int32_t(screenX)},
                                   {"screenY", std::int32_t(screenY)}});
}

// The id comes from the caller and is not returned by the player side, so the same string must be
// used in later requests for this player.
QCoro::Task<> TivroVovazovorVideo::createPlayer(QString playerId) { return callFor("createPlayer", std::move(playerId)); }

QCoro::Task<> TivroVovazovorVideo::disposePlayer(QString playerId) {
  return callFor("disposePlayer", std::move(playerId));
}

// Sends only the id and the path; looping, volume, fit and starting playback are requests of their
// own.
QCoro::Task<> TivroVovazovorVideo::setSource(QString playerId, QString path) {
  return call("setSource", EncodableMap{{"playerId", std::move(playerId)}, {"path", std::move(path)}});
}

// The rectangle and the stacking flag travel in one request, so a change to either one means
// sending all the values again.
QCoro::Task<> TivroVovazovorVideo::setRect(QString playerId, double x, double y, double w, double h,
                                           bool belowContent) {
  return call("setRect", EncodableMap{{"playerId", std::move(playerId)},
                                      {"x", x},
                                      {"y", y},
                                      {"w", w},
                                      {"h", h},
                                      {"belowContent", belowContent}});
}

// The fit is passed on as text without a check, so a misspelt name is not caught here.
QCoro::Task<> TivroVovazovorVideo::setFit(QString playerId, QString fit) {
  return call("setFit", EncodableMap{{"playerId", std::move(playerId)}, {"fit", std::move(fit)}});
}

QCoro::Task<> TivroVovazovorVideo::setLoop(QString playerId, bool loop) {
  return call("setLoop", EncodableMap{{"playerId", std::move(playerId)}, {"loop", loop}});
}

QCoro::Task<> TivroVovazovorVideo::setVolume(QString playerId, double volume) {
  // Always a double: the player refuses an integer volume.
  return call("setVolume", EncodableMap{{"playerId", std::move(playerId)}, {"volume", double(volume)}});
}

QCoro::Task<> TivroVovazovorVideo::play(QString playerId) { return callFor("play", std::move(playerId)); }

QCoro::Task<> TivroVovazovorVideo::pause(QString playerId) { return callFor("pause", std::move(playerId)); }

// Opacity and fade time go out together and unclamped; keeping them in range is up to the caller.
QCoro::Task<> TivroVovazovorVideo::setOpacity(QString playerId, double opacity, int durationMs) {
  return call("setOpacity", EncodableMap{{"playerId", std::move(playerId)},
                                         {"opacity", double(opacity)},
                                         {"durationMs", std::int32_t(durationMs)}});
}

// Sent without arguments, so it is not tied to one player. Nothing is reset in this object, and
// later requests would still be sent.
QCoro::Task<> TivroVovazovorVideo::shutdown() { return call("shutdown"); }

EventSubscription TivroVovazovorVideo::listen(EventListener listener) { return events_.listen(std::move(listener)); }

}  // namespace tivro
