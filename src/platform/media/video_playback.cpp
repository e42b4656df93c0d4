/*
 * Drives one libmpv session per player and turns its events and pictures into Qt state and
 * signals. Libmpv's threads reach the player only through Wakeup, which posts drainEvents or
 * renderFrame to the player's thread; those two refresh the cached fields that the getters read.
 * Play, pause and seek go to the session and leave the cached fields alone, so their effect shows
 * once libmpv reports it back. A player without a session still exists, but its controls do
 * nothing.
 */
#include "platform/media/video_playback.h"

#include <QMetaObject>
#include <QMutex>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <clocale>
#include <mutex>

#include "platform/media/local_media_file.h"
#include "platform/log/log.h"

namespace tivro {

void ensureVideoPlaybackReady() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::setlocale(LC_NUMERIC, "C");
    logEvent(u"video.playbackReady");
  });
}

std::unique_ptr<PlayerSession> createPlayerSession(const PlayerSetup& setup, QString& error) {
  ensureVideoPlaybackReady();
  const MediaRuntimeLoad& media = loadMediaRuntime();
  if (!media.runtime) {
    error = media.error;
    return nullptr;
  }
  std::unique_ptr<PlayerSession> session = media.runtime->createPlayer(setup, error);
  if (!session) logWarning(u"video.playerFailed", {{"error", error}});
  return session;
}

// libmpv calls back from its own threads. The callbacks only post a call to the player's
// thread; `detach` under the lock guarantees no post reaches a player being destroyed.
struct MpvVideoPlayer::Wakeup {
  // Held while a call is posted, so detach waits for a post in progress and the target cannot
  // vanish halfway.
  QMutex mutex;
  MpvVideoPlayer* target = nullptr;
  // Each flag stays true from the first wakeup until the posted call starts, so a burst of wakeups
  // posts one call.
  std::atomic<bool> eventsQueued{false};
  std::atomic<bool> frameQueued{false};

  void detach() {
    QMutexLocker lock(&mutex);
    target = nullptr;
  }

  static void onEvents(void* context) {
    auto* self = static_cast<Wakeup*>(context);
    if (self->eventsQueued.exchange(true)) return;
    QMutexLocker lock(&self->mutex);
    if (MpvVideoPlayer* player = self->target) {
      QMetaObject::invokeMethod(player, [player] { player->drainEvents(); }, Qt::QueuedConnection);
    }
  }

  static void onFrame(void* context) {
    auto* self = static_cast<Wakeup*>(context);
    if (self->frameQueued.exchange(true)) return;
    QMutexLocker lock(&self->mutex);
    if (MpvVideoPlayer* player = self->target) {
      QMetaObject::invokeMethod(player, [player] { player->renderFrame(); }, Qt::QueuedConnection);
    }
  }
};

std::unique_ptr<MpvVideoPlayer> MpvVideoPlayer::open(const QString& path, MpvOpenOptions options) {
  const std::optional<QString> file = localMediaFilePath(path);
  if (!file) return nullptr;
  QString error;
  std::unique_ptr<PlayerSession> session = createPlayerSession({.muted = options.muted}, error);
  auto wakeup = std::make_shared<Wakeup>();
  const bool started = session != nullptr;
  std::unique_ptr<MpvVideoPlayer> player(new MpvVideoPlayer(std::move(session), wakeup));
  if (!started) {
    // Reported as a failed load, once the caller had the chance to connect.
    QTimer::singleShot(0, player.get(), [p = player.get(), error] {
      p->fail(QStringLiteral("Video can't play on this computer. %1").arg(error));
    });
    return player;
  }
  if (!player->session_->loadFile(*file)) player->fail(QStringLiteral("The video could not be opened."));
  return player;
}

MpvVideoPlayer::MpvVideoPlayer(std::unique_ptr<PlayerSession> session, std::shared_ptr<Wakeup> wakeup)
    : session_(std::move(session)), wakeup_(std::move(wakeup)) {
  // Set before the callbacks are handed over: a wakeup that found no target would leave its queued
  // flag true, and later ones would then return early without posting.
  wakeup_->target = this;
  if (!session_) return;
  // The lambdas share ownership of the Wakeup and not of the player, so a callback arriving after
  // the player is gone still finds a valid mutex and a null target.
  session_->setWakeups([wakeup = wakeup_] { Wakeup::onEvents(wakeup.get()); },
                       [wakeup = wakeup_] { Wakeup::onFrame(wakeup.get()); });
  // The four can share id 0 because drainEvents tells them apart by name.
  session_->observe(0, "time-pos", PropertyFormat::number);
  session_->observe(0, "duration", PropertyFormat::number);
  session_->observe(0, "pause", PropertyFormat::flag);
  session_->observe(0, "eof-reached", PropertyFormat::flag);
}

MpvVideoPlayer::~MpvVideoPlayer() {
  wakeup_->detach();
  // The session stops playback now and shuts libmpv down off this thread.
  session_.reset();
}

void MpvVideoPlayer::setLooping(bool loop) {
  if (session_) session_->setString("loop-file", loop ? "inf" : "no");
}

void MpvVideoPlayer::setVolume(double volume) {
  if (session_) session_->setDouble("volume", std::clamp(volume, 0.0, 1.0) * 100.0);
}

void MpvVideoPlayer::play() {
  if (session_) session_->setString("pause", "no");
}
void MpvVideoPlayer::pause() {
  if (session_) session_->setString("pause", "yes");
}

void MpvVideoPlayer::seekTo(qint64 positionMs) {
  if (!session_) return;
  // 1500 ms is sent as "1.500"; a negative position becomes "0.000".
  const QByteArray seconds = QByteArray::number(double(std::max<qint64>(positionMs, 0)) / 1000.0, 'f', 3);
  session_->commandAsync({"seek", seconds, "absolute+exact"});
}

qint64 MpvVideoPlayer::positionMs() const {
  if (atEnd_ && durationMs_ > 0) return durationMs_;
  // With a duration of 10000, a reported 10040 reads as 10000. While the duration is unknown the
  // reported time is its own upper limit, and the inner max keeps that limit from falling below 0,
  // as std::clamp requires.
  return std::clamp<qint64>(timePosMs_, 0, durationMs_ > 0 ? durationMs_ : std::max<qint64>(timePosMs_, 0));
}

void MpvVideoPlayer::fail(const QString& error) {
  // Only the first outcome of a load counts: an error after the file loaded, or a second failure,
  // changes no state and emits nothing.
  if (loadState_ != LoadState::loading) return;
  loadState_ = LoadState::failed;
  errorText_ = error;
  emit loadFinished();
}

void MpvVideoPlayer::updateNaturalSize() { naturalSize_ = session_->naturalSize(); }

void MpvVideoPlayer::drainEvents() {
  // Cleared before the loop, so an event arriving while it runs posts another drain rather than
  // being left waiting.
  wakeup_->eventsQueued = false;
  if (!session_) return;
  for (;;) {
    const PlayerEvent event = session_->nextEvent();
    if (event.kind == PlayerEvent::Kind::none) break;
    switch (event.kind) {
      case PlayerEvent::Kind::fileLoaded:
        updateNaturalSize();
        if (loadState_ == LoadState::loading) {
          loadState_ = LoadState::loaded;
          emit loadFinished();
        }
        break;
      case PlayerEvent::Kind::videoReconfigured:
        updateNaturalSize();
        break;
      case PlayerEvent::Kind::propertyChanged: {
        if (event.name == "time-pos") {
          timePosMs_ = event.number ? qRound64(*event.number * 1000.0) : 0;
        } else if (event.name == "duration") {
          durationMs_ = event.number ? qRound64(*event.number * 1000.0) : 0;
        } else if (event.name == "pause") {
          // An unavailable value counts as paused, while for the end of the file below it counts
          // as not reached.
          paused_ = !event.flag || *event.flag;
        } else if (event.name == "eof-reached") {
          atEnd_ = event.flag && *event.flag;
        }
        emit progressChanged();
        break;
      }
      case PlayerEvent::Kind::fileEnded:
        if (event.failed) {
          logWarning(u"video.loadFailed", {{"error", event.errorText}});
          fail(event.errorText);
        }
        break;
      case PlayerEvent::Kind::shutdown:
        fail(QStringLiteral("The video player stopped."));
        return;
      default:
        break;
    }
  }
}

void MpvVideoPlayer::renderFrame() {
  wakeup_->frameQueued = false;
  if (!session_ || !session_->frameUpdated()) return;
  if (naturalSize_.isEmpty()) updateNaturalSize();
  QImage frame = session_->renderFrame(naturalSize_);
  if (frame.isNull()) return;
  frame_ = std::move(frame);
  emit frameReady();
}

}  // namespace tivro

#include "moc_video_playback.cpp"
