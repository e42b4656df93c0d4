#include "platform/channel/method_channel.h"
#include "platform/channel_test_support.h"
#include "platform/os/window_frame.h"
#include "runner/desktop_geometry.h"
#include "runner/engine_host.h"
#include "runner/main_window.h"
#include "runner/runner.h"
#include "runner/runner_channels.h"
#include "runner/screens.h"
#include "runner/standin_plugins.h"
#include "support/test_support.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tivro;
using namespace tivro::runner;

namespace {

MethodResult call(BinaryMessenger& appEnd, const char* channel, const char* method, EncodableValue arguments = {}) {
  MethodChannel caller(appEnd, QString::fromLatin1(channel));
  return test::await(caller.invokeMethod(QString::fromLatin1(method), std::move(arguments)));
}

// A further window as the multi-window component makes one: its own engine, its own top-level.
struct SubWindow {
  EngineHost engine{{}};
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
  SubWindow() {
    engine.rootView()->setParent(window.get());
    window->show();
  }
};

TEST(Runner, StartsHiddenAtTheLaunchRectangleUntilTheApplicationShowsIt) {
  EngineHost* started = nullptr;
  Runner runner(Project{}, [&](EngineHost& engine) { started = &engine; });
  ASSERT_TRUE(runner.start());
  ASSERT_EQ(started, runner.engine());

  QScreen* screen = screenUnderCursor();
  const Monitor monitor = monitorOf(screen);
  EXPECT_EQ(runner.mainWindow()->geometry(), toLogical(launchRect(monitor.workArea, monitor.dpi), screen));
  EXPECT_EQ(runner.mainWindow()->windowTitle(), "tivro");
  EXPECT_TRUE(runner.mainWindow()->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(runner.mainWindow()->content(), started->rootView());

  test::drainEvents();  // the first frame has passed; the show is still held back
  EXPECT_FALSE(runner.mainWindow()->isVisible());
  WindowFrame::of(started->rootView())->showWindow();
  EXPECT_TRUE(runner.mainWindow()->isVisible());
}

TEST(Runner, MainWindowEngineHasThePluginsAndAllFourChannels) {
  Runner runner(Project{}, {});
  ASSERT_TRUE(runner.start());
  BinaryMessenger& platform = runner.engine()->platformMessenger();
  for (const char* channel : {kMainWindowChannel, kVovazovorWindowChannel, kWindowLifecycleChannel, kGpuChannel,
                              kEngineChannel, kVideoChannel}) {
    EXPECT_TRUE(platform.hasMessageHandler(channel)) << channel;
  }
  BinaryMessenger& app = runner.engine()->appMessenger();
  EXPECT_EQ(call(app, kMainWindowChannel, "setLaunchMode", true), MethodResult::success());
  EXPECT_TRUE(runner.mainWindow()->launchMode());
  EXPECT_TRUE(call(app, kGpuChannel, "describe").value.isMap());
}

TEST(Runner, SubWindowGetsPluginsAndItsOwnTwoChannelsOnly) {
  Runner runner(Project{}, {});
  ASSERT_TRUE(runner.start());
  SubWindow stage;
  runner.onSubWindowCreated(stage.engine);
  BinaryMessenger& app = stage.engine.appMessenger();
  BinaryMessenger& platform = stage.engine.platformMessenger();

  EXPECT_TRUE(platform.hasMessageHandler(kEngineChannel));
  EXPECT_TRUE(platform.hasMessageHandler(kVideoChannel));
  EXPECT_TRUE(call(app, kMainWindowChannel, "getPlacement").isNotImplemented());
  EXPECT_TRUE(call(app, kGpuChannel, "describe").isNotImplemented());

  const QRect mainBefore = runner.mainWindow()->geometry();
  const EncodableMap display{{"x", 40}, {"y", 30}, {"width", 320}, {"height", 200}};
  EXPECT_EQ(call(app, kVovazovorWindowChannel, "coverDisplay", display), MethodResult::success(true));
  EXPECT_EQ(stage.window->geometry(), QRect(40, 30, 320, 200));
  EXPECT_EQ(runner.mainWindow()->geometry(), mainBefore);
  EXPECT_EQ(call(app, kVovazovorWindowChannel, "applyNonInteractiveStyle"), MethodResult::success(true));
  EXPECT_EQ(stage.window->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_FALSE(runner.mainWindow()->windowFlags() & Qt::WindowTransparentForInput);
}

TEST(Runner, ClosedSubWindowsKeepTheirChannelsUntilTheEnd) {
  Runner runner(Project{}, {});
  ASSERT_TRUE(runner.start());
  for (int i = 0; i < 10; ++i) {
    SubWindow output;
    runner.onSubWindowCreated(output.engine);
    output.window.reset();
    EXPECT_EQ(call(output.engine.appMessenger(), kWindowLifecycleChannel, "closeCurrentWindow"),
              MethodResult::success(false));
  }
  EXPECT_EQ(runner.subWindowChannelCount(), 10);
}

TEST(Runner, ClosingTheMainWindowEndsTheLoopWithZeroWhileAnOutputWindowIsOpen) {
  Runner runner(Project{}, [](EngineHost& engine) { WindowFrame::of(engine.rootView())->showWindow(); });
  ASSERT_TRUE(runner.start());
  SubWindow output;
  runner.onSubWindowCreated(output.engine);

  QPointer<QWidget> mainView = runner.engine()->rootView();
  QTimer::singleShot(0, [&] {
    MethodChannel* lifecycle = new MethodChannel(runner.engine()->appMessenger(), kWindowLifecycleChannel);
    lifecycle->invokeMethod("closeCurrentWindow");
    QTimer::singleShot(0, [lifecycle] { delete lifecycle; });
  });
  EXPECT_EQ(runner.exec(), 0);
  EXPECT_TRUE(output.window->isVisible());
  EXPECT_FALSE(runner.mainWindow()->isVisible());
  EXPECT_EQ(runner.engine(), nullptr);  // channels and engine released with the window
  EXPECT_TRUE(mainView.isNull());
  EXPECT_EQ(runner.exec(), 0);  // a closed runner does not start the loop again
}

}  // namespace
