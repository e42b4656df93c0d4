/*
 * Plays a local video through libmpv and turns its frames into software-drawn QImages. libmpv's
 * callbacks reach only Wakeup, which queues drainEvents or renderFrame on the player's thread,
 * where cached state is updated and signals are sent. Opening creates the handle, the render
 * context and the player in that order and issues loadfile last, so callbacks and observers are in
 * place before the file's events. Destruction detaches, unhooks and stops, then frees on a pool
 * thread.
 */
#include "features/media/services/video_playback.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <QMetaObject>
#include <QMutex>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdlib>
#include <mutex>

#include "features/media/services/local_media_file.h"
#include "features/media/services/mpv_options.h"
#include "platform/log/log.h"

namespace tivro {

void ensureVideoPlaybackReady() {
  static std::once_flag once;
  std::call_once(once, [] {
    // mpv_create refuses to work unless LC_NUMERIC is "C", so createRestrictedMpv comes through
    // here first. The setting holds for the whole process, and call_once won't repeat it if other
    // code changes the locale later.
    std::setlocale(LC_NUMERIC, "C");
    logEvent(u"video.playbackReady", {{"mpvApi", static_cast<qint64>(mpv_client_api_version())}});
  });
}

// libmpv calls back from its own threads. The callbacks only post a call to the player's
// thread; `detach` under the lock guarantees no post reaches a player being destroyed.
struct MpvVideoPlayer::Wakeup {
  // Guards target. A callback holds it while posting, so detach waits for a post in progress.
  QMutex mutex;
  MpvVideoPlayer* target = nullptr;
  // True from the moment a call is queued until that call starts. Callbacks in between return
  // early, so a burst of 50 leaves one queued call.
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
      // The player is also the receiver, so Qt drops the queued call if the player is destroyed
      // before it runs.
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

namespace {


void* alignedFrameBuffer(qsizetype bytes) {
  // libmpv's software renderer wants 64-byte alignment and may write a little past the end.
  return std::aligned_alloc(64, static_cast<size_t>((bytes + 64 + 63) / 64 * 64));
}

}  // namespace

// The caller owns the handle returned; on null nothing is left to destroy.
mpv_handle* createRestrictedMpv(MpvOpenOptions options,
                                const std::vector<std::pair<QByteArray, QByteArray>>& extraOptions) {
  ensureVideoPlaybackReady();
  mpv_handle* mpv = mpv_create();
  if (!mpv) {
    logWarning(u"video.mpvCreateFailed");
    return nullptr;
  }
  // The "libmpv" output has to be chosen before initialisation; it makes mpv draw through a render
  // context instead of a window of its own.
  if (mpv_set_option_string(mpv, "vo", "libmpv") < 0 || !applyMpvSafetyOptions(mpv)) {
    logWarning(u"video.mpvOptionRefused");
    mpv_terminate_destroy(mpv);
    return nullptr;
  }
  // Deselects the audio track instead of lowering the volume, so setVolume alone doesn't bring the
  // sound back.
  if (options.muted) mpv_set_option_string(mpv, "aid", "no");
  // Set last, so an extra option replaces an earlier value of the same name. A refused one is
  // passed over.
  for (const auto& [name, value] : extraOptions) mpv_set_option_string(mpv, name.constData(), value.constData());
  if (mpv_initialize(mpv) < 0) {
    logWarning(u"video.mpvInitializeFailed");
    mpv_terminate_destroy(mpv);
    return nullptr;
  }
  return mpv;
}

mpv_render_context* createSoftwareRenderContext(mpv_handle* mpv) {
  mpv_render_param params[] = {
      {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
      {MPV_RENDER_PARAM_INVALID, nullptr},
  };
  mpv_render_context* render = nullptr;
  if (mpv_render_context_create(&render, mpv, params) < 0) {
    logWarning(u"video.mpvRenderContextFailed");
    return nullptr;
  }
  return render;
}

void destroyMpvLater(mpv_handle* mpv, mpv_render_context* render, std::shared_ptr<void> keepAlive) {
  // Both calls can block while decoding winds down. keepAlive holds the callbacks' context until
  // they are done.
  QThreadPool::globalInstance()->start([mpv, render, keepAlive = std::move(keepAlive)] {
    // The render context must go before the handle it was created on.
    if (render) mpv_render_context_free(render);
    if (mpv) mpv_terminate_destroy(mpv);
  });
}

QSize mpvNaturalSize(mpv_handle* mpv) {
  int64_t w = 0;
  int64_t h = 0;
  // dwidth/dheight apply the display aspect; width/height are the container's figures.
  if (mpv_get_property(mpv, "dwidth", MPV_FORMAT_INT64, &w) < 0 || w <= 0 ||
      mpv_get_property(mpv, "dheight", MPV_FORMAT_INT64, &h) < 0 || h <= 0) {
    w = h = 0;
    if (mpv_get_property(mpv, "width", MPV_FORMAT_INT64, &w) < 0 ||
        mpv_get_property(mpv, "height", MPV_FORMAT_INT64, &h) < 0) {
      w = h = 0;
    }
  }
  // An empty size means that no dimensions are known yet; renderFrame then asks again at the next
  // frame.
  return (w > 0 && h > 0) ? QSize(int(w), int(h)) : QSize();
}

QImage renderMpvSoftwareFrame(mpv_render_context* render, QSize naturalSize) {
  if (naturalSize.isEmpty()) return {};
  // boundedTo caps each side on its own and scaled then restores the aspect inside that box. With
  // a limit of 1920x1080, 3840x1600 is capped to 1920x1080 and ends as 1920x800, while a smaller
  // picture keeps its size.
  const QSize size = naturalSize.scaled(naturalSize.boundedTo(kMaxVideoFrameSize), Qt::KeepAspectRatio);
  if (size.isEmpty()) return {};
  // Rows are padded to 64 bytes: 854 pixels need 3416, and (3416 + 63) / 64 = 54 blocks make 3456.
  const qsizetype stride = (qsizetype(size.width()) * 4 + 63) / 64 * 64;
  void* buffer = alignedFrameBuffer(stride * size.height());
  if (!buffer) return {};
  int renderSize[2] = {size.width(), size.height()};
  size_t renderStride = static_cast<size_t>(stride);
  // Never wait on the UI thread for the frame's display time; the frame is shown when drawn.
  int blockForTargetTime = 0;
  mpv_render_param params[] = {
      {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
      {MPV_RENDER_PARAM_SW_SIZE, renderSize},
      {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("bgr0")},
      {MPV_RENDER_PARAM_SW_STRIDE, &renderStride},
      {MPV_RENDER_PARAM_SW_POINTER, buffer},
      {MPV_RENDER_PARAM_INVALID, nullptr},
  };
  if (mpv_render_context_render(render, params) < 0) {
    std::free(buffer);
    return {};
  }
  // "bgr0" leaves the fourth byte undefined, and RGB32 wants it opaque.
  auto* bytes = static_cast<uchar*>(buffer);
  for (int y = 0; y < size.height(); ++y) {
    // Steps by the stride, as padding may follow the pixels of a row.
    uchar* row = bytes + y * stride;
    for (int x = 0; x < size.width(); ++x) row[x * 4 + 3] = 0xFF;
  }
  // From here the image owns the buffer and frees it with its last copy; only the failure path
  // above frees it by hand.
  return QImage(bytes, size.width(), size.height(), stride, QImage::Format_RGB32, [](void* data) { std::free(data); },
                buffer);
}

std::unique_ptr<MpvVideoPlayer> MpvVideoPlayer::open(const QString& path, MpvOpenOptions options) {
  const std::optional<QString> file = localMediaFilePath(path);
  if (!file) return nullptr;
  mpv_handle* mpv = createRestrictedMpv(options);
  if (!mpv) return nullptr;
  mpv_render_context* render = createSoftwareRenderContext(mpv);
  if (!render) {
    mpv_terminate_destroy(mpv);
    return nullptr;
  }
  // Shared because the shutdown on the pool thread can outlast the player.
  auto wakeup = std::make_shared<Wakeup>();
  std::unique_ptr<MpvVideoPlayer> player(new MpvVideoPlayer(mpv, render, wakeup));
  const QByteArray utf8 = file->toUtf8();
  const char* command[] = {"loadfile", utf8.constData(), nullptr};
  // A refused command still yields a player, in the failed state. loadFinished has then been sent
  // before the caller holds the object, so the caller has to look at the load state too.
  if (mpv_command(mpv, command) < 0) player->fail(QStringLiteral("The video could not be opened."));
  return player;
}

MpvVideoPlayer::MpvVideoPlayer(mpv_handle* mpv, mpv_render_context* render,
                               std::shared_ptr<Wakeup> wakeup)
    : mpv_(mpv), render_(render), wakeup_(std::move(wakeup)) {
  // Set before the callbacks are registered, since they may fire at once and would find no player.
  wakeup_->target = this;
  mpv_set_wakeup_callback(mpv_, &Wakeup::onEvents, wakeup_.get());
  mpv_render_context_set_update_callback(render_, &Wakeup::onFrame, wakeup_.get());
  // libmpv reports each observed property once at the start and then on change. The names must
  // match those compared in drainEvents.
  mpv_observe_property(mpv_, 0, "time-pos", MPV_FORMAT_DOUBLE);
  mpv_observe_property(mpv_, 0, "duration", MPV_FORMAT_DOUBLE);
  mpv_observe_property(mpv_, 0, "pause", MPV_FORMAT_FLAG);
  mpv_observe_property(mpv_, 0, "eof-reached", MPV_FORMAT_FLAG);
}

MpvVideoPlayer::~MpvVideoPlayer() {
  // Comes first: after it returns, a callback still running on a libmpv thread can no longer post
  // to this object.
  wakeup_->detach();
  mpv_render_context_set_update_callback(render_, nullptr, nullptr);
  mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
  // Stop sound and decoding now; the rest of the shutdown happens off this thread.
  const char* stop[] = {"stop", nullptr};
  mpv_command_async(mpv_, 0, stop);
  destroyMpvLater(mpv_, render_, wakeup_);
}

void MpvVideoPlayer::setLooping(bool loop) {
  mpv_set_property_string(mpv_, "loop-file", loop ? "inf" : "no");
}

void MpvVideoPlayer::setVolume(double volume) {
  // 0.5 becomes 50 and 1.7 is held at 100, although mpv itself can amplify beyond that.
  double percent = std::clamp(volume, 0.0, 1.0) * 100.0;
  mpv_set_property(mpv_, "volume", MPV_FORMAT_DOUBLE, &percent);
}

void MpvVideoPlayer::play() { mpv_set_property_string(mpv_, "pause", "no"); }
void MpvVideoPlayer::pause() { mpv_set_property_string(mpv_, "pause", "yes"); }

void MpvVideoPlayer::seekTo(qint64 positionMs) {
  // 1234 ms becomes "1.234" and a negative position "0.000".
  const QByteArray seconds = QByteArray::number(double(std::max<qint64>(positionMs, 0)) / 1000.0, 'f', 3);
  const char* command[] = {"seek", seconds.constData(), "absolute+exact", nullptr};
  mpv_command_async(mpv_, 0, command);
}

qint64 MpvVideoPlayer::positionMs() const {
  // The last reported time can fall short of the duration, so a finished video answers with the
  // full length.
  if (atEnd_ && durationMs_ > 0) return durationMs_;
  // While the duration is unknown the upper bound is the position itself, but at least 0, as clamp
  // needs low <= high: -40 gives 0. With a duration of 5000, 5200 gives 5000.
  return std::clamp<qint64>(timePosMs_, 0, durationMs_ > 0 ? durationMs_ : std::max<qint64>(timePosMs_, 0));
}

void MpvVideoPlayer::fail(const QString& error) {
  // Only the first outcome of a load counts: an error after loading changes no state and sends no
  // second loadFinished.
  if (loadState_ != LoadState::loading) return;
  loadState_ = LoadState::failed;
  errorText_ = error;
  emit loadFinished();
}

void MpvVideoPlayer::updateNaturalSize() { naturalSize_ = mpvNaturalSize(mpv_); }

void MpvVideoPlayer::drainEvents() {
  // Cleared before the loop, not after it: an event arriving meanwhile then queues another call
  // instead of being left unread. At worst that call finds nothing.
  wakeup_->eventsQueued = false;
  for (;;) {
    // A timeout of 0 never waits; an empty queue gives MPV_EVENT_NONE. The event's data stays
    // valid only until the next call, so values are copied out below.
    const mpv_event* event = mpv_wait_event(mpv_, 0);
    if (event->event_id == MPV_EVENT_NONE) break;
    switch (event->event_id) {
      case MPV_EVENT_FILE_LOADED:
        updateNaturalSize();
        if (loadState_ == LoadState::loading) {
          loadState_ = LoadState::loaded;
          emit loadFinished();
        }
        break;
      case MPV_EVENT_VIDEO_RECONFIG:
        updateNaturalSize();
        break;
      case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* property = static_cast<const mpv_event_property*>(event->data);
        const QByteArray name(property->name);
        // A property without a value, such as the duration before a file is loaded, arrives
        // without data. Times then fall back to 0, "pause" to true and the end flag to false.
        const bool known = property->format != MPV_FORMAT_NONE && property->data != nullptr;
        if (name == "time-pos") {
          // Seconds are rounded to the nearest millisecond: 12.3456 becomes 12346.
          timePosMs_ = known ? qRound64(*static_cast<const double*>(property->data) * 1000.0) : 0;
        } else if (name == "duration") {
          durationMs_ = known ? qRound64(*static_cast<const double*>(property->data) * 1000.0) : 0;
        } else if (name == "pause") {
          paused_ = !known || *static_cast<const int*>(property->data) != 0;
        } else if (name == "eof-reached") {
          atEnd_ = known && *static_cast<const int*>(property->data) != 0;
        }
        emit progressChanged();
        break;
      }
      case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event->data);
        // A stop or a normal end arrives as the same event with another reason and must not count
        // as a failed load.
        if (end && end->reason == MPV_END_FILE_REASON_ERROR) {
          const QString error = QString::fromUtf8(mpv_error_string(end->error));
          logWarning(u"video.loadFailed", {{"error", error}});
          fail(error);
        }
        break;
      }
      case MPV_EVENT_SHUTDOWN:
        fail(QStringLiteral("The video player stopped."));
        // Returns because a break would leave only the switch and keep the loop waiting on a core
        // that is shutting down.
        return;
      default:
        break;
    }
  }
}

void MpvVideoPlayer::renderFrame() {
  // Cleared before the update, so a frame announced during drawing queues a new call.
  wakeup_->frameQueued = false;
  // libmpv also calls back for reasons other than a new frame; the flag tells them apart and
  // spares a needless draw.
  if (!(mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME)) return;
  // The first frame can come before the event that carries its size has been drained.
  if (naturalSize_.isEmpty()) updateNaturalSize();
  QImage frame = renderMpvSoftwareFrame(render_, naturalSize_);
  // When drawing fails, the previous frame is kept and no signal goes out.
  if (frame.isNull()) return;
  frame_ = std::move(frame);
  emit frameReady();
}

}  // namespace tivro

#include "moc_video_playback.cpp"
