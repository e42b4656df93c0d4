// End to end on a virtual X server with two monitors: the audience opens as the projection
// engine's own window over its display, drawn by the real engine and video plug-ins, and falls
// back to the output window where the server has no GL. The outer tests start the server and
// run the inner ones in a child process on it; the inner ones are skipped anywhere else.
#include <gtest/gtest.h>

#include "output_windows/native_host_on_screen.h"

namespace tivro {
namespace {

using namespace std::chrono_literals;
using test::colourSlide;
using test::frameOf;
using test::kHostBlack;
using test::kHostBlue;
using test::kHostRed;
using test::NativeHostOnScreen;
using test::putLive;
using test::twoMonitors;

TEST(NativeHostOnXvfb, TheAudienceIsTheEngineWindowShowingSlidesBlackoutClearAndVideo) {
  if (!test::insideVirtualScreen()) GTEST_SKIP() << "runs inside the virtual screen test";
  ASSERT_EQ(QGuiApplication::screens().size(), 2);
  NativeHostOnScreen host;
  putLive(*host.container, colourSlide("slide_blue", kHostBlue));
  ASSERT_TRUE(host.openAudience());
  EXPECT_TRUE(host.coordinator->isNativeHostActive());
  EXPECT_EQ(host.windows->windowIds().size(), 1) << "no output window: the engine draws the audience";

  EXPECT_TRUE(host.shows(kHostBlue, 0.9));
  host.shot(QStringLiteral("native-blue.png"));
  putLive(*host.container, colourSlide("slide_red", kHostRed));
  EXPECT_TRUE(host.shows(kHostRed, 0.9));
  host.shot(QStringLiteral("native-red.png"));

  auto& runtime = host.container->read(presentationRuntimeProvider.controller());
  runtime.blackOut(PresentationOutputChannel::audience, frameOf(colourSlide("black_1", kHostBlack)),
                   QStringLiteral("black_1"));
  EXPECT_TRUE(host.shows(kHostBlack, 0.95));
  host.shot(QStringLiteral("native-blackout.png"));
  runtime.releaseBlack(PresentationOutputChannel::audience, {});
  EXPECT_TRUE(host.shows(kHostRed, 0.9)) << "the slide comes back";
  runtime.clearLive(PresentationOutputChannel::audience);
  EXPECT_TRUE(host.shows(kHostBlack, 0.95));
  host.shot(QStringLiteral("native-clear.png"));

  host.expectPlayingBackgroundVideo(QStringLiteral("native"));
  EXPECT_EQ(host.coordinator->videoController()->playerIds(), QStringList({"video:background"}));

  // Switched off, the engine's window goes.
  QCoro::Task<> stopping = host.coordinator->toggleOutputWindow(ManagedOutputRole::audience);
  EXPECT_TRUE(test::waitUntil([&] { return !host.coordinator->isNativeHostActive(); }));
  EXPECT_TRUE(test::waitUntil([&] {
    const QImage image = host.shot();
    return test::colourShare(image, QColor(0, 200, 0).rgba()) + test::colourShare(image, QColor(200, 0, 200).rgba()) < 0.01;
  }));
}

TEST(NativeHostOnXvfb, WithoutAnEngineTheAudienceIsTheOutputWindow) {
  if (!test::insideVirtualScreen()) GTEST_SKIP() << "runs inside the virtual screen test";
  // Mesa still offers GL through EGL on a server without GLX, so the engine's absence stands
  // for an engine that cannot start.
  NativeHostOnScreen host(false);
  putLive(*host.container, colourSlide("slide_blue", kHostBlue));
  ASSERT_TRUE(host.openAudience());
  EXPECT_FALSE(host.coordinator->isNativeHostActive());
  EXPECT_EQ(host.windows->windowIds().size(), 2) << "the main window and the audience's output window";
  EXPECT_FALSE(host.coordinator->outputErrorFor(ManagedOutputRole::audience));
  EXPECT_TRUE(host.shows(kHostBlue, 0.9));
  host.shot(QStringLiteral("fallback-blue.png"));
  // The window plays the video itself.
  host.expectPlayingBackgroundVideo(QStringLiteral("fallback"));
}

TEST(NativeHostOnXvfb, TheOutputWindowDrawsWithAnEngineAndPlayersOfItsOwn) {
  if (!test::insideVirtualScreen()) GTEST_SKIP() << "runs inside the virtual screen test";
  // The main window's engine cannot start; the output window's can.
  NativeHostOnScreen host(false, true);
  putLive(*host.container, colourSlide("slide_blue", kHostBlue));
  ASSERT_TRUE(host.openAudience());
  EXPECT_FALSE(host.coordinator->isNativeHostActive());
  QWidget* window = host.outputWindow();
  ASSERT_TRUE(window);
  EXPECT_TRUE(host.shows(kHostBlue, 0.9));
  EXPECT_TRUE(test::waitUntil([&] { return window->findChild<QWidget*>(QStringLiteral("Tivro Vovazovor")) != nullptr; }))
      << "the engine draws inside the output window";
  host.shot(QStringLiteral("window-engine-blue.png"));
  host.expectPlayingBackgroundVideo(QStringLiteral("window-engine"));
  putLive(*host.container, colourSlide("slide_red", kHostRed));
  EXPECT_TRUE(host.shows(kHostRed, 0.9)) << "the players go with the video slide";
}

TEST(NativeHostOnScreen, TheEngineWindowOverTheSecondDisplay) {
  if (test::insideVirtualScreen()) GTEST_SKIP();
  test::runOnVirtualScreen(twoMonitors("+extension"), QStringLiteral("NativeHostOnXvfb.TheAudienceIs*"),
                           QStringLiteral("native-host"));
}

TEST(NativeHostOnScreen, TheOutputWindowWithAnEngineOfItsOwn) {
  if (test::insideVirtualScreen()) GTEST_SKIP();
  test::runOnVirtualScreen(twoMonitors("+extension"), QStringLiteral("NativeHostOnXvfb.TheOutputWindowDraws*"),
                           QStringLiteral("native-host-window"));
}

TEST(NativeHostOnScreen, TheOutputWindowWhereThereIsNoEngine) {
  if (test::insideVirtualScreen()) GTEST_SKIP();
  test::runOnVirtualScreen(twoMonitors("-extension"), QStringLiteral("NativeHostOnXvfb.WithoutAnEngine*"),
                           QStringLiteral("native-host-fallback"));
}

}  // namespace
}  // namespace tivro
