// End to end on a virtual X server with two monitors: the audience opens as the projection
// engine's own window over its display, drawn by the real engine and video plug-ins, and falls
// back to the output window where the server has no GL. The outer tests start the server and
// run the inner ones in a child process on it; the inner ones are skipped anywhere else.
#include <gtest/gtest.h>

#include <QWindow>

#include "features/output_management/state/display_settings_controller.h"
#include "output_windows/native_host_on_screen.h"
#include "shared/settings/display_assignment_preferences.h"
#include "support/task_wait.h"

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

// The engine's own audience window, once it is open.
QWindow* engineWindow() {
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    if (window->title() == u"Tivro Vovazovor" && window->isVisible()) return window;
  }
  return nullptr;
}

// The engine's window covers `screen` exactly, at its scale, and the live slide's pixels are
// there.
void expectEngineWindowCovers(const NativeHostOnScreen& host, QScreen* screen, quint32 colour, const QString& shot) {
  QWindow* window = nullptr;
  EXPECT_TRUE(test::waitUntil([&] {
    window = engineWindow();
    return window && window->screen() == screen && window->geometry() == screen->geometry();
  })) << "window " << (window ? QDebug::toString(window->geometry()).toStdString() : std::string("none")) << " on "
      << (window && window->screen() ? window->screen()->name().toStdString() : std::string("none")) << ", display "
      << QDebug::toString(screen->geometry()).toStdString();
  if (!window) return;
  EXPECT_EQ(window->devicePixelRatio(), screen->devicePixelRatio());
  EXPECT_TRUE(host.shows(colour, 0.9)) << "share " << test::colourShare(host.shot(), colour);
  host.shot(shot);
}

TEST(NativeHostOnXvfb, TheEngineWindowCoversTheAssignedDisplayById) {
  if (!test::insideVirtualScreen()) GTEST_SKIP() << "runs inside the virtual screen test";
  ASSERT_EQ(QGuiApplication::screens().size(), 2);
  NativeHostOnScreen host;
  putLive(*host.container, colourSlide("slide_blue", kHostBlue));
  ASSERT_TRUE(host.openAudience());
  ASSERT_TRUE(host.coordinator->isNativeHostActive());
  expectEngineWindowCovers(host, host.target, kHostBlue, QStringLiteral("placed-blue.png"));
  // The operator's display stays uncovered.
  QScreen* operatorScreen = QGuiApplication::primaryScreen();
  ASSERT_NE(operatorScreen, host.target);
  EXPECT_LT(test::colourShare(operatorScreen->grabWindow(0).toImage(), kHostBlue), 0.01);
  putLive(*host.container, colourSlide("slide_red", kHostRed));
  EXPECT_TRUE(host.shows(kHostRed, 0.9));
}

// The audience's monitor was moved (and its resolution changed) since its assignment was stored
// by an earlier version, whose id carried the place: the stored id still finds it, the engine's
// window covers it where it is now, and a refresh keeps it.
TEST(NativeHostOnXvfb, TheEngineWindowFollowsItsMonitorWhenItMoves) {
  if (!test::insideVirtualScreen()) GTEST_SKIP() << "runs inside the virtual screen test";
  ASSERT_EQ(QGuiApplication::screens().size(), 2);
  NativeHostOnScreen host;
  putLive(*host.container, colourSlide("slide_blue", kHostBlue));
  ASSERT_TRUE(test::waitUntil([&] { return host.container->read(outputManagementProvider).discoveredDisplays.size() == 2; }));
  const SavedDisplayPreference stored{QStringLiteral("AUDIENCE@1920,0,1920x1080"), QStringLiteral("AUDIENCE"),
                                      QStringLiteral("1920 x 1080"), false};
  const std::optional<OutputDisplayInfo> found =
      matchSavedDisplay(host.container->read(outputManagementProvider).discoveredDisplays, stored);
  ASSERT_TRUE(found);
  EXPECT_EQ(QRectF(found->x, found->y, found->width, found->height), QRectF(2000, 100, 1600, 900));
  host.target = screenWithDisplayId(found->displayId);
  ASSERT_TRUE(host.target);
  auto& outputs = host.container->read(outputManagementProvider.controller());
  outputs.assignDisplay(ManagedOutputRole::audience, found->displayId);
  outputs.setOutputEnabled(ManagedOutputRole::audience, true);
  ASSERT_TRUE(test::waitUntil([&] { return host.coordinator->isOutputActive(ManagedOutputRole::audience); }));
  expectEngineWindowCovers(host, host.target, kHostBlue, QStringLiteral("moved.png"));

  // Refresh in the display settings: the same display keeps the audience, which stays on.
  QCoro::Task<> refresh = host.container->read(displaySettingsProvider.controller()).refreshDisplays();
  test::await(std::move(refresh));
  const OutputManagementState state = host.container->read(outputManagementProvider);
  EXPECT_EQ(state.assignmentFor(ManagedOutputRole::audience).displayId, found->displayId);
  EXPECT_TRUE(state.assignmentFor(ManagedOutputRole::audience).enabled);
  putLive(*host.container, colourSlide("slide_red", kHostRed));
  expectEngineWindowCovers(host, host.target, kHostRed, QStringLiteral("moved-after-refresh.png"));
  EXPECT_TRUE(host.coordinator->isNativeHostActive());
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

// The engine's window goes to the assigned display by its id: on one X screen split into
// monitors with the audience's at a scale of 1.5, and on the second of two X screens.
TEST(NativeHostOnScreen, TheEngineWindowOnItsDisplayInEachLayout) {
  if (test::insideVirtualScreen()) GTEST_SKIP();
  {
    SCOPED_TRACE("monitors, the audience's scaled");
    qputenv("QT_SCREEN_SCALE_FACTORS", "OPERATOR=1;AUDIENCE=1.5");
    test::runOnVirtualScreen(twoMonitors("+extension"), QStringLiteral("NativeHostOnXvfb.TheEngineWindowCovers*"),
                             QStringLiteral("placement-scaled"));
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
  }
  SCOPED_TRACE("screens");
  // Through EGL: Mesa's software GLX crashes when a window of the second X screen is destroyed.
  qputenv("QT_XCB_GL_INTEGRATION", "xcb_egl");
  test::runOnVirtualScreen({{"-screen", "0", "1920x1080x24", "-screen", "1", "1920x1080x24", "+extension", "GLX",
                             "+extension", "RANDR", "-noreset"},
                            {}},
                           QStringLiteral("NativeHostOnXvfb.TheEngineWindowCovers*"), QStringLiteral("placement-screens"));
  qunsetenv("QT_XCB_GL_INTEGRATION");
}

TEST(NativeHostOnScreen, TheEngineWindowAfterItsMonitorMoves) {
  if (test::insideVirtualScreen()) GTEST_SKIP();
  test::runOnVirtualScreen({{"-screen", "0", "3840x1080x24", "+extension", "GLX", "+extension", "RANDR", "-noreset"},
                            {{"--setmonitor", "OPERATOR", "1920/508x1080/286+0+0", "screen"},
                             {"--setmonitor", "AUDIENCE", "1600/423x900/238+2000+100", "none"},
                             {"--output", "screen", "--primary"}}},
                           QStringLiteral("NativeHostOnXvfb.TheEngineWindowFollows*"), QStringLiteral("placement-moved"));
}

}  // namespace
}  // namespace tivro
