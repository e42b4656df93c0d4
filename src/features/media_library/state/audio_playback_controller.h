#pragma once
// The program's one audio channel: plays one library track at a time through the audio engine,
// routes it to the saved device at the saved start volume, and fades it out when stopped.
//
// The engine's operations are slow and the operator may click again before one finishes, so
// every operation raises a generation counter; a longer sequence (a start, a fade) checks it
// after each wait and gives up as soon as a newer operation began. The newest always wins; a
// superseded fade puts the channel volume back first.
#include "features/media/services/audio_engine.h"
#include "platform/async/timer_source.h"
#include "platform/state/state.h"
#include "state/settings/audio_settings.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tivro {

struct AudioPlaybackState {
  std::optional<QString> mediaKey{};  // none: nothing loaded
  QString title{};
  std::optional<QString> filePath{};
  bool playing = false;
  bool stopped = false;  // stopped by the operator, or failed to start
  std::chrono::microseconds position{0};
  std::chrono::microseconds duration{0};  // zero until the engine knows it
  bool looping = false;
  double volume = 1.0;
  std::optional<QString> error{};

  // Absent members keep their value; an absent error keeps the old one, clearError drops it.
  struct Change {
    std::optional<QString> mediaKey{};
    std::optional<QString> title{};
    std::optional<QString> filePath{};
    std::optional<bool> playing{};
    std::optional<bool> stopped{};
    std::optional<std::chrono::microseconds> position{};
    std::optional<std::chrono::microseconds> duration{};
    std::optional<bool> looping{};
    std::optional<double> volume{};
    std::optional<QString> error{};
    bool clearError = false;
  };
  AudioPlaybackState copyWith(const Change& change) const;

  bool isLoaded() const { return mediaKey.has_value(); }
  bool isActive() const { return isLoaded() && !stopped; }
  bool operator==(const AudioPlaybackState&) const = default;
};

inline constexpr std::chrono::milliseconds kAudioFadeOut{300};
inline constexpr int kAudioFadeSteps = 5;

class AudioPlaybackController : public StateController<AudioPlaybackState> {
 public:
  struct Dependencies {
    std::shared_ptr<AudioEngine> engine;
    std::function<AudioSettings()> readSettings;  // read at each start, not watched
    std::shared_ptr<TimerSource> timers;
  };

  explicit AudioPlaybackController(Dependencies dependencies);
  ~AudioPlaybackController() override;

  // Replaces whatever is loaded (at once, no fade) and starts this track.
  QCoro::Task<> playItem(QString filePath, QString mediaKey, QString title);
  QCoro::Task<> pause();
  QCoro::Task<> resume();
  // Fades the loaded track out and stops it; nothing when none is loaded.
  QCoro::Task<> stop();
  QCoro::Task<> seek(std::chrono::microseconds position);
  // The channel volume; the saved start volume stays as it is.
  QCoro::Task<> setVolume(double volume);
  QCoro::Task<> setLooping(bool looping);
  // Shows nothing loaded, keeping the looping flag and the channel volume; the engine is not touched.
  void clear();

  // Play/pause as the transport and the command do it: pause a playing track, restart a
  // stopped one from the beginning, resume any other. Nothing when no track is loaded.
  QCoro::Task<> togglePlayPause();

 protected:
  void onDispose() override;

 private:
  // What the running operations share with the controller; they hold it, so they never touch
  // the controller itself after a wait unless it is still live.
  struct Channel {
    std::shared_ptr<AudioEngine> engine;
    std::function<AudioSettings()> readSettings;
    std::shared_ptr<TimerSource> timers;
    std::unique_ptr<AudioDeviceService> deviceService;
    bool loaded = false;
    quint64 generation = 0;
    bool disposed = false;
    double channelVolume = 1.0;
  };

  void onEngineState(const AudioEngineState& event);
  void endChannel();

  std::shared_ptr<Channel> channel_;
  BroadcastSubscription engineSubscription_;
};

extern const ControllerProvider<AudioPlaybackController> audioPlaybackControllerProvider;

}  // namespace tivro
