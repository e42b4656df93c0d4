// The main window's video still channel: its answers, their order and its end, and the PNG
// sizes of clips that ffmpeg encodes for the test.
#include <gtest/gtest.h>

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

#include "features/media/services/video_frame_grabber.h"
#include "features/media/services/video_thumbnail_service.h"
#include "platform/channel/binary_messenger.h"
#include "platform/channel_test_support.h"
#include "runner/media_thumbnails.h"
#include "support/test_support.h"
#include "tivro_vovazovor_engine/media_fixtures.h"

namespace tivro::runner {
namespace {

struct ThumbnailChannel : ::testing::Test {
  std::pair<std::unique_ptr<BinaryMessenger>, std::unique_ptr<BinaryMessenger>> messengers =
      BinaryMessenger::createPair();
  MethodChannel client{*messengers.first, QString::fromLatin1(kMediaThumbnailsChannel)};
  std::mutex lock;
  QStringList written;  // in the order the worker wrote them
  std::atomic<int> writes{0};
  std::atomic<int> started{0};

  ThumbnailWriter writer(int slowMs = 0) {
    return [this, slowMs](const QString& video, const QString& output) {
      ++started;
      if (slowMs) QThread::msleep(ulong(slowMs));
      ++writes;
      std::lock_guard guard(lock);
      written << output;
      return !video.contains(u"bad");
    };
  }
  QCoro::Task<MethodResult> generate(EncodableValue arguments) {
    return client.invokeMethod(QStringLiteral("generateVideoThumbnail"), std::move(arguments));
  }
};

EncodableMap paths(const char* video, const char* output) { return {{"videoPath", video}, {"outputPath", output}}; }

TEST_F(ThumbnailChannel, AnswersThePathOrNullInTheOrderOfTheCalls) {
  MediaThumbnailChannel channel(*messengers.second, writer(30));
  for (const EncodableValue& arguments :
       {EncodableValue(), EncodableValue(EncodableList{}), EncodableValue(paths("", "/out.png")),
        EncodableValue(EncodableMap{{"videoPath", "/a.mp4"}, {"outputPath", 5}})}) {
    EXPECT_EQ(test::await(generate(arguments)), MethodResult::success());
  }
  EXPECT_TRUE(test::await(client.invokeMethod(QStringLiteral("other"))).isNotImplemented());
  EXPECT_EQ(writes, 0);

  std::vector<QString> answers;
  auto collect = [&](EncodableMap arguments) -> QCoro::Task<> {
    const MethodResult result = co_await generate(std::move(arguments));
    const QString* text = result.value.asString();
    answers.push_back(text ? *text : QStringLiteral("null"));
  };
  auto first = collect(paths("/one.mp4", "/one.png"));
  auto second = collect(paths("/bad.mp4", "/two.png"));
  auto third = collect(paths("/three.mp4", "/three.png"));
  ASSERT_TRUE(test::waitUntil([&] { return answers.size() == 3; }));
  EXPECT_EQ(answers, (std::vector<QString>{"/one.png", "null", "/three.png"}));
  EXPECT_EQ(written, (QStringList{"/one.png", "/two.png", "/three.png"}));
}

TEST_F(ThumbnailChannel, ClosingWaitsForTheRunningJobAndDropsTheRest) {
  auto channel = std::make_unique<MediaThumbnailChannel>(*messengers.second, writer(100));
  std::vector<QCoro::Task<MethodResult>> calls;
  for (const char* output : {"/1.png", "/2.png", "/3.png", "/4.png"}) calls.push_back(generate(paths("/v.mp4", output)));
  ASSERT_TRUE(test::waitUntil([&] { return started > 0; }));
  channel.reset();
  // Every job begun was finished; a UI thread held up longer than a job lets the worker begin
  // the next one before the close, but never all of them.
  const int begun = started;
  EXPECT_EQ(writes, begun);
  EXPECT_LT(begun, int(calls.size()));
  // No call is left hanging, and none is answered with a picture.
  for (auto& call : calls) EXPECT_FALSE(test::await(std::move(call)).isSuccess());
  EXPECT_EQ(writes, begun);
}

TEST_F(ThumbnailChannel, ClosingWhileRealStillsAreQueuedLeavesOnlyWholeFiles) {
  const QTemporaryDir dir;
  QImage frame(1920, 1080, QImage::Format_RGB32);
  frame.fill(Qt::darkCyan);
  const QString clip = tivro_vovazovor_engine::test::makeClipOf(dir.path(), "clip", {frame}, "30");
  ASSERT_FALSE(clip.isEmpty()) << "ffmpeg is needed";
  const QDir stills(dir.filePath("stills"));
  // FFmpeg decodes on the worker; the pause keeps the later jobs waiting when the channel goes.
  auto channel = std::make_unique<MediaThumbnailChannel>(*messengers.second, [](const QString& video, const QString& output) {
    QThread::msleep(150);
    return writeVideoThumbnailPng(video, output);
  });
  std::vector<QCoro::Task<MethodResult>> calls;
  for (int i = 1; i <= 4; ++i) {
    const QString output = stills.filePath(QStringLiteral("%1.png").arg(i));
    calls.push_back(generate(EncodableMap{{"videoPath", clip}, {"outputPath", output}}));
  }
  EXPECT_EQ(*test::await(std::move(calls[0])).value.asString(), stills.filePath("1.png"));
  channel.reset();
  for (size_t i = 1; i < calls.size(); ++i) EXPECT_FALSE(test::await(std::move(calls[i])).isSuccess());
  // The still being written when the channel went may be there, whole (a UI thread held up long
  // enough may see the one after it begun too); the later ones are not.
  const QStringList left = stills.entryList(QDir::Files);
  EXPECT_TRUE(left == QStringList{"1.png"} || left == (QStringList{"1.png", "2.png"}) ||
              left == (QStringList{"1.png", "2.png", "3.png"}))
      << left.join(", ").toStdString();
  for (const QString& name : left) EXPECT_EQ(QImageReader(stills.filePath(name)).size(), QSize(640, 360)) << name.toStdString();
}

TEST_F(ThumbnailChannel, TheAppsGeneratorAsksTheChannelAndAWindowWithoutItGetsNone) {
  const QTemporaryDir dir;
  const QString video = dir.filePath(QStringLiteral("v.mp4"));
  const QString still = dir.filePath(QStringLiteral("v.png"));
  const VideoThumbnailGenerator generator =
      channelVideoThumbnailGenerator(std::make_shared<MethodChannel>(*messengers.first, QString::fromLatin1(kMediaThumbnailsChannel)));
  // Nothing answers on this messenger, as in a window other than the main one.
  EXPECT_EQ(test::await(generator(video, still)), std::nullopt);
  MediaThumbnailChannel channel(*messengers.second, writer());
  EXPECT_EQ(test::await(generator(video, still)), std::optional<QString>(still));
  EXPECT_EQ(test::await(generator(QStringLiteral("/bad.mp4"), still)), std::nullopt);
  EXPECT_EQ(writes, 2);
}

struct ThumbnailFiles : ::testing::Test {
  QTemporaryDir dir;

  QSize pngSize(const QString& path) { return QImageReader(path).size(); }
};

TEST_F(ThumbnailFiles, StillsFitInsideSixHundredFortyByThreeHundredSixty) {
  struct Case {
    QSize video, still;
  };
  for (const Case& c : {Case{{1920, 1080}, {640, 360}}, Case{{1080, 1920}, {202, 360}}, Case{{400, 300}, {400, 300}}}) {
    const QString name = QStringLiteral("v%1x%2").arg(c.video.width()).arg(c.video.height());
    QImage frame(c.video, QImage::Format_RGB32);
    frame.fill(Qt::darkCyan);
    const QString clip = tivro_vovazovor_engine::test::makeClipOf(dir.path(), name, {frame}, "30");
    ASSERT_FALSE(clip.isEmpty()) << "ffmpeg is needed";
    const QString out = dir.filePath(QStringLiteral("stills/deeper/") + name + QStringLiteral(".png"));
    ASSERT_TRUE(writeVideoThumbnailPng(clip, out)) << name.toStdString();
    EXPECT_EQ(pngSize(out), c.still) << name.toStdString();
  }
}

TEST_F(ThumbnailFiles, AnH264FrameCodedTallerShowsOnlyItsPicture) {
  // 1080 rows are coded as 1088; the bottom band of the picture must end the still.
  QImage frame(1920, 1080, QImage::Format_RGB32);
  frame.fill(Qt::red);
  QPainter(&frame).fillRect(0, 1000, 1920, 80, Qt::blue);
  const QString clip = tivro_vovazovor_engine::test::makeClipOf(dir.path(), "h264", {frame}, "30", "libx264");
  ASSERT_FALSE(clip.isEmpty()) << "ffmpeg with libx264 is needed";
  const QString out = dir.filePath("h264.png");
  ASSERT_TRUE(writeVideoThumbnailPng(clip, out));
  const QImage still(out);
  ASSERT_EQ(still.size(), QSize(640, 360));
  const QRgb bottom = still.pixel(320, 359);
  EXPECT_GT(qBlue(bottom), 200) << QColor(bottom).name().toStdString();
  EXPECT_LT(qRed(bottom), 60);
}

TEST_F(ThumbnailFiles, NoPictureNoFile) {
  const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
  ASSERT_FALSE(ffmpeg.isEmpty());
  const QString audio = dir.filePath("tone.m4a");
  ASSERT_EQ(QProcess::execute(ffmpeg, {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=1", audio}), 0);
  for (const QString& video : {audio, dir.filePath("missing.mp4"), QString()}) {
    const QString out = dir.filePath("none.png");
    EXPECT_FALSE(writeVideoThumbnailPng(video, out)) << video.toStdString();
    EXPECT_FALSE(QFile::exists(out));
  }
}

}  // namespace
}  // namespace tivro::runner
