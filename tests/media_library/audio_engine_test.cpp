// The audio engine on a real libmpv with the null audio output, playing files made here with
// the ffmpeg command.
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

#include "features/media/services/audio_devices.h"
#include "platform/state/state.h"
#include "support/task_wait.h"
#include "support/test_support.h"

namespace tivro::test {
namespace {

using namespace std::chrono_literals;

// Audio made with ffmpeg's generators; empty when the tool is missing or fails.
QString makeAudio(const QTemporaryDir& dir, const QString& name, const QStringList& arguments) {
  // An empty result stands for failure throughout: SetUp reads it and skips the tests, so a
  // machine without ffmpeg on its search path shows skipped tests and not broken ones.
  const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
  if (ffmpeg.isEmpty()) return {};
  const QString path = dir.filePath(name);
  QProcess process;
  // The "-f lavfi" pair must stand before the caller's "-i", because ffmpeg applies format options
  // to the input that follows them. That is what makes "sine=..." a generator and not a file name.
  process.start(ffmpeg, QStringList{"-hide_banner", "-loglevel", "error", "-f", "lavfi"} + arguments + QStringList{"-y", path});
  // waitForFinished also returns false when the program could not start or ran past two minutes,
  // so those cases end in the empty path too.
  if (!process.waitForFinished(120000) || process.exitCode() != 0) return {};
  return path;
}

// The audio files are made once for the whole suite, as encoding them is slow, while each test
// gets its own engine and its own list of received states.
class MpvAudio : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    wav_ = makeAudio(*dir_, "tone.wav", {"-i", "sine=frequency=440:sample_rate=48000:duration=3"});
    ogg_ = makeAudio(*dir_, "tone.ogg", {"-i", "sine=frequency=440:sample_rate=48000:duration=3", "-c:a", "libvorbis"});
    // Just over an hour of silence, small: 8 kHz mono at the lowest quality.
    longOgg_ = makeAudio(*dir_, "bed.ogg",
                         {"-i", "anullsrc=r=8000:cl=mono", "-t", "3725", "-c:a", "libvorbis", "-q:a", "-1"});
    // The name ends in .mp3 but the content is plain text, so the file passes as a regular local
    // file and fails later, when the player tries to read it.
    QFile text(dir_->filePath("notes.mp3"));
    if (text.open(QIODevice::WriteOnly)) text.write("these are not the sounds you are looking for\n");
    textMp3_ = text.fileName();
  }
  static void TearDownTestSuite() {
    // Deleting the QTemporaryDir also removes the generated files from disk.
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    // A skip here bypasses the test body, but GoogleTest still calls TearDown. The engine pointer
    // is null in that case, which is why TearDown checks it.
    if (wav_.isEmpty() || ogg_.isEmpty() || longOgg_.isEmpty()) GTEST_SKIP() << "ffmpeg could not make the audio files";
    // The null output plays without sound hardware, so playback and its positions can be tested on
    // a machine with no audio device.
    engine_ = std::make_shared<MpvAudioEngine>(MpvAudioEngineOptions{.audioOutput = QStringLiteral("null")});
    subscription_ = engine_->states([this](const AudioEngineState& s) { events_.push_back(s); });
  }
  void TearDown() override {
    if (engine_) await(engine_->dispose());
  }
  // Needs at least one received state: back() on an empty vector is undefined, so tests open a
  // file or check events_ before they call this.
  const AudioEngineState& last() { return events_.back(); }

  static inline QTemporaryDir* dir_ = nullptr;
  static inline QString wav_, ogg_, longOgg_, textMp3_;
  std::shared_ptr<MpvAudioEngine> engine_;
  BroadcastSubscription subscription_;
  std::vector<AudioEngineState> events_;
};

TEST_F(MpvAudio, OpensPausedThenPlaysWithRisingPositions) {
  for (const QString& file : {wav_, ogg_}) {
    // Emptying the list makes front() below the first state of this file and not one left by the
    // file before.
    events_.clear();
    await(engine_->open(file));
    ASSERT_FALSE(events_.empty()) << file.toStdString();
    EXPECT_FALSE(events_.front().error) << file.toStdString();
    EXPECT_FALSE(last().playing);
    await(engine_->play());
    ASSERT_TRUE(waitUntil([&] { return last().playing && last().position > 300ms; })) << file.toStdString();
    EXPECT_NEAR(std::chrono::duration<double>(last().duration).count(), 3.0, 0.1);
    // Positions only move forward while it plays.
    std::vector<std::chrono::microseconds> positions;
    // States at position zero or while paused are left out, so what remains are the positions
    // reported during playback.
    for (const AudioEngineState& s : events_)
      if (s.playing && s.position > 0us) positions.push_back(s.position);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    // is_sorted also accepts a row of equal values. This line adds that the position really moved.
    EXPECT_GT(positions.back(), positions.front());
    EXPECT_FALSE(last().error);
    await(engine_->pause());
    ASSERT_TRUE(waitUntil([&] { return !last().playing; }));
  }
  // An hour-long bed knows its length without being played through.
  await(engine_->open(longOgg_));
  ASSERT_TRUE(waitUntil([&] { return last().duration > 0us; }));
  EXPECT_NEAR(std::chrono::duration<double>(last().duration).count(), 3725.0, 1.0);
  // Seeking to 3600 s leaves 125 s of the 3725 s file, so the track can't run out while the test
  // waits for the position.
  await(engine_->seek(3600s));
  await(engine_->play());
  ASSERT_TRUE(waitUntil([&] { return last().position >= 3600s; }));
  await(engine_->stop());
  ASSERT_TRUE(waitUntil([&] { return !last().playing && last().position == 0us; }));
}

TEST_F(MpvAudio, VolumeMapsOntoThePlayersScaleAndNaNChangesNothing) {
  // The engine takes 0 to 1 and the player 0 to 100, with values outside the range clamped: 1.7
  // becomes 100 and -1 becomes 0. The last row leaves the player at 25, which the NaN check below
  // relies on.
  const std::pair<double, double> cases[] = {{0.5, 50}, {1.7, 100}, {-1, 0}, {0.25, 25}};
  for (const auto& [given, expected] : cases) {
    await(engine_->setVolume(given));
    EXPECT_DOUBLE_EQ(engine_->playerVolume(), expected) << given;
  }
  await(engine_->setVolume(std::nan("")));
  EXPECT_DOUBLE_EQ(engine_->playerVolume(), 25);
}

TEST_F(MpvAudio, DevicesListTheAutomaticOneAndAnUnknownDeviceFallsBackToIt) {
  const QList<AudioDeviceInfo> devices = await(engine_->devices());
  ASSERT_FALSE(devices.isEmpty());
  EXPECT_EQ(devices.first().id, QStringLiteral("auto"));
  await(engine_->setDevice(QStringLiteral("no-such-device")));
  EXPECT_EQ(engine_->playerDevice(), QStringLiteral("auto"));
  // No chosen device means the automatic one, just as an unknown id does.
  await(engine_->setDevice(std::nullopt));
  EXPECT_EQ(engine_->playerDevice(), QStringLiteral("auto"));

  // The device service never fails on a device that is not connected.
  AudioDeviceService service(engine_);
  await(service.apply(QStringLiteral("usb-gone")));
  EXPECT_EQ(engine_->playerDevice(), QStringLiteral("auto"));
  // A device is missing when an id was chosen and the list lacks it. With no id chosen there is
  // nothing to miss.
  EXPECT_TRUE(audioDeviceIsMissing(QStringLiteral("usb-gone"), devices));
  EXPECT_FALSE(audioDeviceIsMissing(QStringLiteral("auto"), devices));
  EXPECT_FALSE(audioDeviceIsMissing(std::nullopt, devices));
  EXPECT_TRUE(audioDeviceIsMissing(QStringLiteral("AUTO"), devices));  // exact match only
}

TEST_F(MpvAudio, AFileItCannotPlayReportsAnErrorUntilTheNextOpen) {
  // The failure shows twice: the awaited call throws, and a state carrying the error reaches the
  // listeners.
  EXPECT_THROW(await(engine_->open(textMp3_)), std::logic_error);
  ASSERT_FALSE(events_.empty());
  ASSERT_TRUE(last().error);
  EXPECT_TRUE(last().error->startsWith(QStringLiteral("The audio file can't be played"))) << last().error->toStdString();
  // What is not a local regular file never reaches the player.
  for (const QString& path : {QStringLiteral("http://example.com/a.mp3"), dir_->path(), QStringLiteral("relative.wav")}) {
    EXPECT_THROW(await(engine_->open(path)), std::logic_error) << path.toStdString();
  }
  await(engine_->open(wav_));
  EXPECT_FALSE(last().error);
}

TEST_F(MpvAudio, DisposeTwiceAndNothingAfterIt) {
  await(engine_->open(wav_));
  await(engine_->dispose());
  await(engine_->dispose());
  // The count is taken after both disposals, so the final comparison covers just the calls that
  // follow.
  const size_t heard = events_.size();
  await(engine_->play());
  await(engine_->setVolume(0.5));
  EXPECT_THROW(await(engine_->open(wav_)), std::logic_error);
  // Queued events run before the count is compared, otherwise a late state would go unnoticed.
  drainEvents();
  EXPECT_EQ(events_.size(), heard);
  EXPECT_TRUE(std::isnan(engine_->playerVolume()));
  // Clearing the pointer keeps TearDown from disposing the engine a third time.
  engine_.reset();
}

TEST(AudioEngineHolder, AFailingFactoryGivesTheFallbackEngine) {
  ProviderContainer container({audioEngineFactoryProvider.overrideWithValue(
      []() -> std::shared_ptr<AudioEngine> { throw std::runtime_error("libmpv is missing"); })});
  const std::shared_ptr<AudioEngine> engine = container.read(audioEngineProvider);
  ASSERT_TRUE(dynamic_cast<UnavailableAudioEngine*>(engine.get()));
  std::vector<AudioEngineState> heard;
  BroadcastSubscription sub = engine->states([&](const AudioEngineState& s) { heard.push_back(s); });
  drainEvents();
  // The second round would show a repeated message: exactly one state may arrive for the
  // subscription.
  drainEvents();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], (AudioEngineState{.error = kAudioUnavailableMessage}));
  // Written as try and catch because the text of the exception is compared, which EXPECT_THROW
  // can't do.
  try {
    await(engine->open(QStringLiteral("/tmp/a.wav")));
    ADD_FAILURE() << "open should fail";
  } catch (const std::exception& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), kAudioUnavailableMessage);
  }
  EXPECT_NO_THROW(await(engine->pause()));
  EXPECT_NO_THROW(await(engine->seek(1s)));
  EXPECT_NO_THROW(await(engine->setVolume(0.5)));
  // value() is null until the list has loaded, so the wait separates "not loaded yet" from the
  // loaded but empty list checked next.
  ASSERT_TRUE(waitUntil([&] { return container.read(audioDevicesProvider).value() != nullptr; }));
  EXPECT_TRUE(container.read(audioDevicesProvider).value()->isEmpty());
}

}  // namespace
}  // namespace tivro::test
