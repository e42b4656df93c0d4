#pragma once
// The main window's coordinator on a virtual X server with two monitors, with the real engine
// and video plug-ins: the audience goes to the display that is not primary. For the screen tests
// that run inside runOnVirtualScreen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include "app/entry/tivro_main.h"
#include "features/output_management/services/display_enumerator.h"
#include "features/output_management/state/output_management_controller.h"
#include "features/output_windows/services/native_audience_host.h"
#include "features/output_windows/services/output_window_coordinator.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/slides/models/slide.h"
#include "platform/engine/window_manager.h"
#include "platform/os/window_handles.h"
#include "platform/state/provider_container.h"
#include "runner/runner_channels.h"
#include "state/boot/startup_providers.h"
#include "support/test_support.h"
#include "support/virtual_x_server.h"
#include "tivro_vovazovor_engine/media_fixtures.h"
#include "tivro_vovazovor_engine/tivro_vovazovor_engine_plugin.h"
#include "tivro_vovazovor_video/tivro_vovazovor_video_plugin.h"

namespace tivro::test {

using namespace std::chrono_literals;

inline constexpr quint32 kHostBlue = 0xFF1E40B0;
inline constexpr quint32 kHostRed = 0xFFB01E2E;
inline constexpr quint32 kHostBlack = 0xFF000000;

inline PresentationFrame frameOf(const Slide& slide) {
  return {.title = QStringLiteral("Welcome"), .body = QString(), .slideId = slide.id, .slide = shareSlide(slide)};
}

inline Slide colourSlide(const char* id, quint32 colour) {
  Slide slide;
  slide.id = QString::fromLatin1(id);
  slide.background.colorValue = colour;
  return slide;
}

inline void putLive(ProviderContainer& container, const Slide& slide) {
  auto& runtime = container.read(presentationRuntimeProvider.controller());
  runtime.stagePreview(frameOf(slide), slide.id);
  runtime.goLive({});
}

// A further window's engine as the program makes it: its own window, the runner's projector
// channel (kept in `channels`), and the application entry on a later turn; `withPlugins` gives it
// the engine and the video player of its own, as the runner gives every window.
inline std::unique_ptr<EngineInstance> outputWindowEngine(const QString& id, const WindowConfiguration& configuration,
                                                          std::vector<std::unique_ptr<MethodChannel>>& channels,
                                                          bool withPlugins = false) {
  auto* window = new QWidget(nullptr, Qt::Window);
  window->setAttribute(Qt::WA_DeleteOnClose);
  auto engine = std::make_unique<EngineInstance>(id, configuration.argumentsText(), window);
  if (withPlugins) {
    TivroVovazovorEnginePluginRegisterWithRegistrar(&engine->registrarForPlugin(QStringLiteral("TivroVovazovorEnginePlugin")));
    TivroVovazovorVideoPluginCApiRegisterWithRegistrar(&engine->registrarForPlugin(QStringLiteral("TivroVovazovorVideoPlugin")));
  }
  channels.push_back(runner::createVovazovorChannel(engine->platformMessenger(),
                                                    WindowHandleRegistry::instance().handleFor(engine->window())));
  QPointer<EngineInstance> created = engine.get();
  QMetaObject::invokeMethod(
      engine.get(), [created] { if (created) tivroMain(*created); }, Qt::QueuedConnection);
  return engine;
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
  explicit NativeHostOnScreen(bool withEngine = true, bool outputWindowPlugins = false,
                              std::vector<Override> overrides = {}) {
    if (withEngine) {
      TivroVovazovorEnginePluginRegisterWithRegistrar(
          &mainEngine->registrarForPlugin(QStringLiteral("TivroVovazovorEnginePlugin")));
    }
    TivroVovazovorVideoPluginCApiRegisterWithRegistrar(&mainEngine->registrarForPlugin(QStringLiteral("TivroVovazovorVideoPlugin")));
    windows = std::make_unique<WindowManager>([this, outputWindowPlugins](const QString& id,
                                                                          const WindowConfiguration& configuration) {
      return outputWindowEngine(id, configuration, projectorChannels, outputWindowPlugins);
    });
    windows->attachMainEngine(*mainEngine);
    overrides.push_back(currentWindowControllerProvider.overrideWithValue(mainEngine->windowController()));
    overrides.push_back(nativeAudiencePlatformsProvider.overrideWithValue(
        std::optional(defaultNativeAudiencePlatforms(mainEngine->appMessenger()))));
    container = std::make_shared<ProviderContainer>(std::move(overrides));
    coordinator = OutputWindowCoordinator::create(container, [] {});
    coordinator->init();
  }
  ~NativeHostOnScreen() {
    coordinator->dispose();
    waitUntil([&] { return false; }, 500ms);  // the engine's shutdown
    coordinator.reset();
    drainEvents();
  }

  bool openAudience() {
    if (!waitUntil([&] { return container->read(outputManagementProvider).discoveredDisplays.size() == 2; })) {
      return false;
    }
    const QList<OutputDisplayInfo> displays = container->read(outputManagementProvider).discoveredDisplays;
    const OutputDisplayInfo second = displays[0].isPrimary ? displays[1] : displays[0];
    target = screenWithDisplayId(second.displayId);
    auto& outputs = container->read(outputManagementProvider.controller());
    outputs.assignDisplay(ManagedOutputRole::audience, second.displayId);
    outputs.setOutputEnabled(ManagedOutputRole::audience, true);
    return target && waitUntil([&] { return coordinator->isOutputActive(ManagedOutputRole::audience); });
  }
  QImage shot(const QString& name = {}) const {
    const QImage image = target->grabWindow(0).toImage();
    if (!name.isEmpty() && !screenshotFolder().isEmpty()) image.save(screenshotFolder() + u'/' + name);
    return image;
  }
  bool shows(quint32 colour, double share, std::chrono::milliseconds limit = 10s) const {
    return waitUntil([&] { return colourShare(shot(), colour) > share; }, limit);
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
    const auto share = [&](QColor colour) { return colourShare(shot(), colour.rgba()); };
    EXPECT_TRUE(waitUntil([&] { return share(QColor(0, 200, 0)) > 0.5; }));
    shot(shotPrefix + QStringLiteral("-video-green.png"));
    EXPECT_TRUE(waitUntil([&] { return share(QColor(200, 0, 200)) > 0.5; })) << "the video plays on";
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

// One screen split into two monitors; `glx` "+extension" or "-extension".
inline ScreenLayout twoMonitors(const char* glx) {
  return {{"-screen", "0", "3840x1080x24", glx, "GLX", "+extension", "RANDR", "-noreset"},
          {{"--setmonitor", "OPERATOR", "1920/508x1080/286+0+0", "screen"},
           {"--setmonitor", "AUDIENCE", "1920/508x1080/286+1920+0", "none"},
           {"--output", "screen", "--primary"}}};
}

}  // namespace tivro::test
