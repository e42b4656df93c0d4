// The audio channel's controller on a recording engine and fake time: starts, the fade-out,
// operations that overtake each other, and the controller going away in the middle of them.
#include <gtest/gtest.h>

#include "features/media_library/state/audio_playback_controller.h"
#include "platform/async/fake_time.h"
#include "state/settings/app_settings_store.h"
#include "state/settings/general_settings.h"
#include "support/fake_audio_engine.h"
#include "support/task_wait.h"
#include "support/test_support.h"

namespace tivro::test {
namespace {

using namespace std::chrono_literals;

// Runs the real controller against a recording engine and a clock that moves when a test advances
// it. Tests compare the exact list of engine calls, so the order of commands is part of what they
// hold fixed.
class AudioChannel : public ::testing::Test {
 protected:
  void SetUp() override { make(); }
  void make(AudioEngineFactory factory = {}) {
    // The old container goes first, so that an earlier controller is gone before a new one is
    // built on the same engine.
    container_.reset();
    // The default factory holds its own reference to the recording engine. The fixture holds
    // another, so the recorded calls can still be read after the container is destroyed.
    if (!factory) factory = [engine = engine_] { return engine; };
    std::vector<Override> overrides = fakeTimeOverrides(time_);
    overrides.push_back(audioEngineFactoryProvider.overrideWithValue(factory));
    overrides.push_back(appSettingsStoreProvider.overrideWithValue(std::make_shared<InMemorySettingsStore>()));
    container_ = std::make_unique<ProviderContainer>(overrides);
    // Settings load asynchronously. Waiting here keeps a late load from replacing the values a
    // test saves next.
    await(container_->read(generalSettingsProvider.controller()).whenLoaded());
  }
  void saveStartVolume(double volume) { await(container_->read(generalSettingsProvider.controller()).setAudioVolume(volume)); }
  AudioPlaybackController& channel() { return container_->read(audioPlaybackControllerProvider.controller()); }
  AudioPlaybackState state() { return container_->read(audioPlaybackControllerProvider); }
  // Starts a track and lets it play.
  void playTrack(const QString& key = QStringLiteral("walk-in")) {
    // Path and title both come from the key: "walk-in" gives /media/walk-in.wav and WALK-IN.
    await(channel().playItem(QStringLiteral("/media/") + key + QStringLiteral(".wav"), key, key.toUpper()));
  }
  // Runs an operation that waits on the fake clock; the caller advances time.
  template <class F>
  std::shared_ptr<bool> start(F operation) {
    auto done = std::make_shared<bool>(false);
    // The task and the flag are parameters and not captures. A coroutine keeps its parameters in
    // its own frame, while captures would die with this temporary lambda at the first suspension.
    // The operation runs at once up to its first wait, so callers can check its first engine call
    // without moving the clock.
    [](QCoro::Task<> task, std::shared_ptr<bool> flag) -> QCoro::Task<> {
      co_await std::move(task);
      *flag = true;
    }(operation(), done);
    return done;
  }

  std::shared_ptr<FakeClock> time_ = std::make_shared<FakeClock>();
  std::shared_ptr<FakeAudioEngine> engine_ = std::make_shared<FakeAudioEngine>();
  std::unique_ptr<ProviderContainer> container_;
};

TEST_F(AudioChannel, ATrackStartsOnTheSavedDeviceAtTheSavedStartVolume) {
  saveStartVolume(0.5);
  await(container_->read(generalSettingsProvider.controller()).setAudioDeviceId(QStringLiteral("hdmi")));
  playTrack();
  // The device is set before the file opens, and the volume before playback, so no sound comes out
  // on the wrong device or at the wrong level.
  EXPECT_EQ(engine_->calls, (QStringList{"device hdmi", "open /media/walk-in.wav", "volume 0.5", "play"}));
  const AudioPlaybackState s = state();
  EXPECT_EQ(s.mediaKey, QStringLiteral("walk-in"));
  EXPECT_EQ(s.title, QStringLiteral("WALK-IN"));
  EXPECT_EQ(s.filePath, QStringLiteral("/media/walk-in.wav"));
  EXPECT_TRUE(s.playing);
  EXPECT_FALSE(s.stopped);
  EXPECT_EQ(s.volume, 0.5);
  EXPECT_EQ(s.duration, 3s);

  // A saved device that is not connected plays on the automatic one, without an error.
  await(container_->read(generalSettingsProvider.controller()).setAudioDeviceId(QStringLiteral("usb-gone")));
  const qsizetype from = engine_->calls.size();
  playTrack(QStringLiteral("bed"));
  // The leading "stop" ends the loaded track. It comes without a fade, as a new start does not
  // wait for the old sound to die away.
  EXPECT_EQ(engine_->callsSince(from), (QStringList{"stop", "device auto", "open /media/bed.wav", "volume 0.5", "play"}));
  EXPECT_FALSE(state().error);
  EXPECT_TRUE(state().playing);
}

TEST_F(AudioChannel, StopFadesOutInFiveStepsThenRestoresTheVolumeAndStops) {
  saveStartVolume(0.5);
  playTrack();
  qsizetype from = engine_->calls.size();
  auto done = start([&] { return channel().stop(); });
  // The first step is sent at once, without waiting on the clock. Each step is a fifth of the
  // level at the start: 0.5 / 5 = 0.1.
  EXPECT_EQ(engine_->callsSince(from), QStringList{"volume 0.4"});
  for (const char* next : {"volume 0.3", "volume 0.2", "volume 0.1", "volume 0"}) {
    const qsizetype before = engine_->calls.size();
    time_->advance(59ms);
    EXPECT_EQ(engine_->calls.size(), before) << next;  // 60 ms apart, not sooner
    time_->advance(1ms);
    EXPECT_EQ(engine_->callsSince(before), QStringList{QString::fromUtf8(next)});
  }
  EXPECT_TRUE(state().playing);  // the state is left to the engine during the fade
  // One more interval passes after the volume reaches 0, so a full fade takes five times 60 ms, or
  // 300 ms. Later tests advance by that amount in one go.
  time_->advance(60ms);
  EXPECT_TRUE(*done);
  // The level is restored before the stop, while the sound is still at 0 until that moment, and
  // the engine keeps the user's volume for later.
  EXPECT_EQ(engine_->callsSince(from),
            (QStringList{"volume 0.4", "volume 0.3", "volume 0.2", "volume 0.1", "volume 0", "volume 0.5", "stop"}));
  const AudioPlaybackState s = state();
  EXPECT_TRUE(s.stopped);
  EXPECT_FALSE(s.playing);
  EXPECT_EQ(s.position, 0us);
  // Key and title survive a stop, which is what lets play/pause start the same track again.
  EXPECT_EQ(s.mediaKey, QStringLiteral("walk-in"));
  EXPECT_EQ(s.title, QStringLiteral("WALK-IN"));

  // Nothing is loaded any more: a second stop sends nothing.
  from = engine_->calls.size();
  await(channel().stop());
  EXPECT_EQ(engine_->callsSince(from), QStringList{});
}

TEST_F(AudioChannel, ANewerOperationEndsAFadeAndTheTrackGoesOn) {
  playTrack();
  // The volume slider during a fade: the fade gives up at the new level.
  auto fade = start([&] { return channel().stop(); });
  // Starting from 1, the fade has sent 0.8 and now 0.6 and is waiting for its next step.
  time_->advance(60ms);
  await(channel().setVolume(0.3));
  // The waiting fade wakes, finds that a newer operation has begun, and finishes. It must neither
  // stop the track nor restore the old level over 0.3.
  time_->advance(60ms);
  EXPECT_TRUE(*fade);
  EXPECT_EQ(engine_->volume, 0.3);
  EXPECT_FALSE(engine_->calls.contains(QStringLiteral("stop")));
  EXPECT_EQ(state().volume, 0.3);
  EXPECT_FALSE(state().stopped);
  EXPECT_TRUE(state().playing);

  // Another track during a fade: the old one stops at once and the new one starts at the saved
  // start volume, not at the level the slider left.
  const qsizetype from = engine_->calls.size();
  fade = start([&] { return channel().stop(); });
  playTrack(QStringLiteral("bed"));
  time_->advance(60ms);
  EXPECT_TRUE(*fade);
  // The fade starts from the slider's level: 0.3 less a fifth is 0.24.
  EXPECT_EQ(engine_->callsSince(from).first(), QStringLiteral("volume 0.24"));
  // The single stop belongs to the new start. A second one would mean that the overtaken fade had
  // gone on and cut off the new track.
  EXPECT_EQ(engine_->callsSince(from).count(QStringLiteral("stop")), 1);
  EXPECT_EQ(engine_->volume, 1.0);
  EXPECT_EQ(state().mediaKey, QStringLiteral("bed"));
  EXPECT_TRUE(state().playing);
  EXPECT_FALSE(state().stopped);
}

TEST_F(AudioChannel, OfTwoQuickStartsOnlyTheSecondPlaysAndTheFirstLeavesNoTrace) {
  // Each open now hangs until releaseOpen lets it finish, which makes it possible to have two
  // starts under way together.
  engine_->holdOpens = true;
  auto first = start([&] { return channel().playItem("/media/a.wav", "a", "A"); });
  auto second = start([&] { return channel().playItem("/media/b.wav", "b", "B"); });
  // The failure is set for the first release and taken back before the second, so the first open
  // fails and the second succeeds.
  engine_->openFailure = QStringLiteral("too late to matter");
  engine_->releaseOpen();  // the first open fails, after the second began
  engine_->openFailure.reset();
  EXPECT_TRUE(*first);
  engine_->releaseOpen();
  EXPECT_TRUE(*second);
  // The file paths here don't contain "play", so the substring filter counts nothing but play
  // commands.
  EXPECT_EQ(engine_->calls.filter(QStringLiteral("play")).size(), 1);
  EXPECT_EQ(state().mediaKey, QStringLiteral("b"));
  EXPECT_TRUE(state().playing);
  // The error of the overtaken start must not appear on the track that replaced it.
  EXPECT_FALSE(state().error);
}

TEST_F(AudioChannel, AFailedStartShowsTheErrorAndPlayPauseTriesAgain) {
  engine_->openFailure = QStringLiteral("The audio file is missing.");
  playTrack();
  // A failed start ends as stopped, with the track's details kept. That is the state from which
  // play/pause makes a fresh start.
  EXPECT_TRUE(state().stopped);
  EXPECT_FALSE(state().playing);
  EXPECT_EQ(state().error, QStringLiteral("The audio file is missing."));
  EXPECT_EQ(state().mediaKey, QStringLiteral("walk-in"));
  // Stop has nothing to fade: the start never succeeded.
  qsizetype from = engine_->calls.size();
  await(channel().stop());
  EXPECT_EQ(engine_->callsSince(from), QStringList{});

  engine_->openFailure.reset();
  await(channel().togglePlayPause());
  EXPECT_TRUE(state().playing);
  EXPECT_FALSE(state().error);

  // Playing: pause; paused: resume; stopped: from the beginning.
  from = engine_->calls.size();
  await(channel().togglePlayPause());
  await(channel().togglePlayPause());
  EXPECT_EQ(engine_->callsSince(from), (QStringList{"pause", "play"}));
  auto fade = start([&] { return channel().stop(); });
  time_->advance(300ms);
  ASSERT_TRUE(*fade);
  from = engine_->calls.size();
  await(channel().togglePlayPause());
  // A restart goes through the whole sequence again, as the stop unloaded the file. There is no
  // leading "stop" this time, because nothing was loaded.
  EXPECT_EQ(engine_->callsSince(from), (QStringList{"device auto", "open /media/walk-in.wav", "volume 1", "play"}));
  EXPECT_FALSE(state().stopped);
}

TEST_F(AudioChannel, WithTheFallbackEngineTheReasonShowsAndEveryStartFailsWithIt) {
  make([]() -> std::shared_ptr<AudioEngine> { throw std::runtime_error("no libmpv"); });
  ASSERT_TRUE(dynamic_cast<UnavailableAudioEngine*>(container_->read(audioEngineProvider).get()));
  // Reading the controller creates it, and the fallback engine's message reaches the state once
  // events are drained, before any track is asked for.
  channel();
  drainEvents();
  EXPECT_EQ(state().error, kAudioUnavailableMessage);
  EXPECT_FALSE(state().isLoaded());
  // The failed start does not throw to the caller: awaiting it succeeds and the reason is found in
  // the state.
  playTrack();
  EXPECT_TRUE(state().stopped);
  EXPECT_EQ(state().error, kAudioUnavailableMessage);
}

TEST_F(AudioChannel, EngineEventsFeedTheStateAndAnErrorStaysUntilTheNextStart) {
  playTrack();
  engine_->send({.playing = true, .position = 1500ms, .duration = 3s, .error = QStringLiteral("device lost")});
  // This event carries no error, yet the earlier one stays. Position and playing follow the newest
  // event, while an error is held until a start clears it, so it can't flash by unseen.
  engine_->send({.playing = false, .position = 1600ms, .duration = 3s});
  EXPECT_EQ(state().position, 1600ms);
  EXPECT_FALSE(state().playing);
  EXPECT_EQ(state().error, QStringLiteral("device lost"));
  playTrack(QStringLiteral("bed"));
  EXPECT_FALSE(state().error);
}

TEST_F(AudioChannel, ClearKeepsLoopAndVolumeAndLeavesTheEngineAlone) {
  playTrack();
  await(channel().setLooping(true));
  await(channel().setVolume(0.7));
  const qsizetype from = engine_->calls.size();
  channel().clear();
  EXPECT_EQ(engine_->callsSince(from), QStringList{});
  // Comparing the whole state shows that key, title, position and error are back at their
  // defaults, with loop and volume the two values kept.
  EXPECT_EQ(state(), (AudioPlaybackState{.looping = true, .volume = 0.7}));
  // Looping belongs to the channel: the next start does not set it again.
  playTrack(QStringLiteral("bed"));
  EXPECT_TRUE(state().looping);
  EXPECT_FALSE(engine_->callsSince(from).contains(QStringLiteral("loop on")));
}

TEST_F(AudioChannel, TheControllerCanGoAwayMidFadeAndMidStart) {
  playTrack();
  auto fade = start([&] { return channel().stop(); });
  // The fade has sent two steps and is waiting on the clock when the container is destroyed.
  time_->advance(60ms);
  container_.reset();  // disposes the controller and the engine
  drainEvents();
  // The clock outlives the container, so the waiting fade still wakes. It has to finish without
  // using the controller that is gone.
  time_->advance(300ms);
  EXPECT_TRUE(*fade);
  // Looks at the calls from the last "dispose" onward, so an earlier stop would not count.
  EXPECT_FALSE(engine_->calls.mid(engine_->calls.lastIndexOf(QStringLiteral("dispose"))).contains(QStringLiteral("stop")));

  make();
  engine_->holdOpens = true;
  auto starting = start([&] { return channel().playItem("/media/a.wav", "a", "A"); });
  // The controller goes away while the open is still held back by the engine.
  container_.reset();
  drainEvents();
  // The mark is taken after disposal, so the comparison below covers what the resumed start does.
  // It should end without setting a volume or playing.
  const qsizetype from = engine_->calls.size();
  engine_->releaseOpen();
  EXPECT_TRUE(*starting);
  EXPECT_EQ(engine_->callsSince(from), QStringList{});
}

}  // namespace
}  // namespace tivro::test
