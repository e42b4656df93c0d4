// The media runtime as the program opens it: this build's module file, and files that are not
// it. Without it, each use of media fails with the reason and the rest goes on.
#include <dlfcn.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "features/media/services/audio_engine.h"
#include "platform/media/media_file_probe.h"
#include "platform/modules/media_runtime.h"
#include "features/media/services/video_frame_grabber.h"
#include "platform/media/video_playback.h"
#include "support/task_wait.h"
#include "support/test_support.h"

namespace tivro::test {
namespace {

// Makes a short clip and a tone with ffmpeg once for the suite, then opens module files by path
// and checks what comes back: a working runtime, or a null one with an error text. The clip and
// tone paths are static and shared by the tests; an empty path means ffmpeg failed, and SetUp
// skips the test. The last test installs a failed load as the override and follows its reason
// through the grabber, the probe, the video player and the audio engine. TearDown clears that
// override again.
class MediaRuntimeModule : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    // Leaving here keeps both paths empty, which SetUp turns into a skip instead of a failure.
    if (ffmpeg.isEmpty()) return;
    const auto make = [&](const QString& name, const QStringList& arguments) {
      const QString path = dir_->filePath(name);
      QProcess process;
      process.start(ffmpeg, QStringList{"-hide_banner", "-loglevel", "error", "-f", "lavfi"} + arguments + QStringList{"-y", path});
      // An empty string stands for any failure: ffmpeg did not start, ran past 60 seconds or ended
      // with a non-zero code.
      return process.waitForFinished(60000) && process.exitCode() == 0 ? path : QString();
    };
    // The 160x90 picture size is what the probe and the still are checked against, so change them
    // together.
    clip_ = make("clip.mp4", {"-i", "testsrc=size=160x90:rate=10", "-t", "1", "-c:v", "mpeg4"});
    tone_ = make("tone.wav", {"-i", "sine=frequency=440:duration=1"});
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    if (clip_.isEmpty() || tone_.isEmpty()) GTEST_SKIP() << "ffmpeg could not make the media files";
  }
  // Runs after a fatal assertion too, so clearing the override does not depend on a test reaching
  // its last line.
  void TearDown() override { overrideMediaRuntime(nullptr); }

  static inline QTemporaryDir* dir_ = nullptr;
  static inline QString clip_, tone_;
};

TEST_F(MediaRuntimeModule, TheBuiltModuleOpensOnItsOwnAndReadsMedia) {
  const MediaRuntimeLoad load = openMediaRuntime(QStringLiteral(TIVRO_MEDIA_RUNTIME_MODULE));
  ASSERT_NE(load.runtime, nullptr) << load.error.toStdString();
  // Its own copy of the code, not the one this test binary links.
  EXPECT_NE(load.runtime, loadMediaRuntime().runtime);
  EXPECT_GT(load.runtime->mpvClientApiVersion(), 0u);
  const std::optional<MediaFileFacts> facts = load.runtime->probe(clip_);
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->widthPx, 160);
  EXPECT_EQ(facts->heightPx, 90);
  // The still fits inside the box and keeps its shape: 160x90 into 80x80 is scaled by 80/160,
  // which gives 80x45.
  const std::optional<QImage> still = load.runtime->firstVideoFrame(clip_, QSize(80, 80));
  ASSERT_TRUE(still);
  EXPECT_EQ(still->size(), QSize(80, 45));
  QString error;
  EXPECT_NE(load.runtime->createPlayer({.video = false, .audioOutput = QStringLiteral("null")}, error), nullptr)
      << error.toStdString();
}

TEST_F(MediaRuntimeModule, AFileThatIsNotTheModuleIsRefusedWithTheReason) {
  // The junk file carries the module's own file name, so the refusal has to come from its
  // contents.
  QFile garbage(dir_->filePath("libtivro_media_runtime.so"));
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write("not a library");
  garbage.close();
  Dl_info qtCore{};
  // Finds the library file that holds qVersion. It is a real library that loads, so it gets past
  // the step that stops the junk file and is refused for the other reason.
  ASSERT_TRUE(dladdr(reinterpret_cast<void*>(&qVersion), &qtCore));
  const struct {
    QString path;
    QString reason;
  } cases[] = {
      {dir_->filePath("missing/libtivro_media_runtime.so"), "could not be loaded"},
      {garbage.fileName(), "could not be loaded"},
      {QString::fromLocal8Bit(qtCore.dli_fname), "is not one of this program"},
  };
  for (const auto& c : cases) {
    const MediaRuntimeLoad load = openMediaRuntime(c.path);
    EXPECT_EQ(load.runtime, nullptr) << c.path.toStdString();
    EXPECT_TRUE(load.error.contains(c.reason)) << load.error.toStdString();
  }
}

TEST_F(MediaRuntimeModule, WithoutTheModuleEachUseOfMediaFailsWithTheReason) {
  const MediaRuntimeLoad missing{nullptr, QStringLiteral("The media module libtivro_media_runtime.so was not found.")};
  // The override points to a local, which lives until the test body ends; TearDown runs after
  // that.
  overrideMediaRuntime(&missing);

  EXPECT_FALSE(grabFirstVideoFrame(clip_));
  EXPECT_FALSE(probeMediaFile(clip_));

  // Opening still hands out a player; the failure arrives later through loadFinished. A signal
  // sent from within open would be missed, as the connection is made afterwards.
  std::unique_ptr<MpvVideoPlayer> player = MpvVideoPlayer::open(clip_);
  ASSERT_NE(player, nullptr);
  bool finished = false;
  QObject::connect(player.get(), &MpvVideoPlayer::loadFinished, [&] { finished = true; });
  ASSERT_TRUE(waitUntil([&] { return finished; }));
  EXPECT_EQ(player->loadState(), MpvVideoPlayer::LoadState::failed);
  EXPECT_EQ(player->errorText(), "Video can't play on this computer. " + missing.error);
  // Commands to a failed player must do no harm, and the frame stays null.
  player->play();
  player->seekTo(500);
  EXPECT_TRUE(player->frame().isNull());

  auto engine = std::make_shared<MpvAudioEngine>(MpvAudioEngineOptions{.audioOutput = QStringLiteral("null")});
  std::vector<AudioEngineState> events;
  BroadcastSubscription subscription = engine->states([&](const AudioEngineState& s) { events.push_back(s); });
  EXPECT_TRUE(await(engine->devices()).isEmpty());
  await(engine->setVolume(0.5));
  // Only std::logic_error is caught, so another exception type fails the test, as does an open
  // that returns.
  try {
    await(engine->open(tone_));
    ADD_FAILURE() << "opened without a player";
  } catch (const std::logic_error& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), kAudioUnavailableMessage);
  }
  // Checked first because back() on an empty vector is undefined.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().error, kAudioUnavailableMessage);
  EXPECT_NO_THROW(await(engine->play()));
  EXPECT_NO_THROW(await(engine->dispose()));
}

}  // namespace
}  // namespace tivro::test
