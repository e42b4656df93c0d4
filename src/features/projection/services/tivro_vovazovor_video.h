#pragma once
// The native video player's channel, one call per method. A call that fails (an error answer,
// or no player on the other end) throws MethodCallError; a method the player lacks throws one
// whose isNotImplemented() is true.
#include <QString>
#include <QtGlobal>
#include <qcoro/qcorotask.h>

#include "platform/channel/event_channel.h"
#include "platform/channel/method_call_error.h"
#include "platform/channel/method_channel.h"

namespace tivro {

inline constexpr char kVovazovorVideoChannel[] = "tivro_vovazovor_video";
inline constexpr char kVovazovorVideoEventsChannel[] = "tivro_vovazovor_video/events";

// Thread affinity: the messenger's thread.
class TivroVovazovorVideo {
 public:
  explicit TivroVovazovorVideo(BinaryMessenger& messenger);

  // Players over the window `windowId`: its children, or, detached, windows of their own whose
  // rectangles are offset by the screen position.
  QCoro::Task<> init(qint64 windowId, bool detached, int screenX, int screenY);
  QCoro::Task<> createPlayer(QString playerId);
  QCoro::Task<> disposePlayer(QString playerId);
  QCoro::Task<> setSource(QString playerId, QString path);
  // Physical pixels of the window's area.
  QCoro::Task<> setRect(QString playerId, double x, double y, double w, double h, bool belowContent);
  QCoro::Task<> setFit(QString playerId, QString fit);
  QCoro::Task<> setLoop(QString playerId, bool loop);
  QCoro::Task<> setVolume(QString playerId, double volume);
  QCoro::Task<> play(QString playerId);
  QCoro::Task<> pause(QString playerId);
  QCoro::Task<> setOpacity(QString playerId, double opacity, int durationMs);
  QCoro::Task<> shutdown();

  // The players' events: maps whose "type" is "metadata", a state or "error".
  EventSubscription listen(EventListener listener);

 private:
  QCoro::Task<> call(QString method, EncodableValue arguments = {});
  QCoro::Task<> callFor(QString method, QString playerId);

  MethodChannel channel_;
  EventChannel events_;
};

}  // namespace tivro
