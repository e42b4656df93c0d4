#include "features/media/services/audio_engine.h"

#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "features/media/services/local_media_file.h"
#include "features/media/services/video_playback.h"
#include "platform/async/detail/completion.h"
#include "platform/async/errors.h"
#include "platform/log/log.h"

namespace tivro {

// ---- The fallback -----------------------------------------------------------------------------

BroadcastSubscription UnavailableAudioEngine::states(std::function<void(const AudioEngineState&)> listener) {
  // Each listener gets its own one-event stream, a moment later (as a real player's would be).
  auto live = std::make_shared<bool>(true);
  // The flag is shared with the subscription: cancelling before the event loop gets here turns the
  // pending event into nothing.
  QTimer::singleShot(0, [live, listener = std::move(listener)] {
    if (!*live) return;
    *live = false;
    listener(AudioEngineState{.error = kAudioUnavailableMessage});
  });
  return BroadcastSubscription([live] { *live = false; });
}

QCoro::Task<> UnavailableAudioEngine::open(QString) {
  throw std::logic_error(kAudioUnavailableMessage.toStdString());
  // Never reached, but it makes this a coroutine, so the error arrives through the task and not
  // out of the call itself.
  co_return;
}

// ---- libmpv, through the media runtime ---------------------------------------------------------

// libmpv wakes us from its own threads: post one drain to the engine's thread; `detach` under
// the lock guarantees no post reaches an engine that is going away.
struct MpvAudioEngine::Wakeup {
  // Guards target, so detach waits for a post in progress and later wakes find null.
  QMutex mutex;
  MpvAudioEngine* target = nullptr;
  // True from the first wake until the drain begins; it folds a burst of wakes into one posted
  // call.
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
      // The engine is also the context object: Qt drops the queued call if the engine is destroyed
      // before it runs.
      QMetaObject::invokeMethod(engine, [engine] { engine->drainEvents(); }, Qt::QueuedConnection);
    }
  }
};

// An open() waiting for its playlist entry to load or fail.
struct MpvAudioEngine::PendingOpen {
  // The playlist entry this open loads; a negative id accepts whichever file loads next.
  qint64 entryId = -1;
  std::shared_ptr<detail::Completion<std::monostate>> done = std::make_shared<detail::Completion<std::monostate>>();
};

namespace {

// The ids tie each observe to its unobserve in dispose; onProperty tells the properties apart by
// name.
enum AudioPropertyId : quint64 { kPauseProperty = 1, kIdleProperty, kPositionProperty, kDurationProperty };

std::chrono::microseconds secondsToMicros(double seconds) {
  // NaN, infinity and negative times become zero before rounding, as llround has no usable result
  // for the first two. 1.5 seconds gives 1,500,000.
  if (!std::isfinite(seconds) || seconds <= 0) return std::chrono::microseconds(0);
  return std::chrono::microseconds(std::llround(seconds * 1'000'000.0));
}

// libmpv's texts are terse lower-case phrases ("unrecognized file format").
QString audioErrorText(const QString& mpvText) {
  const QString reason = mpvText.isEmpty() ? QStringLiteral("unknown error") : mpvText;
  return QStringLiteral("The audio file can't be played (%1).").arg(reason);
}

}  // namespace

MpvAudioEngine::MpvAudioEngine(MpvAudioEngineOptions options)
    : options_(std::move(options)), wakeup_(std::make_shared<Wakeup>()) {
  wakeup_->target = this;
}

MpvAudioEngine::~MpvAudioEngine() {
  if (!disposed_) {
    // Not disposed through the holder: release the player all the same, without waiting.
    disposed_ = true;
    wakeup_->detach();
    session_.reset();
  }
}

PlayerSession* MpvAudioEngine::player() {
  // A failed start is remembered in unavailable_, so later calls get null at once and the warning
  // is logged a single time.
  if (session_ || disposed_ || unavailable_) return session_.get();
  QString error;
  session_ = createPlayerSession({.video = false, .audioOutput = options_.audioOutput, .errorLog = true}, error);
  if (!session_) {
    unavailable_ = true;
    logWarning(u"audio.playerUnavailable", {{"error", error}});
    return nullptr;
  }
  // Takes the player's real starting flags, so last_ is right before the first property event
  // arrives.
  if (const std::optional<bool> paused = session_->getFlag("pause")) paused_ = *paused;
  if (const std::optional<bool> idle = session_->getFlag("idle-active")) idle_ = *idle;
  last_.playing = !paused_ && !idle_;
  // Volume and looping asked for before the start are applied now: a stored 0.5 becomes 50 on the
  // player's scale.
  if (volume_) session_->setDouble("volume", *volume_ * 100.0);
  if (looping_) session_->setString("loop-file", *looping_ ? "inf" : "no");
  session_->observe(kPauseProperty, "pause", PropertyFormat::flag);
  session_->observe(kIdleProperty, "idle-active", PropertyFormat::flag);
  session_->observe(kPositionProperty, "time-pos", PropertyFormat::number);
  session_->observe(kDurationProperty, "duration", PropertyFormat::number);
  // The callback owns a share of the Wakeup and not the engine, so a late wake still has a valid
  // object to lock.
  session_->setWakeups([wakeup = wakeup_] { Wakeup::onWake(wakeup.get()); }, {});
  return session_.get();
}

bool MpvAudioEngine::live() const { return !disposed_ && session_; }

BroadcastSubscription MpvAudioEngine::states(std::function<void(const AudioEngineState&)> listener) {
  if (disposed_) return {};
  return events_.listen(std::move(listener));
}

QCoro::Task<QList<AudioDeviceInfo>> MpvAudioEngine::devices() {
  QList<AudioDeviceInfo> result;
  PlayerSession* session = player();
  if (!session) co_return result;
  for (const auto& [name, description] : session->audioDevices()) {
    if (!name.isEmpty()) result << AudioDeviceInfo{.id = name, .label = description};
  }
  co_return result;
}

QCoro::Task<> MpvAudioEngine::setDevice(std::optional<QString> deviceId) {
  if (!player()) co_return;
  // Stays "auto" unless the id is in the list, so an unknown device ends at the system default.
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
  // The engine may have been disposed during the wait for the list, which would leave session_
  // null.
  if (!live()) co_return;
  if (!session_->setString("audio-device", name.toUtf8().constData()))
    throw std::logic_error("The audio device could not be chosen.");
}

QCoro::Task<> MpvAudioEngine::open(QString filePath) {
  if (disposed_) throw std::logic_error("The audio player was closed.");
  if (!player()) {
    reportError(kAudioUnavailableMessage);
    throw std::logic_error(kAudioUnavailableMessage.toStdString());
  }
  // Clears the previous file's error and tells the listeners before this file can report its own.
  last_.error.reset();
  sendState();
  // A listener may have disposed the engine.
  if (!live()) throw std::logic_error("The audio player was closed.");
  const std::optional<QString> local = localMediaFilePath(filePath);
  if (!local) throw std::logic_error("The audio file is missing.");
  // Pausing comes before loading, so the new file can't sound before play() is called.
  session_->setString("pause", "yes");
  const std::optional<qint64> entry = session_->loadFile(*local);
  if (!entry) throw std::logic_error("The audio file could not be opened.");
  auto pending = std::make_shared<PendingOpen>();
  pending->entryId = *entry;
  // An open still waiting is superseded by this one: it completes, and its caller moves on.
  if (auto previous = std::exchange(pendingOpen_, pending)) previous->done->setValue({});
  // The local pointer keeps the completion alive: whoever settles it has already taken it out of
  // pendingOpen_.
  co_await *pending->done;
}

QCoro::Task<> MpvAudioEngine::play() {
  if (!live()) co_return;
  session_->setString("pause", "no");
  co_return;
}

QCoro::Task<> MpvAudioEngine::pause() {
  if (!live()) co_return;
  session_->setString("pause", "yes");
  co_return;
}

QCoro::Task<> MpvAudioEngine::stop() {
  if (!live()) co_return;
  session_->command({"stop"});
  co_return;
}

QCoro::Task<> MpvAudioEngine::seek(std::chrono::microseconds position) {
  if (!live()) co_return;
  // Three decimals give millisecond steps: 1,234,567 microseconds is sent as "1.235".
  const QByteArray seconds = QByteArray::number(double(position.count()) / 1'000'000.0, 'f', 3);
  session_->command({"seek", seconds, "absolute"});
  co_return;
}

QCoro::Task<> MpvAudioEngine::setVolume(double volume) {
  // NaN is turned away first because clamp would let it through.
  if (std::isnan(volume) || disposed_) co_return;
  volume = std::clamp(volume, 0.0, 1.0);
  // Setting the volume doesn't start the player; the value waits for player() to apply it.
  if (!session_) {
    volume_ = volume;
    co_return;
  }
  session_->setDouble("volume", volume * 100.0);
}

QCoro::Task<> MpvAudioEngine::setLooping(bool looping) {
  if (disposed_) co_return;
  if (!session_) {
    looping_ = looping;
    co_return;
  }
  session_->setString("loop-file", looping ? "inf" : "no");
  co_return;
}

QCoro::Task<> MpvAudioEngine::dispose() {
  if (disposed_) co_return;
  // Set before anything is released, so a call made during the teardown already sees a closed
  // engine.
  disposed_ = true;
  wakeup_->detach();
  if (session_) {
    session_->unobserve(kPauseProperty);
    session_->unobserve(kIdleProperty);
    session_->unobserve(kPositionProperty);
    session_->unobserve(kDurationProperty);
  }
  events_ = Broadcast<AudioEngineState>();  // closed: the old listeners hear nothing more
  // The session stops playback now and shuts libmpv down off this thread.
  session_.reset();
  // An open still waiting ends as cancelled, so its caller isn't left suspended.
  if (auto pending = std::exchange(pendingOpen_, nullptr)) pending->done->setError(std::make_exception_ptr(OperationCancelled()));
}

double MpvAudioEngine::playerVolume() const {
  // Reading may have to start the player, which changes the engine, hence the cast.
  PlayerSession* session = const_cast<MpvAudioEngine*>(this)->player();
  const std::optional<double> percent = session ? session->getDouble("volume") : std::nullopt;
  return percent ? *percent : std::nan("");
}

QString MpvAudioEngine::playerDevice() const {
  PlayerSession* session = const_cast<MpvAudioEngine*>(this)->player();
  return session ? session->getString("audio-device").value_or(QString()) : QString();
}

void MpvAudioEngine::sendState() {
  // Sends a copy: a listener that opens another file changes last_, but the others still hear this
  // state.
  const AudioEngineState snapshot = last_;
  events_.send(snapshot);
}

void MpvAudioEngine::reportError(const QString& text) {
  logWarning(u"audio.playerError", {{"error", text}});
  // Kept in last_, so later position and duration states carry the error too, until the next open
  // clears it.
  last_.error = text;
  sendState();
}

void MpvAudioEngine::onProperty(const PlayerEvent& change) {
  if (change.name == "pause") {
    // A pause flag without a value counts as paused, so playback isn't reported on a guess.
    paused_ = change.flag.value_or(true);
  } else if (change.name == "idle-active") {
    idle_ = change.flag.value_or(false);
  } else if (change.name == "time-pos") {
    last_.position = change.number ? secondsToMicros(*change.number) : std::chrono::microseconds(0);
    sendState();
    return;
  } else if (change.name == "duration") {
    last_.duration = change.number ? secondsToMicros(*change.number) : std::chrono::microseconds(0);
    sendState();
    return;
  } else {
    return;
  }
  // Both flags matter: a loaded but paused file isn't playing, and neither is an unpaused player
  // with nothing loaded.
  last_.playing = !paused_ && !idle_;
  sendState();
}

void MpvAudioEngine::drainEvents() {
  // Cleared before reading: an event arriving during the loop then posts another drain. Cleared
  // afterwards, that wake could be lost and the event left waiting.
  wakeup_->queued = false;
  // Each event is handled completely before the next; a listener may dispose us midway.
  while (!disposed_ && session_) {
    const PlayerEvent event = session_->nextEvent();
    if (event.kind == PlayerEvent::Kind::none) break;
    switch (event.kind) {
      case PlayerEvent::Kind::propertyChanged:
        onProperty(event);
        break;
      case PlayerEvent::Kind::fileStarted:
        // Remembered because the load event below is matched to its entry through this id.
        startingEntry_ = event.entryId;
        break;
      case PlayerEvent::Kind::fileLoaded:
        // With entry 5 pending, a late load of entry 4 is ignored and the open keeps waiting.
        if (pendingOpen_ && (pendingOpen_->entryId < 0 || pendingOpen_->entryId == startingEntry_)) {
          // The field is emptied before completing, so an open() made by the resumed caller finds
          // nothing to supersede.
          std::exchange(pendingOpen_, nullptr)->done->setValue({});
        }
        break;
      case PlayerEvent::Kind::fileEnded: {
        const QString text = event.failed ? audioErrorText(event.errorText) : QString();
        // Listeners hear the error before the opener does. One of them may dispose the engine
        // here, which takes pendingOpen_ away, so it is tested afterwards.
        if (event.failed) reportError(text);
        if (pendingOpen_ && pendingOpen_->entryId == event.entryId) {
          auto pending = std::exchange(pendingOpen_, nullptr);
          if (event.failed) pending->done->setError(std::make_exception_ptr(std::logic_error(text.toStdString())));
          else pending->done->setValue({});  // stopped or replaced before it loaded
        }
        break;
      }
      case PlayerEvent::Kind::logMessage:
        // Output device failures come only as the audio output's own log lines (its drivers log
        // their passing complaints under "ao/<driver>"); decoding errors end the file instead.
        if (event.errorLevel && event.prefix == "ao") reportError(event.text.trimmed());
        break;
      default:
        break;
    }
  }
}

// ---- Devices and the holder -------------------------------------------------------------------

QCoro::Task<> AudioDeviceService::apply(std::optional<QString> deviceId) {
  // A copy of its own keeps the engine alive across both waits, even if the service goes away.
  std::shared_ptr<AudioEngine> engine = engine_;
  QCoro::Task<QList<AudioDeviceInfo>> listing = engine->devices();
  const QList<AudioDeviceInfo> listed = co_await std::move(listing);
  // A saved "usb" that isn't listed becomes none, which setDevice takes as the system default;
  // none itself passes unchanged.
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
      // The callback's share keeps the engine alive until it is disposed. MpvAudioEngine's dispose
      // never suspends, so its work is done when the call returns.
      ref.onDispose([engine] { engine->dispose(); });
      return engine;
    },
    {.name = "audioEngine"});

const Provider<AudioEngineFactory> audioEngineFactoryProvider(
    [](Ref&) -> AudioEngineFactory { return [] { return std::make_shared<MpvAudioEngine>(); }; },
    {.name = "audioEngineFactory"});

}  // namespace tivro

#include "moc_audio_engine.cpp"
