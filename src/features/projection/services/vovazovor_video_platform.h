/*
 * Puts the operations of the native video player behind an abstract class, so that the controller
 * can be handed another implementation in place of the channel-backed one. Players are addressed
 * by string ids that the caller picks, and each operation except listen() returns a task to await.
 * The default class holds nothing but its channel object, so it does not remember which players
 * exist or what they were sent.
 */
#pragma once
// What the video controller needs of the native video player. The default forwards every call
// to the player's channel unchanged; a failed call throws.
#include <QString>
#include <QtGlobal>
#include <qcoro/qcorotask.h>

#include "features/projection/services/tivro_vovazovor_video.h"

namespace tivro {

class VovazovorVideoPlatform {
 public:
  virtual ~VovazovorVideoPlatform() = default;

  // Strings are taken by value throughout: a coroutine implementation may suspend, and a reference
  // parameter could then outlive the caller's string.
  virtual QCoro::Task<> init(qint64 windowId, bool detached, int screenX, int screenY) = 0;
  virtual QCoro::Task<> createPlayer(QString playerId) = 0;
  virtual QCoro::Task<> disposePlayer(QString playerId) = 0;
  virtual QCoro::Task<> setSource(QString playerId, QString path) = 0;
  virtual QCoro::Task<> setRect(QString playerId, double x, double y, double w, double h, bool belowContent) = 0;
  virtual QCoro::Task<> setFit(QString playerId, QString fit) = 0;
  virtual QCoro::Task<> setLoop(QString playerId, bool loop) = 0;
  virtual QCoro::Task<> setVolume(QString playerId, double volume) = 0;
  virtual QCoro::Task<> play(QString playerId) = 0;
  virtual QCoro::Task<> pause(QString playerId) = 0;
  virtual QCoro::Task<> setOpacity(QString playerId, double opacity, int durationMs) = 0;
  virtual QCoro::Task<> shutdown() = 0;
  // Returns the subscription directly and not as a task, so a listener can be attached without
  // awaiting.
  virtual EventSubscription listen(EventListener listener) = 0;
};

class DefaultVovazovorVideoPlatform final : public VovazovorVideoPlatform {
 public:
  explicit DefaultVovazovorVideoPlatform(BinaryMessenger& messenger) : video_(messenger) {}

  // Not a coroutine itself: it hands back the inner task, so a failure inside that task surfaces
  // where the caller awaits it.
  QCoro::Task<> init(qint64 windowId, bool detached, int x, int y) override {
    return video_.init(windowId, detached, x, y);
  }
  QCoro::Task<> createPlayer(QString id) override { return video_.createPlayer(std::move(id)); }
  QCoro::Task<> disposePlayer(QString id) override { return video_.disposePlayer(std::move(id)); }
  QCoro::Task<> setSource(QString id, QString path) override { return video_.setSource(std::move(id), std::move(path)); }
  QCoro::Task<> setRect(QString id, double x, double y, double w, double h, bool below) override {
    return video_.setRect(std::move(id), x, y, w, h, below);
  }
  QCoro::Task<> setFit(QString id, QString fit) override { return video_.setFit(std::move(id), std::move(fit)); }
  QCoro::Task<> setLoop(QString id, bool loop) override { return video_.setLoop(std::move(id), loop); }
  QCoro::Task<> setVolume(QString id, double volume) override { return video_.setVolume(std::move(id), volume); }
  QCoro::Task<> play(QString id) override { return video_.play(std::move(id)); }
  QCoro::Task<> pause(QString id) override { return video_.pause(std::move(id)); }
  QCoro::Task<> setOpacity(QString id, double opacity, int ms) override {
    return video_.setOpacity(std::move(id), opacity, ms);
  }
  QCoro::Task<> shutdown() override { return video_.shutdown(); }
  EventSubscription listen(EventListener listener) override { return video_.listen(std::move(listener)); }

 private:
  // Held by value, so it lives exactly as long as the platform object.
  TivroVovazovorVideo video_;
};

}  // namespace tivro
