#include "features/media/services/audio_engine.h"

#include <mpv/client.h>

#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "features/media/services/local_media_file.h"
#include "features/media/services/mpv_options.h"
#include "features/media/services/video_playback.h"
#include "platform/async/detail/completion.h"
#include "platform/async/errors.h"
#include "platform/log/log.h"

namespace tivro {

// ---- The fallback -----------------------------------------------------------------------------

BroadcastSubscription UnavailableAudioEngine::states(std::function<void(const AudioEngineState&)> listener) {
  // Each listener gets its own one-event stream, a moment later (as a real player's would be).
  auto live = std::make_shared<bool>(true);
  QTimer::singleShot(0, [live, listener = std::move(listener)] {
    if (!*live) return;
    *live = false;
    listener(AudioEngineState{.error = kAudioUnavailableMessage});
  });
  return BroadcastSubscription([live] { *live = false; });
}

QCoro::Task<QList<AudioDeviceInfo>> UnavailableAudioEngine::devices() { co_return QList<AudioDeviceInfo>{}; }
QCoro::Task<> UnavailableAudioEngine::setDevice(std::optional<QString>) { co_return; }
QCoro::Task<> UnavailableAudioEngine::open(QString) {
  throw std::logic_error(kAudioUnavailableMessage.toStdString());
  co_return;
}
QCoro::Task<> UnavailableAudioEngine::play() { co_return; }
QCoro::Task<> UnavailableAudioEngine::pause() { co_return; }
QCoro::Task<> UnavailableAudioEngine::stop() { co_return; }
QCoro::Task<> UnavailableAudioEngine::seek(std::chrono::microseconds) { co_return; }
QCoro::Task<> UnavailableAudioEngine::setVolume(double) { co_return; }
QCoro::Task<> UnavailableAudioEngine::setLooping(bool) { co_return; }
QCoro::Task<> UnavailableAudioEngine::dispose() { co_return; }

// ---- libmpv -----------------------------------------------------------------------------------

// libmpv wakes us from its own threads: post one drain to the engine's thread; `detach` under
// the lock guarantees no post reaches an engine that is going away.
struct MpvAudioEngine::Wakeup {
  QMutex mutex;
  MpvAudioEngine* target = nullptr;
  std::atomic<bool> queued{false};

  void detach() {
    QMutexLocker lock(&mutex);
    target = nullptr;
  }
  static void onWake(void* context) {
    auto* self = static_cast<Wakeup*>(context);
    if (self->queued.exchange(true)) return;
    QMutexLocker lock(&self->mutex);
    if (MpvAudioEngine* engine = self->target) {
      QMetaObject::invokeMethod(engine, [engine] { engine->drainEvents(); }, Qt::QueuedConnection);
    }
  }
};

// An open() waiting for its playlist entry to load or fail.
struct MpvAudioEngine::PendingOpen {
  qint64 entryId = -1;
  std::shared_ptr<detail::Completion<std::monostate>> done = std::make_shared<detail::Completion<std::monostate>>();
};

namespace {

enum AudioPropertyId : uint64_t { kPauseProperty = 1, kIdleProperty, kPositionProperty, kDurationProperty };

std::chrono::microseconds secondsToMicros(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return std::chrono::microseconds(0);
  return std::chrono::microseconds(std::llround(seconds * 1'000'000.0));
}

QString nodeText(const mpv_node& node) {
  return node.format == MPV_FORMAT_STRING && node.u.string ? QString::fromUtf8(node.u.string) : QString();
}

// libmpv's texts are terse lower-case phrases ("unrecognized file format").
QString audioErrorText(const char* mpvText) {
  const QString reason = QString::fromUtf8(mpvText ? mpvText : "unknown error");
  return QStringLiteral("The audio file can't be played (%1).").arg(reason);
}

void destroyAudioPlayerLater(mpv_handle* mpv, std::shared_ptr<void> keepAlive) {
  // Shutting libmpv down joins its threads: never on the UI thread.
  QThreadPool::globalInstance()->start([mpv, keepAlive = std::move(keepAlive)] { mpv_terminate_destroy(mpv); });
}

}  // namespace

MpvAudioEngine::MpvAudioEngine(MpvAudioEngineOptions options) : wakeup_(std::make_shared<Wakeup>()) {
  ensureVideoPlaybackReady();  // the process-wide set-up (C numeric locale)
  mpv_ = mpv_create();
  if (!mpv_) throw std::runtime_error("libmpv could not be created.");
  bool ok = applyMpvSafetyOptions(mpv_) && mpv_set_option_string(mpv_, "vid", "no") >= 0 &&
            mpv_set_option_string(mpv_, "idle", "yes") >= 0;
  // No device is not "can't play": the player then runs silent and says why in its error.
  mpv_set_option_string(mpv_, "audio-fallback-to-null", "yes");
  if (ok && !options.audioOutput.isEmpty()) ok = mpv_set_option_string(mpv_, "ao", options.audioOutput.toUtf8().constData()) >= 0;
  if (!ok || mpv_initialize(mpv_) < 0) {
    mpv_terminate_destroy(mpv_);
    mpv_ = nullptr;
    throw std::runtime_error("libmpv could not be started.");
  }
  mpv_request_log_messages(mpv_, "error");
  int flag = 1;
  if (mpv_get_property(mpv_, "pause", MPV_FORMAT_FLAG, &flag) >= 0) paused_ = flag != 0;
  if (mpv_get_property(mpv_, "idle-active", MPV_FORMAT_FLAG, &flag) >= 0) idle_ = flag != 0;
  last_.playing = !paused_ && !idle_;
  mpv_observe_property(mpv_, kPauseProperty, "pause", MPV_FORMAT_FLAG);
  mpv_observe_property(mpv_, kIdleProperty, "idle-active", MPV_FORMAT_FLAG);
  mpv_observe_property(mpv_, kPositionProperty, "time-pos", MPV_FORMAT_DOUBLE);
  mpv_observe_property(mpv_, kDurationProperty, "duration", MPV_FORMAT_DOUBLE);
  wakeup_->target = this;
  mpv_set_wakeup_callback(mpv_, &Wakeup::onWake, wakeup_.get());
}

MpvAudioEngine::~MpvAudioEngine() {
  if (!disposed_) {
    // Not disposed through the holder: release the player all the same, without waiting.
    disposed_ = true;
    wakeup_->detach();
    mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
    destroyAudioPlayerLater(std::exchange(mpv_, nullptr), wakeup_);
  }
}

bool MpvAudioEngine::live() const { return !disposed_ && mpv_; }

BroadcastSubscription MpvAudioEngine::states(std::function<void(const AudioEngineState&)> listener) {
  if (disposed_) return {};
  return events_.listen(std::move(listener));
}

QCoro::Task<QList<AudioDeviceInfo>> MpvAudioEngine::devices() {
  QList<AudioDeviceInfo> result;
  if (disposed_ || !mpv_) co_return result;
  mpv_node list{};
  if (mpv_get_property(mpv_, "audio-device-list", MPV_FORMAT_NODE, &list) < 0) co_return result;
  if (list.format == MPV_FORMAT_NODE_ARRAY && list.u.list) {
    for (int i = 0; i < list.u.list->num; ++i) {
      const mpv_node& entry = list.u.list->values[i];
      if (entry.format != MPV_FORMAT_NODE_MAP || !entry.u.list) continue;
      AudioDeviceInfo device;
      for (int k = 0; k < entry.u.list->num; ++k) {
        const char* key = entry.u.list->keys[k];
        if (std::strcmp(key, "name") == 0) device.id = nodeText(entry.u.list->values[k]);
        if (std::strcmp(key, "description") == 0) device.label = nodeText(entry.u.list->values[k]);
      }
      if (!device.id.isEmpty()) result << device;
    }
  }
  mpv_free_node_contents(&list);
  co_return result;
}

QCoro::Task<> MpvAudioEngine::setDevice(std::optional<QString> deviceId) {
  if (!live()) co_return;
  QString name = QStringLiteral("auto");
  if (deviceId) {
    QCoro::Task<QList<AudioDeviceInfo>> listing = devices();
    const QList<AudioDeviceInfo> listed = co_await std::move(listing);
    for (const AudioDeviceInfo& device : listed) {
      if (device.id == *deviceId) {
        name = device.id;
        break;
      }
    }
  }
  if (!live()) co_return;
  if (mpv_set_property_string(mpv_, "audio-device", name.toUtf8().constData()) < 0)
    throw std::logic_error("The audio device could not be chosen.");
}

QCoro::Task<> MpvAudioEngine::open(QString filePath) {
  const auto requireLive = [this] {
    if (!live()) throw std::logic_error("The audio player was closed.");
  };
  requireLive();
  last_.error.reset();
  sendState();
  requireLive();  // a listener may have disposed the engine
  const std::optional<QString> local = localMediaFilePath(filePath);
  if (!local) throw std::logic_error("The audio file is missing.");
  mpv_set_property_string(mpv_, "pause", "yes");
  const QByteArray utf8 = local->toUtf8();
  const char* command[] = {"loadfile", utf8.constData(), "replace", nullptr};
  mpv_node reply{};
  if (mpv_command_ret(mpv_, command, &reply) < 0) throw std::logic_error("The audio file could not be opened.");
  auto pending = std::make_shared<PendingOpen>();
  if (reply.format == MPV_FORMAT_NODE_MAP && reply.u.list) {
    for (int k = 0; k < reply.u.list->num; ++k) {
      if (std::strcmp(reply.u.list->keys[k], "playlist_entry_id") == 0 && reply.u.list->values[k].format == MPV_FORMAT_INT64)
        pending->entryId = reply.u.list->values[k].u.int64;
    }
  }
  mpv_free_node_contents(&reply);
  // An open still waiting is superseded by this one: it completes, and its caller moves on.
  if (auto previous = std::exchange(pendingOpen_, pending)) previous->done->setValue({});
  co_await *pending->done;
}

QCoro::Task<> MpvAudioEngine::play() {
  if (!live()) co_return;
  mpv_set_property_string(mpv_, "pause", "no");
  co_return;
}

QCoro::Task<> MpvAudioEngine::pause() {
  if (!live()) co_return;
  mpv_set_property_string(mpv_, "pause", "yes");
  co_return;
}

QCoro::Task<> MpvAudioEngine::stop() {
  if (!live()) co_return;
  const char* command[] = {"stop", nullptr};
  mpv_command(mpv_, command);
  co_return;
}

QCoro::Task<> MpvAudioEngine::seek(std::chrono::microseconds position) {
  if (!live()) co_return;
  const QByteArray seconds = QByteArray::number(double(position.count()) / 1'000'000.0, 'f', 3);
  const char* command[] = {"seek", seconds.constData(), "absolute", nullptr};
  mpv_command(mpv_, command);
  co_return;
}

QCoro::Task<> MpvAudioEngine::setVolume(double volume) {
  if (std::isnan(volume) || !live()) co_return;
  double percent = std::clamp(volume, 0.0, 1.0) * 100.0;
  mpv_set_property(mpv_, "volume", MPV_FORMAT_DOUBLE, &percent);
}

QCoro::Task<> MpvAudioEngine::setLooping(bool looping) {
  if (!live()) co_return;
  mpv_set_property_string(mpv_, "loop-file", looping ? "inf" : "no");
  co_return;
}

QCoro::Task<> MpvAudioEngine::dispose() {
  if (disposed_) co_return;
  disposed_ = true;
  wakeup_->detach();
  mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
  mpv_unobserve_property(mpv_, kPauseProperty);
  mpv_unobserve_property(mpv_, kIdleProperty);
  mpv_unobserve_property(mpv_, kPositionProperty);
  mpv_unobserve_property(mpv_, kDurationProperty);
  events_ = Broadcast<AudioEngineState>();  // closed: the old listeners hear nothing more
  const char* stop[] = {"stop", nullptr};
  mpv_command_async(mpv_, 0, stop);
  destroyAudioPlayerLater(std::exchange(mpv_, nullptr), wakeup_);
  if (auto pending = std::exchange(pendingOpen_, nullptr)) pending->done->setError(std::make_exception_ptr(OperationCancelled()));
}

double MpvAudioEngine::playerVolume() const {
  double percent = std::nan("");
  if (!disposed_ && mpv_) mpv_get_property(mpv_, "volume", MPV_FORMAT_DOUBLE, &percent);
  return percent;
}

QString MpvAudioEngine::playerDevice() const {
  if (disposed_ || !mpv_) return {};
  char* name = mpv_get_property_string(mpv_, "audio-device");
  const QString device = QString::fromUtf8(name ? name : "");
  mpv_free(name);
  return device;
}

void MpvAudioEngine::sendState() {
  const AudioEngineState snapshot = last_;
  events_.send(snapshot);
}

void MpvAudioEngine::reportError(const QString& text) {
  logWarning(u"audio.playerError", {{"error", text}});
  last_.error = text;
  sendState();
}

void MpvAudioEngine::onProperty(const char* name, int format, const void* data) {
  const bool known = format != MPV_FORMAT_NONE && data;
  if (std::strcmp(name, "pause") == 0) {
    paused_ = known ? *static_cast<const int*>(data) != 0 : true;
  } else if (std::strcmp(name, "idle-active") == 0) {
    idle_ = known ? *static_cast<const int*>(data) != 0 : false;
  } else if (std::strcmp(name, "time-pos") == 0) {
    last_.position = known ? secondsToMicros(*static_cast<const double*>(data)) : std::chrono::microseconds(0);
    sendState();
    return;
  } else if (std::strcmp(name, "duration") == 0) {
    last_.duration = known ? secondsToMicros(*static_cast<const double*>(data)) : std::chrono::microseconds(0);
    sendState();
    return;
  } else {
    return;
  }
  last_.playing = !paused_ && !idle_;
  sendState();
}

void MpvAudioEngine::drainEvents() {
  wakeup_->queued = false;
  // Each event is handled completely before the next; a listener may dispose us midway.
  while (!disposed_ && mpv_) {
    const mpv_event* event = mpv_wait_event(mpv_, 0);
    if (event->event_id == MPV_EVENT_NONE) break;
    switch (event->event_id) {
      case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* change = static_cast<const mpv_event_property*>(event->data);
        onProperty(change->name, change->format, change->data);
        break;
      }
      case MPV_EVENT_START_FILE:
        startingEntry_ = static_cast<const mpv_event_start_file*>(event->data)->playlist_entry_id;
        break;
      case MPV_EVENT_FILE_LOADED:
        if (pendingOpen_ && (pendingOpen_->entryId < 0 || pendingOpen_->entryId == startingEntry_)) {
          std::exchange(pendingOpen_, nullptr)->done->setValue({});
        }
        break;
      case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event->data);
        const bool failed = end->reason == MPV_END_FILE_REASON_ERROR;
        const QString text = failed ? audioErrorText(mpv_error_string(end->error)) : QString();
        if (failed) reportError(text);
        if (pendingOpen_ && pendingOpen_->entryId == end->playlist_entry_id) {
          auto pending = std::exchange(pendingOpen_, nullptr);
          if (failed) pending->done->setError(std::make_exception_ptr(std::logic_error(text.toStdString())));
          else pending->done->setValue({});  // stopped or replaced before it loaded
        }
        break;
      }
      case MPV_EVENT_LOG_MESSAGE: {
        // Output device failures come only as the audio output's own log lines (its drivers log
        // their passing complaints under "ao/<driver>"); decoding errors end the file instead.
        const auto* message = static_cast<const mpv_event_log_message*>(event->data);
        if (message->log_level <= MPV_LOG_LEVEL_ERROR && message->prefix && std::strcmp(message->prefix, "ao") == 0)
          reportError(QString::fromUtf8(message->text).trimmed());
        break;
      }
      default:
        break;
    }
  }
}

// ---- Devices and the holder -------------------------------------------------------------------

QCoro::Task<> AudioDeviceService::apply(std::optional<QString> deviceId) {
  std::shared_ptr<AudioEngine> engine = engine_;
  QCoro::Task<QList<AudioDeviceInfo>> listing = engine->devices();
  const QList<AudioDeviceInfo> listed = co_await std::move(listing);
  if (audioDeviceIsMissing(deviceId, listed)) deviceId.reset();
  QCoro::Task<> choosing = engine->setDevice(deviceId);
  co_await std::move(choosing);
}

const Provider<std::shared_ptr<AudioEngine>> audioEngineProvider(
    [](Ref& ref) -> std::shared_ptr<AudioEngine> {
      const AudioEngineFactory factory = ref.watch(audioEngineFactoryProvider);
      std::shared_ptr<AudioEngine> engine;
      try {
        engine = factory ? factory() : nullptr;
      } catch (...) {
        logError(u"audio.engineUnavailable", std::current_exception());
      }
      if (!engine) return std::make_shared<UnavailableAudioEngine>();
      ref.onDispose([engine] { engine->dispose(); });
      return engine;
    },
    {.name = "audioEngine"});

const Provider<AudioEngineFactory> audioEngineFactoryProvider(
    [](Ref&) -> AudioEngineFactory { return [] { return std::make_shared<MpvAudioEngine>(); }; },
    {.name = "audioEngineFactory"});

}  // namespace tivro

#include "moc_audio_engine.cpp"
