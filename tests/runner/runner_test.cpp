/*
 * Runs a whole runner inside the test process and follows its windows from the hidden start to the
 * end of the event loop. The runner must be started first; it then creates the main window and its
 * engine and calls the application function with that engine. Further windows are opened through
 * the runner's window manager, and each gets an engine with its own pair of messengers, through
 * which the tests call the channels. The last tests check what is released and what is kept when
 * windows close.
 */
#include "platform/channel/method_channel.h"
#include "platform/channel_test_support.h"
#include "platform/os/window_frame.h"
#include "runner/desktop_geometry.h"
#include "platform/engine/engine_instance.h"
#include "platform/engine/window_manager.h"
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

// The messenger decides which window is meant: the same channel name reaches a different window
// through another engine's application end.
MethodResult call(BinaryMessenger& appEnd, const char* channel, const char* method, EncodableValue arguments = {}) {
  MethodChannel caller(appEnd, QString::fromLatin1(channel));
  return test::await(caller.invokeMethod(QString::fromLatin1(method), std::move(arguments)));
}

// A further window, as the application asks the window manager for one.
EngineInstance* openOutputWindow(Runner& runner, const char* role = "stage") {
  WindowConfiguration configuration;
  configuration.arguments = {{"type", "vovazovor-output"}, {"role", role}};
  // The engine is looked up by id and stays the window manager's. It is null when no window was
  // created, and the pointer must not be used once the window has closed.
  const auto controller = runner.windowManager()->createWindow(configuration, WindowManager::mainWindowId());
  return controller ? runner.windowManager()->engine(controller->windowId()) : nullptr;
}

TEST(Runner, StartsHiddenAtTheLaunchRectangleUntilTheApplicationShowsIt) {
  EngineInstance* started = nullptr;
  Runner runner(Project{}, [&](EngineInstance& engine) { started = &engine; });
  ASSERT_TRUE(runner.start());
  ASSERT_EQ(started, runner.engine());

  QScreen* screen = screenUnderCursor();
  const Monitor monitor = monitorOf(screen);
  // The expected rectangle is computed again from the screen under the cursor, so the cursor has
  // to stay on the same screen between the start and this check.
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
  // An empty application function is accepted; the windows and channels come up without it.
  Runner runner(Project{}, {});
  ASSERT_TRUE(runner.start());
  BinaryMessenger& platform = runner.engine()->platformMessenger();
  for (const char* channel : {kMainWindowChannel, kVovazovorWindowChannel, kWindowLifecycleChannel, kGpuChannel,
                              kEngineChannel, kVideoChannel}) {
    EXPECT_TRUE(platform.hasMessageHandler(channel)) << channel;
  }
  BinaryMessenger& app = runner.engine()->appMessenger();
  // A handler alone does not prove the binding, so one call has to change this very window.
  EXPECT_EQ(call(app, kMainWindowChannel, "setLaunchMode", true), MethodResult::success());
  EXPECT_TRUE(runner.mainWindow()->launchMode());
  EXPECT_TRUE(call(app, kGpuChannel, "describe").value.isMap());
}

TEST(Runner, SubWindowGetsPluginsAndItsOwnTwoChannelsOnly) {
  Runner runner(Project{}, {});
  ASSERT_TRUE(runner.start());
  EngineInstance* stage = openOutputWindow(runner);
  ASSERT_TRUE(stage);
  BinaryMessenger& app = stage->appMessenger();
  BinaryMessenger& platform = stage->platformMessenger();

  EXPECT_TRUE(platform.hasMessageHandler(kEngineChannel));
  EXPECT_TRUE(platform.hasMessageHandler(kVideoChannel));
  // A channel that the window does not have answers as an unknown method does.
  EXPECT_TRUE(call(app, kMainWindowChannel, "getPlacement").isNotImplemented());
  EXPECT_TRUE(call(app, kGpuChannel, "describe").isNotImplemented());

  // Kept to show that coverDisplay moves the window whose engine made the call and not the main
  // one.
  const QRect mainBefore = runner.mainWindow()->geometry();
  const EncodableMap display{{"x", 40}, {"y", 30}, {"width", 320}, {"height", 200}};
  EXPECT_EQ(call(app, kVovazovorWindowChannel, "coverDisplay", display), MethodResult::success(true));
  EXPECT_EQ(stage->window()->geometry(), QRect(40, 30, 320, 200));
  EXPECT_EQ(runner.mainWindow()->geometry(), mainBefore);
  EXPECT_EQ(call(app, kVovazovorWindowChannel, "applyNonInteractiveStyle"), MethodResult::success(true));
  EXPECT_EQ(stage->window()->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_FALSE(runner.mainWindow()->windowFlags() & Qt::WindowTransparentForInput);
}

// Global because the recording function is a plain function with nothing captured. It outlives a
// test, so it is cleared before the runner starts.
std::vector<std::pair<QString, QString>> registered;  // window id, plug-in name

void recordRegistration(PluginRegistrar* registrar) {
  // The registrar's view is the engine's root view; its window tells main from further windows.
  const bool main = qobject_cast<MainWindow*>(registrar->window()) != nullptr;
  registered.emplace_back(main ? "main" : "further", registrar->pluginName());
}

TEST(Runner, EveryWindowRegistersThePluginsInTableOrder) {
  // A copy of the table with its names and order. Only the registration functions are replaced, so
  // no real plug-in is registered.
  std::vector<PluginEntry> recording = pluginTable();
  for (PluginEntry& entry : recording) entry.registerWithRegistrar = recordRegistration;
  registered.clear();
  Runner runner(Project{}, {}, recording);
  ASSERT_TRUE(runner.start());
  ASSERT_TRUE(openOutputWindow(runner));

  // The main window's whole table comes before the further window's: with plug-ins A and B that is
  // main A, main B, further A, further B.
  std::vector<std::pair<QString, QString>> expected;
  for (const char* window : {"main", "further"}) {
    for (const PluginEntry& entry : pluginTable()) expected.emplace_back(window, entry.registrationName);
  }
  EXPECT_EQ(registered, expected);
}

TEST(Runner, TheApplicationRunsInEveryWindowWithItsArguments) {
  std::vector<std::string> started;
  Runner runner(Project{}, [&](EngineInstance& engine) {
    // The main window has no role argument, so the fallback names it.
    started.push_back(engine.windowArguments().value("role", std::string("main")));
  });
  ASSERT_TRUE(runner.start());
  ASSERT_TRUE(openOutputWindow(runner, "stage"));
  ASSERT_TRUE(openOutputWindow(runner, "audience"));
  test::drainEvents();
  EXPECT_EQ(started, (std::vector<std::string>{"main", "stage", "audience"}));
}

TEST(Runner, ClosedSubWindowsKeepTheirChannelsUntilTheEnd) {
  Runner runner(Project{}, {});
  ASSERT_TRUE(runner.start());
  for (int i = 0; i < 10; ++i) {
    EngineInstance* output = openOutputWindow(runner);
    ASSERT_TRUE(output);
    // Copied now, because the engine is gone by the time the wait below asks for it.
    const QString id = output->windowId();
    EXPECT_EQ(call(output->appMessenger(), kWindowLifecycleChannel, "closeCurrentWindow"), MethodResult::success(true));
    // The answer to the close can arrive before the engine is released, so the test waits for
    // that.
    ASSERT_TRUE(test::waitUntil([&] { return runner.windowManager()->engine(id) == nullptr; }));
  }
  EXPECT_EQ(runner.windowManager()->windowIds(), QStringList{WindowManager::mainWindowId()});
  // One set of channels stays per window opened, so ten remain although only the main window is
  // left.
  EXPECT_EQ(runner.subWindowChannelCount(), 10);
  EXPECT_TRUE(runner.mainWindow());
}

TEST(Runner, ClosingTheMainWindowEndsTheLoopWithZeroWhileAnOutputWindowIsOpen) {
  Runner runner(Project{}, [](EngineInstance& engine) {
    if (auto* frame = WindowFrame::of(engine.rootView())) frame->showWindow();
  });
  ASSERT_TRUE(runner.start());
  // A guarded pointer turns null if the widget is destroyed, so the check after the loop tells a
  // living output window from a deleted one.
  QPointer<QWidget> output = openOutputWindow(runner)->window();

  QPointer<QWidget> mainView = runner.engine()->rootView();
  // A zero timer fires only once events are processed, so the close is asked for inside the loop
  // that exec starts.
  QTimer::singleShot(0, [&] {
    // On the heap because the answer is not waited for here: the channel must outlast this
    // callback, and a second zero timer deletes it on a later turn.
    MethodChannel* lifecycle = new MethodChannel(runner.engine()->appMessenger(), kWindowLifecycleChannel);
    lifecycle->invokeMethod("closeCurrentWindow");
    QTimer::singleShot(0, [lifecycle] { delete lifecycle; });
  });
  EXPECT_EQ(runner.exec(), 0);
  ASSERT_TRUE(output);
  EXPECT_TRUE(output->isVisible());
  // The main window object is still there after the close, only hidden; its engine and root view
  // are not.
  EXPECT_FALSE(runner.mainWindow()->isVisible());
  EXPECT_EQ(runner.engine(), nullptr);  // channels and engine released with the window
  EXPECT_TRUE(mainView.isNull());
  EXPECT_EQ(runner.exec(), 0);  // a closed runner does not start the loop again
}

}  // namespace
