#pragma once
// The player under the program's one audio channel: a walk-in track or a countdown bed plays
// through it, apart from the screens, on the output device the operator chose.
//
//   auto engine = container.read(audioEngineProvider);
//   BroadcastSubscription sub = engine->states([](const AudioEngineState& s) { ... });
//   co_await engine->open(path);   // loaded, paused
//   co_await engine->play();
//
// The states are a broadcast: a listener hears only what happens after it subscribed. Only the
// playback controller plays through the engine; the setup page lists its devices.
#include "features/media/models/audio_device_info.h"
#include "platform/async/broadcast.h"
#include "platform/state/providers.h"

#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/media/services/media_runtime.h"

namespace tivro {

inline const QString kAudioUnavailableMessage = QStringLiteral("Audio can't play on this computer.");

struct AudioEngineState {
  bool playing = false;
  std::chrono::microseconds position{0};
  std::chrono::microseconds duration{0};  // zero until the player knows it
  std::optional<QString> error{};         // the last one since the last open

  bool operator==(const AudioEngineState&) const = default;
};

class AudioEngine {
 public:
  virtual ~AudioEngine() = default;

  [[nodiscard]] virtual BroadcastSubscription states(std::function<void(const AudioEngineState&)> listener) = 0;
  virtual QCoro::Task<QList<AudioDeviceInfo>> devices() = 0;
  // None: the system default.
  virtual QCoro::Task<> setDevice(std::optional<QString> deviceId) = 0;
  // Loads the file as the only item, paused.
  virtual QCoro::Task<> open(QString filePath) = 0;
  virtual QCoro::Task<> play() = 0;
  virtual QCoro::Task<> pause() = 0;
  // Stops and unloads the file.
  virtual QCoro::Task<> stop() = 0;
  virtual QCoro::Task<> seek(std::chrono::microseconds position) = 0;
  // 0..1, clamped; NaN is ignored.
  virtual QCoro::Task<> setVolume(double volume) = 0;
  virtual QCoro::Task<> setLooping(bool looping) = 0;
  // Releases the player; later calls do nothing (and every operation but open does nothing
  // after it).
  virtual QCoro::Task<> dispose() = 0;
};

// Stands in when no player could be made: every listener hears the one reason, and opening a
// file fails with it.
class UnavailableAudioEngine final : public AudioEngine {
 public:
  BroadcastSubscription states(std::function<void(const AudioEngineState&)> listener) override;
  QCoro::Task<QList<AudioDeviceInfo>> devices() override { co_return QList<AudioDeviceInfo>{}; }
  QCoro::Task<> setDevice(std::optional<QString>) override { co_return; }
  QCoro::Task<> open(QString filePath) override;
  // Nothing plays, so the rest have nothing to do.
  QCoro::Task<> play() override { co_return; }
  QCoro::Task<> pause() override { co_return; }
  QCoro::Task<> stop() override { co_return; }
  QCoro::Task<> seek(std::chrono::microseconds) override { co_return; }
  QCoro::Task<> setVolume(double) override { co_return; }
  QCoro::Task<> setLooping(bool) override { co_return; }
  QCoro::Task<> dispose() override { co_return; }
};

struct MpvAudioEngineOptions {
  // libmpv's audio output driver; empty: its own choice. Tests pass "null".
  QString audioOutput{};
};

// Over libmpv, audio only. Lives on the UI thread: libmpv's events are carried over to it, and
// nothing touches the player after dispose(). The player (and the media runtime with it) starts
// at the first call that needs it: listing or choosing devices, or opening a file. When it cannot
// start, opening fails with kAudioUnavailableMessage, as the listeners hear.
class MpvAudioEngine final : public QObject, public AudioEngine {
  Q_OBJECT

 public:
  explicit MpvAudioEngine(MpvAudioEngineOptions options = {});
  ~MpvAudioEngine() override;

  BroadcastSubscription states(std::function<void(const AudioEngineState&)> listener) override;
  QCoro::Task<QList<AudioDeviceInfo>> devices() override;
  QCoro::Task<> setDevice(std::optional<QString> deviceId) override;
  QCoro::Task<> open(QString filePath) override;
  QCoro::Task<> play() override;
  QCoro::Task<> pause() override;
  QCoro::Task<> stop() override;
  QCoro::Task<> seek(std::chrono::microseconds position) override;
  QCoro::Task<> setVolume(double volume) override;
  QCoro::Task<> setLooping(bool looping) override;
  QCoro::Task<> dispose() override;

  // What the player is set to (starting it): its volume on the 0..100 scale (NaN once disposed or
  // when it cannot start) and its output device name.
  double playerVolume() const;
  QString playerDevice() const;

 private:
  struct Wakeup;
  struct PendingOpen;
  // The player, started when there is none yet; null once disposed or when it cannot start.
  PlayerSession* player();
  void drainEvents();
  void onProperty(const PlayerEvent& change);
  void reportError(const QString& text);
  void sendState();
  bool live() const;

  MpvAudioEngineOptions options_;
  std::unique_ptr<PlayerSession> session_;
  bool unavailable_ = false;
  // Set before the player started; it starts with them.
  std::optional<double> volume_;
  std::optional<bool> looping_;
  std::shared_ptr<Wakeup> wakeup_;
  Broadcast<AudioEngineState> events_;
  bool paused_ = true;
  bool idle_ = true;
  AudioEngineState last_{};
  std::shared_ptr<PendingOpen> pendingOpen_;
  qint64 startingEntry_ = -1;
  bool disposed_ = false;
};

// Routes the engine's output to the saved device, or to the system default when that device
// is not connected now.
class AudioDeviceService {
 public:
  explicit AudioDeviceService(std::shared_ptr<AudioEngine> engine) : engine_(std::move(engine)) {}
  QCoro::Task<> apply(std::optional<QString> deviceId);

 private:
  std::shared_ptr<AudioEngine> engine_;
};

using AudioEngineFactory = std::function<std::shared_ptr<AudioEngine>()>;

extern const Provider<AudioEngineFactory> audioEngineFactoryProvider;

// The main window's one engine; the fallback when the factory fails. Released with the holder.
extern const Provider<std::shared_ptr<AudioEngine>> audioEngineProvider;

}  // namespace tivro
