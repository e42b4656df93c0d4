// Video layers and stills against a two-second clip made by the ffmpeg command.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThreadPool>
#include <qcoro/qcorotask.h>
#include <sys/stat.h>

#include "canvas/canvas_test_support.h"
#include "platform/media/local_media_file.h"
#include "features/media/services/video_frame_grabber.h"
#include "features/media/services/video_thumbnail_service.h"
#include "support/test_support.h"

namespace tivro {
namespace {

// Makes one clip for the whole suite, since encoding it for each test would be slow. The tests
// share its folder, so the files they add there need names of their own.
class VideoClip : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    // Leaving clip_ empty is the signal that makes SetUp skip each test.
    if (ffmpeg.isEmpty()) return;
    dir_ = new QTemporaryDir;
    const QString clip = dir_->filePath("clip.mp4");
    QProcess process;
    // Later checks depend on these settings: 320 x 240 is the expected natural size, and the
    // moving test pattern lets a test tell one picture from the next.
    process.start(ffmpeg, {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                           "testsrc=size=320x240:rate=30", "-t", "2", "-c:v", "mpeg4", "-pix_fmt",
                           "yuv420p", "-y", clip});
    // clip_ is set only after a normal finish within 60 seconds with the file in place, so a
    // failed encode skips the tests just as a missing ffmpeg does.
    if (process.waitForFinished(60000) && process.exitCode() == 0 && QFile::exists(clip)) clip_ = clip;
  }
  static void TearDownTestSuite() {
    // Deleting the QTemporaryDir also removes the folder with everything the tests wrote into it.
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    if (clip_.isEmpty()) GTEST_SKIP() << "ffmpeg is not installed: no clip to test with";
  }

  static QString folder() { return dir_->path(); }
  static inline QTemporaryDir* dir_ = nullptr;
  static inline QString clip_;
};

// testsrc draws saturated colour bars; the canvas's own boxes and icons are grey.
bool bright(QColor c) { return c.value() > 120 && c.hsvSaturation() > 150; }

TEST_F(VideoClip, OnlyExistingLocalRegularFilesAreMedia) {
  const QString fifo = QDir(folder()).filePath("pipe.mp4");
  // Opening a named pipe for reading can block until something writes to it, so the path has to be
  // turned down by its file type before anything tries to read it.
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  const QString link = QDir(folder()).filePath("link.mp4");
  ASSERT_TRUE(QFile::link(clip_, link));
  EXPECT_EQ(localMediaFilePath(" " + clip_ + " "), clip_);
  // A symbolic link is accepted, but the answer is the path of the file it points to.
  EXPECT_EQ(localMediaFilePath(link), clip_);
  // The path check, the still grabber and the player must refuse the same set: web and file URLs,
  // a relative path, a folder, a pipe, a missing file and a blank string.
  for (const QString& path : {QString("http://example.com/clip.mp4"), "file://" + clip_, QString("clip.mp4"),
                              folder(), fifo, QDir(folder()).filePath("none.mp4"), QString("  ")}) {
    EXPECT_FALSE(localMediaFilePath(path)) << path.toStdString();
    EXPECT_FALSE(grabFirstVideoFrame(path)) << path.toStdString();
    EXPECT_EQ(MpvVideoPlayer::open(path), nullptr) << path.toStdString();
  }
}

TEST_F(VideoClip, PlaylistsNeverReachTheNetwork) {
  QTcpServer server;
  // The system picks a free port, which is then written into each playlist. The server never
  // accepts a connection; one merely waiting is enough to show that an entry was followed.
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  const QString url = QString("http://127.0.0.1:%1/clip.mp4").arg(server.serverPort());
  const struct {
    const char* name;
    QByteArray text;
  } cases[] = {
      {"list.m3u", "#EXTM3U\n" + url.toUtf8() + "\n"},
      {"live.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n" + url.toUtf8() + "\n#EXT-X-ENDLIST\n"},
      {"list.pls", "[playlist]\nFile1=" + url.toUtf8() + "\nNumberOfEntries=1\n"},
  };
  for (const auto& c : cases) {
    const QString path = QDir(folder()).filePath(c.name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.text);
    file.close();
    EXPECT_FALSE(grabFirstVideoFrame(path)) << c.name;
    VideoBackgroundPlayer player({.path = path, .volume = 0});
    test::waitUntil([&] { return player.phase() != VideoBackgroundPlayer::Phase::loading; });
    EXPECT_NE(player.phase(), VideoBackgroundPlayer::Phase::ready) << c.name;
    // QTcpServer notices a new connection only when events are processed, so they are run before
    // the check.
    test::drainEvents();
    EXPECT_FALSE(server.hasPendingConnections()) << c.name;
  }
}

TEST_F(VideoClip, StillsAreTheFirstPictureScaledDownToTheirBounds) {
  const auto still = grabFirstVideoFrame(clip_);
  ASSERT_TRUE(still);
  EXPECT_EQ(still->size(), QSize(320, 240));  // already inside 640 x 360: never enlarged
  // The shape is kept, so the tighter side decides: 160/320 is 0.5 and 90/240 is 0.375, and 0.375
  // gives 120 x 90.
  const auto small = grabFirstVideoFrame(clip_, QSize(160, 90));
  ASSERT_TRUE(small);
  EXPECT_EQ(small->size(), QSize(120, 90));
  EXPECT_TRUE(test::anyPixel(*small, small->rect(), bright));

  QFile notVideo(QDir(folder()).filePath("text.mp4"));
  ASSERT_TRUE(notVideo.open(QIODevice::WriteOnly));
  // The name ends in .mp4, so this passes as a local file and it is the content that makes the
  // grab fail.
  notVideo.write("not a video at all");
  notVideo.close();
  EXPECT_FALSE(grabFirstVideoFrame(notVideo.fileName()));
}

TEST_F(VideoClip, ThumbnailServiceGeneratesOncePerVideo) {
  int calls = 0;
  const VideoThumbnailGenerator ffmpeg = ffmpegVideoThumbnailGenerator();
  // The generator holds calls and ffmpeg by reference. Both are declared before the service and so
  // outlive it.
  VideoThumbnailService service(QDir(folder()).filePath("thumbs"),
                                [&](QString video, QString output) { ++calls; return ffmpeg(video, output); });
  std::optional<QString> first;
  std::optional<QString> second;
  bool firstDone = false;
  bool secondDone = false;
  // Both requests are started before the test waits for either, so the second arrives while the
  // first is unfinished and has to share its work. Its leading blank also shows that paths are
  // trimmed before they are matched.
  QCoro::connect(service.ensureThumbnailForVideo(clip_), qApp,
                 [&](std::optional<QString> p) { first = p; firstDone = true; });
  QCoro::connect(service.ensureThumbnailForVideo(" " + clip_), qApp,
                 [&](std::optional<QString> p) { second = p; secondDone = true; });
  ASSERT_TRUE(test::waitUntil([&] { return firstDone && secondDone; }));
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(first);
  EXPECT_EQ(first, second);
  EXPECT_TRUE(first->endsWith(VideoThumbnailService::thumbnailFileName(clip_)));
  EXPECT_EQ(QImage(*first).size(), QSize(320, 240));

  // Already on disk: answered at once, nothing generated.
  EXPECT_EQ(QCoro::waitFor(service.ensureThumbnailForVideo(clip_)), first);
  EXPECT_EQ(calls, 1);
  // No video, no picture, no generation.
  EXPECT_EQ(QCoro::waitFor(service.ensureThumbnailForVideo(" ")), std::nullopt);
  // A web address is turned away before the generator is reached, so the count stays at 1.
  EXPECT_EQ(QCoro::waitFor(service.ensureThumbnailForVideo("https://example.com/a.mp4")), std::nullopt);
  EXPECT_EQ(calls, 1);
}

TEST_F(VideoClip, AFailedGenerationGivesNoneAndIsTriedAgain) {
  int calls = 0;
  VideoThumbnailService service(QDir(folder()).filePath("failing"),
                                [&](QString, QString) -> QCoro::Task<std::optional<QString>> {
                                  ++calls;
                                  co_return std::nullopt;
                                });
  EXPECT_EQ(QCoro::waitFor(service.ensureThumbnailForVideo(clip_)), std::nullopt);
  EXPECT_EQ(QCoro::waitFor(service.ensureThumbnailForVideo(clip_)), std::nullopt);
  // The failure is not remembered: two requests, one after the other, make two attempts.
  EXPECT_EQ(calls, 2);
}

// Volume 0 keeps the test run silent, and the fixed values let two calls with the same path
// compare as equal inputs.
VideoBackgroundInputs playing(const QString& path) {
  return {.path = path, .fit = SlideBackgroundImageFit::fill, .loop = true, .autoplay = true, .volume = 0};
}

TEST_F(VideoClip, ThePlayerLoadsAndDrawsPicturesAndAnyChangeMakesANewOne) {
  VideoBackgroundPlayer player(playing(clip_));
  EXPECT_EQ(player.phase(), VideoBackgroundPlayer::Phase::loading);
  // Being ready does not mean that a picture has arrived, so both are waited for. The phase is
  // tested first because player() can be null in other phases.
  const bool drawn = test::waitUntil([&] {
    return player.phase() == VideoBackgroundPlayer::Phase::ready && !player.player()->frame().isNull();
  });
  ASSERT_TRUE(drawn) << int(player.phase()) << " " << player.error().toStdString();
  EXPECT_EQ(player.player()->naturalSize(), QSize(320, 240));
  const QImage frame = player.player()->frame();
  EXPECT_TRUE(test::anyPixel(frame, frame.rect(), bright));
  // Playing, not stuck on the first picture: testsrc's counter and moving strip change it.
  EXPECT_TRUE(test::waitUntil([&] { return player.player()->frame() != frame; }));

  const quint64 generation = player.generation();
  // Kept only to compare addresses. The change of inputs below replaces the player, so this
  // pointer must not be followed afterwards.
  const MpvVideoPlayer* before = player.player();
  player.setInputs(playing(clip_));  // the same inputs: nothing happens
  EXPECT_EQ(player.generation(), generation);
  VideoBackgroundInputs louder = playing(clip_);
  louder.volume = 0.5;
  player.setInputs(louder);
  // Even a change of volume alone raises the generation by one and starts again from loading with
  // a new player.
  EXPECT_EQ(player.generation(), generation + 1);
  EXPECT_EQ(player.phase(), VideoBackgroundPlayer::Phase::loading);
  EXPECT_NE(player.player(), before);
  ASSERT_TRUE(test::waitUntil([&] { return player.phase() == VideoBackgroundPlayer::Phase::ready; }));

  VideoBackgroundInputs still = louder;
  // A still needs no playback, so the player is dropped and the phase returns to none rather than
  // to loading.
  still.still = true;
  player.setInputs(still);
  EXPECT_EQ(player.player(), nullptr);
  EXPECT_EQ(player.phase(), VideoBackgroundPlayer::Phase::none);
}

TEST_F(VideoClip, AFileThatIsNotAVideoFails) {
  QFile notVideo(QDir(folder()).filePath("broken.mp4"));
  ASSERT_TRUE(notVideo.open(QIODevice::WriteOnly));
  // The file exists and is a regular file, so loading starts and the failure is reported later
  // through the phase, after which no player is kept.
  notVideo.write(QByteArray(4096, 'x'));
  notVideo.close();
  VideoBackgroundPlayer player(playing(notVideo.fileName()));
  ASSERT_TRUE(test::waitUntil([&] { return player.phase() == VideoBackgroundPlayer::Phase::failed; }));
  EXPECT_EQ(player.player(), nullptr);
}

// The caller's media is used for each paint, so a video begun by one paint can appear in a later
// one. That is why callers repeat this inside waitUntil.
QImage paintOnce(const SlideCanvasInputs& inputs, SlideCanvasMedia& media, QSize size = {320, 180}) {
  return test::renderCanvas(inputs, size, &media);
}

TEST_F(VideoClip, ABackgroundVideoPlaysInPreviewAndIsAStillInThumbnails) {
  Slide slide = test::slideWith({}, 0xFF000000);
  slide.background.videoPath = clip_;
  slide.background.videoVolume = 0;
  // A picture of a colour the clip never shows; the video hides it.
  const QColor marker(17, 99, 203);
  QImage solid(64, 64, QImage::Format_RGB32);
  // The marker would itself count as bright, with value 203 and saturation about 233. The bright
  // check alone therefore cannot tell the clip from this picture, and the separate search for the
  // exact colour is needed.
  solid.fill(marker);
  const QString picture = QDir(folder()).filePath("marker.png");
  ASSERT_TRUE(solid.save(picture));
  slide.background.imagePath = picture;

  SlideCanvasServices services = test::testServices();
  services.videoThumbnails = std::make_shared<VideoThumbnailService>(QDir(folder()).filePath("bg-thumbs"));
  // Pictures are decoded within the paint and shown without a fade, so what is left to wait for is
  // the video.
  SlideCanvasMedia media(services, {.decode = PictureDecode::synchronous, .fadeIn = false});
  const SlideCanvasInputs preview{.slide = slide};
  QImage image;
  ASSERT_TRUE(test::waitUntil([&] {
    image = paintOnce(preview, media);
    return test::anyPixel(image, image.rect(), bright);
  }));
  EXPECT_FALSE(test::anyPixel(image, image.rect(), [&](QColor c) { return c == marker; }));
  // Later paints show later pictures of the clip, not the first one again.
  const QImage first = image;
  EXPECT_TRUE(test::waitUntil([&] { return paintOnce(preview, media) != first; }));

  // A media object of its own keeps players and pictures from the preview out of the thumbnail
  // result.
  SlideCanvasMedia thumbnails(services, {.decode = PictureDecode::synchronous, .fadeIn = false});
  const SlideCanvasInputs thumbnail{.slide = slide, .mode = SlideCanvasMode::thumbnail};
  ASSERT_TRUE(test::waitUntil([&] {
    image = paintOnce(thumbnail, thumbnails);
    return test::anyPixel(image, image.rect(), bright);
  }));

  // Left to the native player: nothing of the video here.
  SlideCanvasMedia native(services, {.decode = PictureDecode::synchronous, .fadeIn = false});
  const SlideCanvasInputs nativeInputs{.slide = slide, .preferNativeBackgroundVideo = true};
  // Several rounds of painting and event handling give a video that was started by mistake the
  // chance to show up.
  for (int i = 0; i < 5; ++i) {
    image = paintOnce(nativeInputs, native);
    test::drainEvents();
  }
  // As the marker colour is bright too, this also shows that the background picture is not painted
  // in place of the video.
  EXPECT_FALSE(test::anyPixel(image, image.rect(), bright));
}

TEST_F(VideoClip, VideoElementsShowTheirStillInThumbnailsAndAFallbackWhenBlank) {
  VideoSlideElement element;
  element.id = "v";
  // The element covers the whole canvas, so the middle area sampled below belongs to it.
  element.rect = {0, 0, 1, 1};
  element.filePath = clip_;
  SlideCanvasServices services = test::testServices();
  services.videoThumbnails = std::make_shared<VideoThumbnailService>(QDir(folder()).filePath("el-thumbs"));
  SlideCanvasMedia media(services, test::immediateOptions());
  const SlideCanvasInputs inputs{.slide = test::slideWith({element}), .mode = SlideCanvasMode::thumbnail};
  QImage image;
  ASSERT_TRUE(test::waitUntil([&] {
    image = paintOnce(inputs, media);
    // Early paints may come before the still has been generated, so painting is repeated until its
    // colours appear in the middle of the 320 x 180 canvas.
    return test::anyPixel(image, QRect(100, 60, 120, 60), bright);
  }));

  element.filePath = "  ";
  const QImage blank = test::renderCanvas({.slide = test::slideWith({element}), .mode = SlideCanvasMode::thumbnail});
  EXPECT_FALSE(test::anyPixel(blank, QRect(100, 60, 120, 60), bright));
  // The fallback has no saturated colour in the middle, yet something lighter than value 60 must
  // be drawn, so an all black canvas would not pass.
  EXPECT_TRUE(test::anyPixel(blank, QRect(0, 0, 320, 180), [](QColor c) { return c.value() > 60; }));
}

// Uses the clip both as background and as element, so that one paint starts work for each of them
// before the media is destroyed.
TEST_F(VideoClip, DroppingACanvasWhileItsWorkIsPendingIsSafe) {
  Slide slide = test::slideWith({}, 0xFF000000);
  slide.background.videoPath = clip_;
  slide.background.videoVolume = 0;
  VideoSlideElement element;
  element.id = "v";
  element.filePath = clip_;
  element.volume = 0;
  slide.elements = {element};
  auto services = test::testServices();
  services.videoThumbnails = std::make_shared<VideoThumbnailService>(QDir(folder()).filePath("gone-thumbs"));
  for (SlideCanvasMode mode : {SlideCanvasMode::preview, SlideCanvasMode::thumbnail}) {
    // Default options are used here instead of the immediate ones, so work may still be under way
    // when the paint returns.
    auto media = std::make_unique<SlideCanvasMedia>(services, SlideCanvasMediaOptions{});
    paintOnce({.slide = slide, .mode = mode}, *media);
    media.reset();  // players loading, a still being generated
    test::drainEvents();
  }
  // Pool tasks can outlast the media that started them. Waiting for the pool to empty, then
  // draining events once more, lets late results arrive while the test can still catch a crash.
  ASSERT_TRUE(test::waitUntil([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }));
  test::drainEvents();
}

}  // namespace
}  // namespace tivro
