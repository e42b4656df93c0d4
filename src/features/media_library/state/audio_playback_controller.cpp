/*
 * Drives one audio engine through start, pause, seek, volume and fade, and mirrors what the engine
 * reports into the published state. The working data sits in a shared Channel that the longer
 * operations hold on to across their waits. Engine events supply playing, position and duration;
 * the operations supply the track, volume, looping and the stopped flag. Channel::loaded says that
 * the engine has a started track, while the state's mediaKey says which track is shown, and the
 * two can differ, as after a stop or a failed start.
 */
#include "features/media_library/state/audio_playback_controller.h"

#include "shared/utils/error_words.h"
#include "state/settings/general_settings.h"

namespace tivro {

// An absent optional means keep, so mediaKey and filePath cannot go back to none this way; clear()
// builds a new state for that. clearError is applied last and wins over an error given in the same
// change.
AudioPlaybackState AudioPlaybackState::copyWith(const Change& c) const {
  AudioPlaybackState next = *this;
  if (c.mediaKey) next.mediaKey = c.mediaKey;
  if (c.title) next.title = *c.title;
  if (c.filePath) next.filePath = c.filePath;
  if (c.playing) next.playing = *c.playing;
  if (c.stopped) next.stopped = *c.stopped;
  if (c.position) next.position = *c.position;
  if (c.duration) next.duration = *c.duration;
  if (c.looping) next.looping = *c.looping;
  if (c.volume) next.volume = *c.volume;
  if (c.error) next.error = c.error;
  if (c.clearError) next.error.reset();
  return next;
}

// Subscribes last, because the event handler uses channel_ from then on. The device service is
// built from channel_->engine, so the engine must be moved in before it.
AudioPlaybackController::AudioPlaybackController(Dependencies d)
    : StateController(AudioPlaybackState{}), channel_(std::make_shared<Channel>()) {
  channel_->engine = std::move(d.engine);
  channel_->readSettings = std::move(d.readSettings);
  channel_->timers = d.timers ? std::move(d.timers) : systemTimers();
  channel_->deviceService = std::make_unique<AudioDeviceService>(channel_->engine);
  engineSubscription_ = channel_->engine->states([this](const AudioEngineState& event) { onEngineState(event); });
}

AudioPlaybackController::~AudioPlaybackController() { endChannel(); }

void AudioPlaybackController::onDispose() { endChannel(); }

// Reached from onDispose and from the destructor; the disposed flag turns a second call into
// nothing. The engine is not stopped here.
void AudioPlaybackController::endChannel() {
  if (channel_->disposed) return;
  channel_->disposed = true;
  ++channel_->generation;  // a running start or fade gives up at its next check
  engineSubscription_.cancel();
}

void AudioPlaybackController::onEngineState(const AudioEngineState& event) {
  if (channel_->disposed) return;
  setState(state().copyWith(
      {.playing = event.playing, .position = event.position, .duration = event.duration, .error = event.error}));
}

QCoro::Task<> AudioPlaybackController::playItem(QString filePath, QString mediaKey, QString title) {
  const std::shared_ptr<Channel> channel = channel_;
  const Guard alive = guard();
  const std::shared_ptr<AudioEngine> engine = channel->engine;
  // Raised before the first wait, so an older start or fade that is still waiting finds itself
  // outdated at its next check.
  const quint64 g = ++channel->generation;
  const auto current = [&] { return channel->generation == g && !channel->disposed && alive; };
  if (channel->loaded) {
    QCoro::Task<> stopping = engine->stop();
    co_await std::move(stopping);
    channel->loaded = false;
  }
  if (!current()) co_return;
  // The new track is shown before it opens, with the last error dropped, so a slow open already
  // carries its title.
  setState(state().copyWith({.mediaKey = mediaKey,
                             .title = title,
                             .filePath = filePath,
                             .stopped = false,
                             .position = std::chrono::microseconds(0),
                             .clearError = true}));
  std::exception_ptr failure;
  try {
    const AudioSettings settings = channel->readSettings ? channel->readSettings() : AudioSettings{};
    QCoro::Task<> routing = channel->deviceService->apply(settings.deviceId);
    co_await std::move(routing);
    if (!current()) co_return;
    channel->channelVolume = settings.volume;  // every track starts at the saved start volume
    QCoro::Task<> opening = engine->open(filePath);
    co_await std::move(opening);
    if (!current()) co_return;
    QCoro::Task<> leveling = engine->setVolume(channel->channelVolume);
    co_await std::move(leveling);
    if (!current()) co_return;
    QCoro::Task<> starting = engine->play();
    co_await std::move(starting);
    if (!current()) co_return;
    // Set only once play() has finished; until then stop() returns at once.
    channel->loaded = true;
    setState(state().copyWith({.volume = channel->channelVolume}));
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure || !current()) co_return;  // a superseded start leaves no trace
  const QString message = errorInWords(failure, QStringLiteral("The track could not be played."));
  // The mediaKey stays, so togglePlayPause() finds a stopped track and can start it again from its
  // file.
  setState(state().copyWith({.playing = false, .stopped = true, .error = message}));
}

QCoro::Task<> AudioPlaybackController::pause() {
  // Raising the counter also breaks off a running fade: stop() then puts the volume back and does
  // not stop the engine. The playing flag follows from the engine's event and is not set here.
  ++channel_->generation;
  const std::shared_ptr<AudioEngine> engine = channel_->engine;
  QCoro::Task<> pausing = engine->pause();
  co_await std::move(pausing);
}

QCoro::Task<> AudioPlaybackController::resume() {
  ++channel_->generation;
  const std::shared_ptr<AudioEngine> engine = channel_->engine;
  QCoro::Task<> playing = engine->play();
  co_await std::move(playing);
}

QCoro::Task<> AudioPlaybackController::seek(std::chrono::microseconds position) {
  ++channel_->generation;
  const std::shared_ptr<AudioEngine> engine = channel_->engine;
  QCoro::Task<> seeking = engine->seek(position);
  co_await std::move(seeking);
}

QCoro::Task<> AudioPlaybackController::setVolume(double volume) {
  const std::shared_ptr<Channel> channel = channel_;
  const Guard alive = guard();
  ++channel->generation;
  // Stored before the wait, because a fade that this call interrupts restores the level from here.
  channel->channelVolume = volume;
  QCoro::Task<> leveling = channel->engine->setVolume(volume);
  co_await std::move(leveling);
  if (channel->disposed || !alive) co_return;
  setState(state().copyWith({.volume = volume}));
}

QCoro::Task<> AudioPlaybackController::setLooping(bool looping) {
  const std::shared_ptr<Channel> channel = channel_;
  const Guard alive = guard();
  ++channel->generation;
  QCoro::Task<> repeating = channel->engine->setLooping(looping);
  co_await std::move(repeating);
  if (channel->disposed || !alive) co_return;
  setState(state().copyWith({.looping = looping}));
}

void AudioPlaybackController::clear() {
  ++channel_->generation;
  if (channel_->disposed) return;
  setState(AudioPlaybackState{.looping = state().looping, .volume = channel_->channelVolume});
}

QCoro::Task<> AudioPlaybackController::stop() {
  const std::shared_ptr<Channel> channel = channel_;
  const Guard alive = guard();
  if (!channel->loaded) co_return;
  const std::shared_ptr<AudioEngine> engine = channel->engine;
  const std::shared_ptr<TimerSource> timers = channel->timers;
  const quint64 g = ++channel->generation;
  const auto superseded = [&] { return channel->generation != g; };
  constexpr auto step = kAudioFadeOut / kAudioFadeSteps;
  // Counts down from 4, so the first step is already quieter: at channel volume 0.8 the levels are
  // 0.64, 0.48, 0.32, 0.16 and 0, each held for 300 / 5 = 60 ms.
  for (int n = kAudioFadeSteps - 1; n >= 0; --n) {
    if (superseded()) break;
    QCoro::Task<> fading = engine->setVolume(channel->channelVolume * n / kAudioFadeSteps);
    co_await std::move(fading);
    QCoro::Task<> waiting = timers->sleep(step);
    co_await std::move(waiting);
  }
  // The track goes on as a newer operation left it, or is about to stop: either way the next
  // start (or this track's restart) must begin at the channel volume.
  QCoro::Task<> restoring = engine->setVolume(channel->channelVolume);
  co_await std::move(restoring);
  if (superseded()) co_return;
  QCoro::Task<> stopping = engine->stop();
  co_await std::move(stopping);
  if (superseded()) co_return;
  channel->loaded = false;
  if (channel->disposed || !alive) co_return;
  setState(state().copyWith({.playing = false, .stopped = true, .position = std::chrono::microseconds(0)}));
}

QCoro::Task<> AudioPlaybackController::togglePlayPause() {
  const AudioPlaybackState s = state();
  if (!s.isLoaded()) co_return;
  if (s.playing) {
    QCoro::Task<> pausing = pause();
    co_await std::move(pausing);
  } else if (s.stopped) {
    // A stopped track needs the whole start again: resume() does not open the file, route the
    // device or set the start volume.
    QCoro::Task<> restarting = playItem(s.filePath.value_or(QString()), *s.mediaKey, s.title);
    co_await std::move(restarting);
  } else {
    QCoro::Task<> resuming = resume();
    co_await std::move(resuming);
  }
}

const ControllerProvider<AudioPlaybackController> audioPlaybackControllerProvider(
    [](Ref& ref) {
      // A start can still run after the provider is gone; the closure then answers default
      // settings instead of reading through an unmounted Ref.
      Ref settingsRef = ref;
      return std::make_shared<AudioPlaybackController>(AudioPlaybackController::Dependencies{
          .engine = ref.watch(audioEngineProvider),
          .readSettings = [settingsRef] { return settingsRef.mounted() ? settingsRef.read(audioSettingsProvider) : AudioSettings{}; },
          .timers = ref.read(timerSourceProvider)});
    },
    {.name = "audioPlaybackController"});

}  // namespace tivro
