// End to end on a virtual X server with two monitors: the audience opens as the projection
// engine's own window over its display, drawn by the real engine and video plug-ins, and falls
// back to the output window where the server has no GL. The outer tests start the server and
// run the inner ones in a child process on it; the inner ones are skipped anywhere else.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include "app/boot/startup_providers.h"
#include "app/entry/tivro_main.h"
#include "features/output_management/services/display_enumerator.h"
#include "features/output_management/state/display_settings_controller.h"
#include "features/output_management/state/output_management_controller.h"
#include "shared/settings/display_assignment_preferences.h"
#include "features/output_windows/services/native_audience_host.h"
#include "features/output_windows/services/output_window_coordinator.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/slides/models/slide.h"
#include "platform/engine/window_manager.h"
#include "platform/os/window_handles.h"
#include "platform/state/provider_container.h"
#include "runner/runner_channels.h"
#include "support/task_wait.h"
#include "support/test_support.h"
#include "support/virtual_x_server.h"
#include "tivro_vovazovor_engine/media_fixtures.h"
#include "tivro_vovazovor_engine/tivro_vovazovor_engine_plugin.h"
#include "tivro_vovazovor_video/tivro_vovazovor_video_plugin.h"

namespace tivro {
namespace {

using namespace std::chrono_literals;

constexpr quint32 kHostBlue = 0xFF1E40B0;
constexpr quint32 kHostRed = 0xFFB01E2E;
constexpr quint32 kHostBlack = 0xFF000000;

PresentationFrame frameOf(const Slide& slide) {
  return {.title = QStringLiteral("Welcome"), .body = QString(), .slideId = slide.id, .slide = slide.toJson()};
}

Slide colourSlide(const char* id, quint32 colour) {
  Slide slide;
  slide.id = QString::fromLatin1(id);
  slide.background.colorValue = colour;
  return slide;
}

void putLive(ProviderContainer& container, const Slide& slide) {
  auto& runtime = container.read(presentationRuntimeProvider.controller());
  runtime.stagePreview(frameOf(slide), slide.id);
  runtime.goLive({});
}

// The main window's engine with the real plug-ins, a window manager for output windows, and the
// coordinator over them with the audience assigned to the display that is not primary.
struct NativeHostOnScreen {
  std::unique_ptr<EngineInstance> mainEngine =
      std::make_unique<EngineInstance>(WindowManager::mainWindowId(), QString(), new QWidget);
  std::vector<std::unique_ptr<MethodChannel>> projectorChannels;
  std::unique_ptr<WindowManager> windows;
  std::shared_ptr<ProviderContainer> container;
  std::shared_ptr<OutputWindowCoordinator> coordinator;
  QScreen* target = nullptr;

  // Without the engine plug-in nothing answers the engine's channel: the engine cannot start.
  // `outputWindowPlugins`: output windows have the engine and the video player of their own, as
  // the runner gives every window.
  explicit NativeHostOnScreen(bool withEngine = true, bool outputWindowPlugins = false) {
    if (withEngine) {
      TivroVovazovorEnginePluginRegisterWithRegistrar(
          &mainEngine->registrarForPlugin(QStringLiteral("TivroVovazovorEnginePlugin")));
    }
    TivroVovazovorVideoPluginCApiRegisterWithRegistrar(&mainEngine->registrarForPlugin(QStringLiteral("TivroVovazovorVideoPlugin")));
    windows = std::make_unique<WindowManager>([this, outputWindowPlugins](const QString& id,
                                                                          const WindowConfiguration& configuration) {
      auto* window = new QWidget(nullptr, Qt::Window);
      window->setAttribute(Qt::WA_DeleteOnClose);
      auto engine = std::make_unique<EngineInstance>(id, configuration.argumentsText(), window);
      if (outputWindowPlugins) {
        TivroVovazovorEnginePluginRegisterWithRegistrar(
            &engine->registrarForPlugin(QStringLiteral("TivroVovazovorEnginePlugin")));
        TivroVovazovorVideoPluginCApiRegisterWithRegistrar(
            &engine->registrarForPlugin(QStringLiteral("TivroVovazovorVideoPlugin")));
      }
      projectorChannels.push_back(runner::createVovazovorChannel(
          engine->platformMessenger(), WindowHandleRegistry::instance().handleFor(engine->window())));
      QPointer<EngineInstance> created = engine.get();
      QMetaObject::invokeMethod(
          engine.get(), [created] { if (created) tivroMain(*created); }, Qt::QueuedConnection);
      return engine;
    });
    windows->attachMainEngine(*mainEngine);
    container = std::make_shared<ProviderContainer>(std::vector<Override>{
        currentWindowControllerProvider.overrideWithValue(mainEngine->windowController()),
        nativeAudiencePlatformsProvider.overrideWithValue(
            std::optional(defaultNativeAudiencePlatforms(mainEngine->appMessenger()))),
    });
    coordinator = OutputWindowCoordinator::create(container, [] {});
    coordinator->init();
  }
  ~NativeHostOnScreen() {
    coordinator->dispose();
    test::waitUntil([&] { return false; }, 500ms);  // the engine's shutdown
    coordinator.reset();
    test::drainEvents();
  }

  bool openAudience() {
    if (!test::waitUntil([&] { return container->read(outputManagementProvider).discoveredDisplays.size() == 2; })) {
      return false;
    }
    const QList<OutputDisplayInfo> displays = container->read(outputManagementProvider).discoveredDisplays;
    const OutputDisplayInfo second = displays[0].isPrimary ? displays[1] : displays[0];
    target = screenWithDisplayId(second.displayId);
    auto& outputs = container->read(outputManagementProvider.controller());
    outputs.assignDisplay(ManagedOutputRole::audience, second.displayId);
    outputs.setOutputEnabled(ManagedOutputRole::audience, true);
    return target && test::waitUntil([&] { return coordinator->isOutputActive(ManagedOutputRole::audience); }, 15s);
  }
  QImage shot(const QString& name = {}) const {
    const QImage image = target->grabWindow(0).toImage();
    if (!name.isEmpty() && !test::screenshotFolder().isEmpty()) image.save(test::screenshotFolder() + u'/' + name);
    return image;
  }
  bool shows(quint32 colour, double share, std::chrono::milliseconds limit = 10s) const {
    return test::waitUntil([&] { return test::colourShare(shot(), colour) > share; }, limit);
  }
  // A background video that plays: green frames, then magenta ones.
  void expectPlayingBackgroundVideo(const QString& shotPrefix) {
    QTemporaryDir folder;
    std::vector<QColor> colours(12, QColor(0, 200, 0));
    colours.insert(colours.end(), 12, QColor(200, 0, 200));
    const QString clip = tivro_vovazovor_engine::test::makeClip(folder.path(), QStringLiteral("background"), colours,
                                                                QStringLiteral("6"));
    ASSERT_FALSE(clip.isEmpty()) << "ffmpeg made no clip";
    Slide video = colourSlide("slide_video", kHostBlue);
    video.background.videoPath = clip;
    putLive(*container, video);
    const auto share = [&](QColor colour) { return test::colourShare(shot(), colour.rgba()); };
    EXPECT_TRUE(test::waitUntil([&] { return share(QColor(0, 200, 0)) > 0.5; }, 10s));
    shot(shotPrefix + QStringLiteral("-video-green.png"));
    EXPECT_TRUE(test::waitUntil([&] { return share(QColor(200, 0, 200)) > 0.5; }, 10s)) << "the video plays on";
    shot(shotPrefix + QStringLiteral("-video-magenta.png"));
  }
  // The audience's output window, once it is open.
  QWidget* outputWindow() const {
    for (const QString& id : windows->windowIds()) {
      if (id == WindowManager::mainWindowId()) continue;
      if (EngineInstance* engine = windows->engine(id)) return engine->window();
    }
    return nullptr;
  }
};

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
  ASSERT_TRUE(test::waitUntil([&] { return host.coordinator->isOutputActive(ManagedOutputRole::audience); }, 15s));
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

test::ScreenLayout twoMonitors(const char* glx) {
  return {{"-screen", "0", "3840x1080x24", glx, "GLX", "+extension", "RANDR", "-noreset"},
          {{"--setmonitor", "OPERATOR", "1920/508x1080/286+0+0", "screen"},
           {"--setmonitor", "AUDIENCE", "1920/508x1080/286+1920+0", "none"},
           {"--output", "screen", "--primary"}}};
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
