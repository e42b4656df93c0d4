// End to end on a virtual X server with two monitors and OpenGL: the program's window manager
// opens the audience output window, the engine registered on that window's engine instance
// becomes its child host, and a stored slide turned into a scene by the scene builder covers
// the display. The outer test starts the server and runs the inner one in a child process.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QScreen>
#include <QWidget>

#include "app/entry/tivro_main.h"
#include "features/output_management/state/output_management_controller.h"
#include "features/output_windows/services/output_window_coordinator.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/projection/services/tivro_vovazovor_engine.h"
#include "features/slides/models/slide.h"
#include "platform/engine/window_manager.h"
#include "platform/os/window_handles.h"
#include "platform/state/provider_container.h"
#include "scene/builders/vovazovor_scene_builder.h"
#include "scene/drawn_scene_codec.h"
#include "state/boot/startup_providers.h"
#include "support/task_wait.h"
#include "support/test_support.h"
#include "support/virtual_x_server.h"
#include "tivro_vovazovor_engine/media_fixtures.h"
#include "tivro_vovazovor_engine/tivro_vovazovor_engine_plugin.h"

namespace tivro {
namespace {

using namespace std::chrono_literals;

constexpr quint32 kBlue = 0xFF1E40B0;
constexpr quint32 kGreen = 0xFF1E8040;

Slide welcomeSlide(const char* id, quint32 color, const QString& words) {
  Slide slide = Slide::create(QStringLiteral("Welcome"));
  slide.id = QString::fromLatin1(id);
  slide.background.colorValue = color;
  if (!words.isEmpty()) {
    TextSlideElement text;
    text.id = QStringLiteral("words");
    text.text = words;
    text.rect = {0.1, 0.35, 0.8, 0.3};
    text.fontSize = 96;
    text.autoFit = false;
    slide.elements = {text};
  }
  return slide;
}

TEST(EngineOnXvfb, TheAudienceWindowsEngineShowsAStoredSlide) {
  if (!test::insideVirtualScreen()) GTEST_SKIP() << "runs inside the virtual screen test";
  ASSERT_EQ(QGuiApplication::platformName(), u"xcb");
  ASSERT_EQ(QGuiApplication::screens().size(), 2);
  const QString shots = test::screenshotFolder();

  // The program's parts: every further window runs the application entry and has the engine
  // registered on its engine instance, as the runner does.
  auto mainEngine = std::make_unique<EngineInstance>(WindowManager::mainWindowId(), QString(), new QWidget);
  WindowManager windows([](const QString& id, const WindowConfiguration& configuration) {
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto engine = std::make_unique<EngineInstance>(id, configuration.argumentsText(), window);
    TivroVovazovorEnginePluginRegisterWithRegistrar(&engine->registrarForPlugin(QStringLiteral("TivroVovazovorEnginePlugin")));
    QPointer<EngineInstance> created = engine.get();
    QMetaObject::invokeMethod(engine.get(), [created] { if (created) tivroMain(*created); }, Qt::QueuedConnection);
    return engine;
  });
  windows.attachMainEngine(*mainEngine);
  auto container = std::make_shared<ProviderContainer>(
      std::vector<Override>{currentWindowControllerProvider.overrideWithValue(mainEngine->windowController())});
  auto coordinator = OutputWindowCoordinator::create(container, [] {});
  coordinator->init();
  ASSERT_TRUE(test::waitUntil([&] { return container->read(outputManagementProvider).discoveredDisplays.size() == 2; }));
  QScreen* target = nullptr;
  std::optional<QString> targetId;
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen->size().width() == 1920) target = screen;
  }
  for (const OutputDisplayInfo& display : container->read(outputManagementProvider).discoveredDisplays) {
    if (display.width == 1920) targetId = display.displayId;
  }
  ASSERT_TRUE(target && targetId);

  const Slide live = welcomeSlide("slide_blue", kBlue, {});
  PresentationFrame frame{.title = QStringLiteral("Welcome"), .slideId = live.id, .slide = shareSlide(live)};
  auto& runtime = container->read(presentationRuntimeProvider.controller());
  runtime.stagePreview(frame, live.id);
  runtime.goLive({});
  auto& outputs = container->read(outputManagementProvider.controller());
  outputs.assignDisplay(ManagedOutputRole::audience, targetId);
  outputs.setOutputEnabled(ManagedOutputRole::audience, true);
  ASSERT_TRUE(test::waitUntil([&] { return coordinator->isOutputActive(ManagedOutputRole::audience); }));
  EngineInstance* output = windows.engine(windows.windowIds().last());
  ASSERT_TRUE(output);
  ASSERT_TRUE(test::waitUntil([&] { return test::colourShare(target->grabWindow(0).toImage(), kBlue) > 0.9; }))
      << "the window draws the live slide itself first";

  // The slide as stored, read back and made into the engine's scene.
  const Slide stored = Slide::fromJson(welcomeSlide("slide_green", kGreen, QStringLiteral("Welcome home")).toJson());
  const EncodableMap scene = encodeDrawnScene(VovazovorSceneBuilder().buildScene(stored));
  TivroVovazovorEngine engine(output->appMessenger());
  const qint64 windowId = WindowHandleRegistry::instance().handleFor(output->window());
  test::await(engine.init(windowId, target->devicePixelRatio()));
  test::await(engine.setScene(scene));
  QImage shot;
  EXPECT_TRUE(test::waitUntil([&] {
    shot = target->grabWindow(0).toImage();
    return test::colourShare(shot, kGreen) > 0.8;
  })) << "green share " << test::colourShare(shot, kGreen);
  EXPECT_GT(test::colourShare(shot, 0xFFFFFFFF), 0.005) << "the slide's words are drawn";
  EXPECT_LT(test::colourShare(shot, kBlue), 0.01);
  if (!shots.isEmpty()) shot.save(shots + QStringLiteral("/audience-engine.png"));
  const std::optional<qint64> host = test::await(engine.getHostWindowHandle());
  ASSERT_TRUE(host);
  EXPECT_NE(*host, windowId);

  // A cross-fade to a second stored slide: half way both show, then the new one alone.
  const Slide next = Slide::fromJson(welcomeSlide("slide_blue_words", kBlue, QStringLiteral("Come in")).toJson());
  test::await(engine.transitionTo(encodeDrawnScene(VovazovorSceneBuilder().buildScene(next)), QStringLiteral("crossfade"), 4000));
  QElapsedTimer fading;
  fading.start();
  test::waitUntil([&] { return fading.elapsed() >= 2000; }, 5s);
  shot = target->grabWindow(0).toImage();
  EXPECT_LT(test::colourShare(shot, kGreen), 0.5) << "half way";
  EXPECT_LT(test::colourShare(shot, kBlue), 0.5) << "half way";
  if (!shots.isEmpty()) shot.save(shots + QStringLiteral("/audience-crossfade.png"));
  EXPECT_TRUE(test::waitUntil([&] {
    shot = target->grabWindow(0).toImage();
    return test::colourShare(shot, kBlue) > 0.8;
  })) << "blue share " << test::colourShare(shot, kBlue);
  EXPECT_LT(test::colourShare(shot, kGreen), 0.01);

  // A slide with a video background: the engine plays it itself.
  QTemporaryDir media;
  constexpr quint32 kOrange = 0xFFFF8000;
  const QString clip = tivro_vovazovor_engine::test::makeClip(media.path(), QStringLiteral("orange"), {QColor(kOrange), QColor(kOrange)},
                                      QStringLiteral("30"), {320, 180});
  ASSERT_FALSE(clip.isEmpty()) << "ffmpeg is needed";
  Slide video = welcomeSlide("slide_video", kBlue, QStringLiteral("Welcome home"));
  video.background.videoPath = clip;
  test::await(engine.setScene(encodeDrawnScene(VovazovorSceneBuilder().buildScene(Slide::fromJson(video.toJson())))));
  auto nearOrange = [](const QImage& image) {
    int near = 0;
    for (int y = 0; y < image.height(); y += 8) {
      for (int x = 0; x < image.width(); x += 8) {
        const QRgb p = image.pixel(x, y);
        near += qRed(p) > 220 && qGreen(p) > 100 && qGreen(p) < 156 && qBlue(p) < 40;
      }
    }
    return double(near) / double(((image.height() + 7) / 8) * ((image.width() + 7) / 8));
  };
  EXPECT_TRUE(test::waitUntil([&] {
    shot = target->grabWindow(0).toImage();
    return nearOrange(shot) > 0.8;
  })) << "orange share " << nearOrange(shot);
  EXPECT_GT(test::colourShare(shot, 0xFFFFFFFF), 0.005) << "the slide's words over the video";
  if (!shots.isEmpty()) shot.save(shots + QStringLiteral("/audience-video.png"));

  test::await(engine.shutdown());
  coordinator->dispose();
  coordinator.reset();
  test::drainEvents();
}

// Starts "Xvfb" with one X screen split into two monitors (as a desktop with two displays) and
// OpenGL, and runs the test above on it.
TEST(EngineOnScreen, AudienceWindowEngine) {
  if (test::insideVirtualScreen()) GTEST_SKIP();
  test::runOnVirtualScreen({{"+extension", "GLX", "-screen", "0", "3200x1080x24", "-noreset"},
                            {{"--setmonitor", "OPERATOR", "1280/338x800/211+0+0", "screen"},
                             {"--setmonitor", "AUDIENCE", "1920/508x1080/286+1280+0", "none"},
                             {"--output", "screen", "--primary"}}},
                           QStringLiteral("EngineOnXvfb.*"));
}

}  // namespace
}  // namespace tivro
