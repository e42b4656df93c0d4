// Players playing clips made by ffmpeg, with no sound device, drawn by the projection engine in
// its window: events in order, errors, and pixels read back from the screen.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include "platform/channel/binary_messenger.h"
#include "platform/os/window_handles.h"
#include "support/test_support.h"
#include "tivro_vovazovor_engine/display/screen_probes.h"
#include "tivro_vovazovor_engine/gl_hosts.h"
#include "tivro_vovazovor_engine/media_fixtures.h"
#include "tivro_vovazovor_engine/tivro_vovazovor_engine_plugin.h"
#include "tivro_vovazovor_video/player_events.h"
#include "tivro_vovazovor_video/tivro_vovazovor_video_plugin.h"

namespace tivro_vovazovor_video {
namespace {

using namespace std::chrono_literals;
using tivro::EncodableList;
using tivro::EncodableMap;
using tivro::EncodableValue;
using tivro::MethodCall;
using tivro::MethodResult;

using tivro_vovazovor_engine::test::kBlack;
using tivro_vovazovor_engine::test::kBlue;
using tivro_vovazovor_engine::test::kGreen;
using tivro_vovazovor_engine::test::kMagenta;
using tivro_vovazovor_engine::test::kRed;
using tivro_vovazovor_engine::test::kWhite;
using tivro_vovazovor_engine::test::ParentWindow;
using tivro_vovazovor_engine::test::Probe;

// The plugin sends on one end of an in-process messenger pair and eventChannel listens on the
// other, so events travel the channel and not a direct call. Each test gets its own pair, window,
// directory and event list. The engine stays null unless a test calls showEngine.
struct VideoPlayback : ::testing::Test {
  std::pair<std::unique_ptr<tivro::BinaryMessenger>, std::unique_ptr<tivro::BinaryMessenger>> messengers =
      tivro::BinaryMessenger::createPair();
  tivro::EventChannel eventChannel{*messengers.first, kVideoEventsChannel};
  std::unique_ptr<tivro_vovazovor_engine::TivroVovazovorEnginePlugin> engine;
  // The null audio output lets libmpv run without opening a sound device.
  std::unique_ptr<TivroVovazovorVideoPlugin> video = std::make_unique<TivroVovazovorVideoPlugin>(
      *messengers.second, VideoPluginOptions{.mpvOptions = {{"ao", "null"}}});
  // Magenta appears in no clip and not in the scene, so a magenta probe proves that nothing was
  // drawn there.
  ParentWindow parent{QColor(255, 0, 255)};
  QTemporaryDir dir;
  std::vector<EncodableMap> events;
  std::optional<tivro::EventSubscription> subscription;

  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb") << "these tests draw on a real X display";
    // The callback captures this and dereferences asMap, so it must be gone before the fixture is,
    // and every event must be a map.
    subscription = eventChannel.listen({.onEvent = [this](const EncodableValue& event) {
      events.push_back(*event.asMap());
    }});
    // Waiting for the listener to be active comes before any player call; otherwise the first
    // events could be sent with nobody listening.
    ASSERT_TRUE(tivro::test::waitUntil([&] { return subscription->isActive(); }));
    // At the screen's origin, with the size of the scene's canvas, so player rectangles, scene
    // units and probe positions share one set of coordinates.
    parent.setGeometry(0, 0, 640, 360);
    parent.show();
    // The window has to be on screen before init receives its handle and before pixels can be read
    // back.
    ASSERT_TRUE(tivro::test::waitUntil([&] { return parent.isVisible() && parent.windowHandle()->isExposed(); }));
    ASSERT_EQ(call("init", EncodableMap{{"windowId", std::int64_t(parentId())}}), MethodResult::success());
  }
  void TearDown() override {
    // The subscription goes first, so nothing sent while the plugins shut down reaches events.
    // TearDown also runs after a failed SetUp, and resetting an empty pointer or optional is
    // harmless.
    subscription.reset();
    // Parent is declared after video and would be destroyed before it; resetting here makes the
    // plugin go while its window still exists.
    video.reset();
    engine.reset();
  }

  qint64 parentId() { return tivro::WindowHandleRegistry::instance().handleFor(&parent); }
  MethodResult call(const char* method, EncodableValue arguments = EncodableMap{}) {
    const MethodResult result = video->HandleMethodCall(MethodCall{QString::fromLatin1(method), std::move(arguments)});
    // Events travel through the event loop, so they are drained here; a test can compare events
    // right after a call without waiting.
    tivro::test::drainEvents();
    return result;
  }
  MethodResult forPlayer(const char* method, EncodableMap arguments = {}, const char* id = "a") {
    // The id is added here, so tests pass just the method's own arguments; a test needing several
    // players names them through the last parameter.
    arguments.set(EncodableValue("playerId"), EncodableValue(QString::fromLatin1(id)));
    return call(method, std::move(arguments));
  }
  // The engine over the parent, showing a scene that leaves it to what lies beneath except for a
  // white square, the scene's own part.
  void showEngine() {
    engine = std::make_unique<tivro_vovazovor_engine::TivroVovazovorEnginePlugin>(*messengers.second);
    QString reason;
    // A failed ASSERT returns from this function alone, which is also why it returns void; the
    // calling test goes on.
    ASSERT_TRUE(tivro_vovazovor_engine::OpenGlAvailable(&reason)) << reason.toStdString();
    auto engineCall = [&](const char* method, EncodableMap args) {
      return engine->HandleMethodCall(MethodCall{QString::fromLatin1(method), std::move(args)});
    };
    ASSERT_TRUE(engineCall("init", EncodableMap{{"windowId", std::int64_t(parentId())}}).isSuccess());
    // The square fills x 600 to 640 and y 0 to 40, the top right corner, clear of the players'
    // rectangles; the probe at (620, 20) hits its middle.
    const EncodableMap square{{"type", "shape"}, {"x", 600.0}, {"y", 0.0}, {"w", 40.0}, {"h", 40.0},
                              {"fillColor", "#FFFFFFFF"}};
    ASSERT_TRUE(engineCall("setScene", EncodableMap{{"scene", EncodableMap{
                                                                  {"canvas", EncodableMap{{"width", 640.0}, {"height", 360.0}}},
                                                                  {"externalNativeBackgroundVideo", true},
                                                                  {"layers", EncodableList{square}}}}})
                    .isSuccess());
  }
  QString clip(const char* name, const std::vector<QColor>& colours, QSize size = {1920, 1080}) {
    const QString path = tivro_vovazovor_engine::test::makeClip(dir.path(), QString::fromLatin1(name), colours,
                                                                QStringLiteral("30"), size);
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    // Without ffmpeg the caller receives the empty path.
    EXPECT_FALSE(path.isEmpty()) << "ffmpeg is needed";
    return path;
  }
  QStringList states() const { return test::eventWords(events); }
  bool waitForState(const QString& word, std::chrono::milliseconds timeout = 8s) {
    // The word may stand anywhere in the list, so an earlier event satisfies the wait too; clear
    // events first when waiting for a fresh one.
    return tivro::test::waitUntil([&] { return states().contains(word); }, timeout);
  }
  // The screen under the parent once it shows the probes' colours, checked.
  void expectScreen(const std::vector<Probe>& probes) {
    QImage shot;
    // Pictures reach the screen some time after the call, so the screen is grabbed again until the
    // probes match. The wait's result is not needed: after a timeout the last grab goes to
    // expectPixels, which reports the wrong pixels.
    tivro::test::waitUntil([&] {
      shot = parent.screen()->grabWindow(0, 0, 0, parent.width(), parent.height()).toImage();
      return tivro_vovazovor_engine::test::showing(probes)(shot);
    });
    tivro_vovazovor_engine::test::expectPixels(shot, probes);
  }
};

TEST_F(VideoPlayback, LoadingReadyAndMetadataOnceForAPath) {
  const QString path = clip("red", {Qt::red, Qt::red, Qt::red});
  ASSERT_EQ(forPlayer("setSource", {{"path", path}}), MethodResult::success());
  // Nothing is waited for beyond the drain in call, so the three events must have been sent by the
  // time setSource returns, in this order.
  EXPECT_EQ(states(), (QStringList{"a:loading", "a:ready", "a:metadata"}));
  ASSERT_EQ(events.size(), 3u);
  // Comparing the whole map makes a missing or extra key fail as well as a wrong value.
  EXPECT_EQ(events[2], (EncodableMap{{"type", "metadata"},
                                     {"playerId", "a"},
                                     {"path", path},
                                     {"width", std::int32_t(1920)},
                                     {"height", std::int32_t(1080)},
                                     {"frameRate", 30.0}}));
  // Setting the path already loaded succeeds but loads nothing again: the count stays at three.
  EXPECT_EQ(forPlayer("setSource", {{"path", path}}), MethodResult::success());
  tivro::test::drainEvents();
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(VideoPlayback, PlaybackEndsOnceAndACorruptFileReportsAnEngineError) {
  ASSERT_EQ(forPlayer("setSource", {{"path", clip("short", {Qt::red, Qt::green, Qt::blue})}}), MethodResult::success());
  ASSERT_EQ(forPlayer("play"), MethodResult::success());
  ASSERT_TRUE(waitForState(QStringLiteral("a:ended")));
  // A condition that is never true makes this a plain pause of 400 ms, in which a second ended
  // event would have time to arrive.
  tivro::test::waitUntil([] { return false; }, 400ms);
  EXPECT_EQ(states().count(QStringLiteral("a:ended")), 1);
  EXPECT_EQ(states(), (QStringList{"a:loading", "a:ready", "a:metadata", "a:playing", "a:ended"}));

  QFile corrupt(dir.filePath(QStringLiteral("corrupt.mp4")));
  ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
  // The file exists, so setSource itself succeeds; the failure shows up later, as events.
  corrupt.write(QByteArray(4096, '\x5a'));
  corrupt.close();
  // Player a's events are dropped so that the indexes below count from b's loading.
  events.clear();
  ASSERT_EQ(forPlayer("setSource", {{"path", corrupt.fileName()}}, "b"), MethodResult::success());
  ASSERT_TRUE(waitForState(QStringLiteral("b:error")));
  const QStringList seen = states();
  // Asserted before events[3] is read. Further events after the fifth are allowed, since only the
  // first five are compared.
  ASSERT_GE(seen.size(), 5);
  EXPECT_EQ(seen.mid(0, 5), (QStringList{"b:loading", "b:ready", "b:metadata", "b:error", "b:error"}));
  // eventWords writes b:error both for an event of type error and for a state event whose state is
  // error, so the type is checked here, on the one that carries the message.
  EXPECT_EQ(*events[3].find(u"type")->asString(), u"error");
  EXPECT_EQ(*events[3].find(u"message")->asString(), u"Media Engine error 4 (HRESULT 0xc00d36c4)");
}

TEST_F(VideoPlayback, NothingArrivesAfterDisposeNorForANewPlayerOfTheSameId) {
  const QString path = clip("short", {Qt::red, Qt::green, Qt::blue});
  ASSERT_EQ(forPlayer("setSource", {{"path", path}}), MethodResult::success());
  ASSERT_EQ(forPlayer("play"), MethodResult::success());
  ASSERT_EQ(forPlayer("disposePlayer"), MethodResult::success());
  ASSERT_EQ(forPlayer("createPlayer"), MethodResult::success());
  // Long enough for the short clip to finish. If the disposed player still reported, a:ended would
  // follow a:idle, and the new player has the same id, so it would look like its own.
  tivro::test::waitUntil([] { return false; }, 800ms);
  EXPECT_EQ(states(), (QStringList{"a:loading", "a:ready", "a:metadata", "a:playing", "a:idle"}));

  // Many players made and dropped at once, some mid-load.
  for (int i = 0; i < 8; ++i) {
    // Results are not checked here; what counts is that the process survives and that no entry for
    // c remains afterwards.
    forPlayer("setSource", {{"path", path}}, "c");
    forPlayer("play", {}, "c");
    forPlayer("disposePlayer", {}, "c");
  }
  EXPECT_EQ(video->player(QStringLiteral("c")), nullptr);
}

TEST_F(VideoPlayback, TheEngineDrawsEachPictureAtItsRectangleBeneathTheScene) {
  showEngine();
  // Left quarter red, the rest blue: a cover crop starts at 0.21875, so the square window shows
  // blue at its left; a stretched frame would show red there. Standard-definition sizes, whose
  // colours libmpv converts back exactly as ffmpeg made them.
  std::vector<QImage> frames;
  QImage frame(640, 360, QImage::Format_RGB32);
  frame.fill(Qt::blue);
  // The painter is a temporary and ends with this statement, so the frame is finished before it is
  // copied into the list.
  QPainter(&frame).fillRect(0, 0, 160, 360, Qt::red);
  for (int i = 0; i < 3; ++i) frames.push_back(frame);
  const QString quarters = tivro_vovazovor_engine::test::makeClipOf(dir.path(), QStringLiteral("quarters"), frames,
                                                                    QStringLiteral("30"));
  ASSERT_FALSE(quarters.isEmpty());
  const QString green = clip("green", {Qt::green, Qt::green, Qt::green}, {640, 360});

  forPlayer("setFit", {{"fit", "fitToScreen"}}, "box");
  // Fit and rectangle come before the source, and the first call creates the player. No play
  // follows either: a loaded source shows its first picture by itself.
  forPlayer("setRect", {{"x", 20.0}, {"y", 20.0}, {"w", 200.0}, {"h", 200.0}}, "box");
  ASSERT_EQ(forPlayer("setSource", {{"path", green}}, "box"), MethodResult::success());
  // Covering 200 × 200 scales the frame to about 355.6 wide. Red ends at 0.25 and the crop starts
  // at 0.21875, so red takes about 11 pixels, up to x 311, and the probe at 320 is blue.
  // Stretched, red would reach x 350.
  forPlayer("setRect", {{"x", 300.0}, {"y", 100.0}, {"w", 200.0}, {"h", 200.0}}, "crop");
  ASSERT_EQ(forPlayer("setSource", {{"path", quarters}}, "crop"), MethodResult::success());
  // fitToScreen in 200 × 200: 113 rows from row 43.
  const std::vector<Probe> probes{
      {{120, 120}, kGreen}, {{120, 30}, kBlack}, {{120, 210}, kBlack},  // letterbox bars inside the rectangle
      {{10, 10}, kMagenta}, {{250, 120}, kMagenta},                      // outside any player: the parent
      {{320, 200}, kBlue},  {{490, 200}, kBlue},                         // the crop's middle
      {{620, 20}, kWhite},                                               // the scene on top
  };
  expectScreen(probes);

  // Stretched, the red quarter shows; placed over the first player, it is drawn above it.
  forPlayer("setFit", {{"fit", "stretch"}}, "crop");
  // The new rectangle covers the box's probes as well, so the order of drawing decides what shows
  // there.
  forPlayer("setRect", {{"x", 0.0}, {"y", 0.0}, {"w", 400.0}, {"h", 200.0}}, "crop");
  // Of 400 columns the first 100 are red. (150, 100) lies inside the box too and was green, so
  // blue there proves the order; (120, 250) lies below both players.
  const std::vector<Probe> stretched{{{50, 100}, kRed}, {{150, 100}, kBlue}, {{390, 150}, kBlue}, {{120, 250}, kMagenta}};
  expectScreen(stretched);

  // Gone players leave their place to the parent.
  forPlayer("disposePlayer", {}, "crop");
  forPlayer("disposePlayer", {}, "box");
  // The first point was covered by both players' rectangles, as was the second; neither may keep
  // an old picture.
  const std::vector<Probe> empty{{{50, 100}, kMagenta}, {{120, 120}, kMagenta}};
  expectScreen(empty);
}

}  // namespace
}  // namespace tivro_vovazovor_video
