// End to end on a virtual X server with two displays, as separate X screens and as monitors of
// one X screen: the program's own window manager, output window entry, projector channel and
// display discovery, with real timers. The outer test starts the server and runs the inner one
// in a child process on it; the inner one is skipped anywhere else.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "app/entry/tivro_main.h"
#include "features/output_management/services/display_enumerator.h"
#include "features/output_management/state/output_display_discovery.h"
#include "features/output_management/state/output_management_controller.h"
#include "features/output_windows/services/output_window_coordinator.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/slides/models/slide.h"
#include "output_windows/native_host_on_screen.h"
#include "platform/channel/method_channel.h"
#include "platform/engine/window_manager.h"
#include "platform/os/window_handles.h"
#include "platform/state/provider_container.h"
#include "runner/runner_channels.h"
#include "state/boot/startup_providers.h"
#include "support/test_support.h"
#include "support/virtual_x_server.h"

namespace tivro {
namespace {

using namespace std::chrono_literals;

constexpr quint32 kBlue = 0xFF1E40B0;
constexpr quint32 kRed = 0xFFB01E2E;
constexpr quint32 kGray = 0xFF808890;

void takeLive(ProviderContainer& container, const char* id, quint32 color) {
  Slide slide = Slide::create(QStringLiteral("Welcome"));
  slide.id = QString::fromLatin1(id);
  slide.background.colorValue = color;
  PresentationFrame frame{.title = QStringLiteral("Welcome"), .body = QStringLiteral("New Slide"),
                          .slideId = slide.id, .slide = shareSlide(slide)};
  auto& runtime = container.read(presentationRuntimeProvider.controller());
  runtime.stagePreview(frame, slide.id);
  runtime.goLive({});
}

QImage grab(QScreen* screen, const QString& folder, const QString& name) {
  const QImage shot = screen->grabWindow(0).toImage();
  if (!folder.isEmpty()) shot.save(folder + QLatin1Char('/') + name);
  return shot;
}

// The operator's window on the primary display, as the main window would be.
std::unique_ptr<QWidget> operatorWindow(QScreen* screen) {
  auto window = std::make_unique<QWidget>(nullptr, Qt::Window);
  window->setScreen(screen);
  window->setGeometry(screen->geometry().adjusted(100, 100, -100, -100));
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, QColor::fromRgba(kGray));
  window->setPalette(palette);
  window->setAutoFillBackground(true);
  window->show();
  return window;
}

TEST(OutputWindowsOnXvfb, TheAudienceCoversItsDisplayAndShowsTheLiveSlide) {
  if (!test::insideVirtualScreen()) GTEST_SKIP() << "runs inside the virtual screen test";
  ASSERT_EQ(QGuiApplication::platformName(), u"xcb");
  const QList<QScreen*> screens = QGuiApplication::screens();
  ASSERT_EQ(screens.size(), 2) << "the server should offer two displays";
  const QString shots = test::screenshotFolder();
  QScreen* primary = QGuiApplication::primaryScreen();
  const auto gray = operatorWindow(primary);

  // The program's own parts: a window manager whose further windows run the application entry,
  // with the runner's projector channel as the program gives it to each of them.
  auto mainEngine = std::make_unique<EngineInstance>(WindowManager::mainWindowId(), QString(), new QWidget);
  std::vector<std::unique_ptr<MethodChannel>> projectorChannels;
  WindowManager windows([&projectorChannels](const QString& id, const WindowConfiguration& configuration) {
    return test::outputWindowEngine(id, configuration, projectorChannels);
  });
  windows.attachMainEngine(*mainEngine);
  auto container = std::make_shared<ProviderContainer>(
      std::vector<Override>{currentWindowControllerProvider.overrideWithValue(mainEngine->windowController())});
  auto coordinator = OutputWindowCoordinator::create(container, [] {});
  coordinator->init();

  // The start-up refresh finds both displays, with ids that tell them apart also where their
  // names and bounds are the same; the audience is assigned the one that is not primary.
  ASSERT_TRUE(test::waitUntil([&] { return container->read(outputManagementProvider).discoveredDisplays.size() == 2; }));
  const QList<OutputDisplayInfo> displays = container->read(outputManagementProvider).discoveredDisplays;
  EXPECT_NE(displays[0].displayId, displays[1].displayId);
  EXPECT_NE(displays[0].screenName, displays[1].screenName);
  const OutputDisplayInfo second = displays[0].isPrimary ? displays[1] : displays[0];
  QScreen* target = screenWithDisplayId(second.displayId);
  ASSERT_NE(target, nullptr);
  ASSERT_NE(target, primary);
  takeLive(*container, "slide_blue", kBlue);
  auto& outputs = container->read(outputManagementProvider.controller());
  outputs.assignDisplay(ManagedOutputRole::audience, second.displayId);
  outputs.setOutputEnabled(ManagedOutputRole::audience, true);

  ASSERT_TRUE(test::waitUntil([&] { return coordinator->isOutputActive(ManagedOutputRole::audience); }));
  ASSERT_EQ(windows.windowIds().size(), 2);  // the main window and one output window
  QWidget* output = windows.engine(windows.windowIds().last())->window();
  // It covers its display with one pixel to spare on every side, and only that display.
  ASSERT_TRUE(test::waitUntil([&] {
    return output->isVisible() && output->screen() == target &&
           output->geometry() == target->geometry().adjusted(-1, -1, 1, 1);
  })) << output->screen()->name().toStdString() << " " << output->geometry().x() << "," << output->geometry().y();
  EXPECT_TRUE(output->windowFlags() & Qt::FramelessWindowHint);
  // The live slide covers the whole display (but its text).
  QImage before;
  EXPECT_TRUE(test::waitUntil([&] {
    before = grab(target, {}, {});
    return test::colourShare(before, kBlue) > 0.9;
  }));
  grab(target, shots, QStringLiteral("audience-before.png"));

  takeLive(*container, "slide_red", kRed);
  QImage after;
  EXPECT_TRUE(test::waitUntil([&] {
    after = grab(target, {}, {});
    return test::colourShare(after, kRed) > 0.9;
  }));
  grab(target, shots, QStringLiteral("audience-after.png"));
  EXPECT_NE(before, after);
  EXPECT_LT(test::colourShare(after, kBlue), 0.01);
  // The operator's display keeps the operator's window, uncovered.
  const QImage operatorShot = grab(primary, shots, QStringLiteral("operator.png"));
  EXPECT_LT(test::colourShare(operatorShot, kBlue) + test::colourShare(operatorShot, kRed), 0.01) << "the operator's display stays uncovered";
  EXPECT_GT(test::colourShare(operatorShot, kGray), 0.5);
  EXPECT_EQ(windows.windowIds().size(), 2);

  coordinator->dispose();
  coordinator.reset();
  test::drainEvents();
}

// Starts "Xvfb" in each set-up and runs the test above on it: two X screens of the same size,
// and one X screen split into two monitors.
TEST(OutputWindowsOnScreen, AudienceWindowOnTheSecondDisplay) {
  if (test::insideVirtualScreen()) GTEST_SKIP();
  {
    SCOPED_TRACE("screens");
    test::runOnVirtualScreen({{"-screen", "0", "1920x1080x24", "-screen", "1", "1920x1080x24"}, {}},
                             QStringLiteral("OutputWindowsOnXvfb.*"), QStringLiteral("screens"));
  }
  SCOPED_TRACE("monitors");
  test::runOnVirtualScreen({{"-screen", "0", "3840x1080x24", "-noreset"},
                            {{"--setmonitor", "OPERATOR", "1920/508x1080/286+0+0", "screen"},
                             {"--setmonitor", "AUDIENCE", "1920/508x1080/286+1920+0", "none"},
                             {"--output", "screen", "--primary"}}},
                           QStringLiteral("OutputWindowsOnXvfb.*"), QStringLiteral("monitors"));
}

}  // namespace
}  // namespace tivro
