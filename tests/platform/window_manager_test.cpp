/*
 * Runs WindowManager with real engines and widgets in one process, and checks how windows are
 * created, call each other, close and take their plug-ins with them. The fixture gives the manager
 * a factory for engines, in which setUpWindow can install handlers or plug-ins before createWindow
 * returns. A call made through a WindowController reaches the target's app messenger as encoded
 * bytes, and its answer comes back as a task that test::await waits for. Closing takes a window
 * off the manager's list at once but deletes its engine later, so tests call drainEvents() before
 * they check that objects are gone.
 */
#include "platform/channel/method_channel.h"
#include "platform/engine/engine_instance.h"
#include "platform/engine/window_manager.h"
#include "platform/channel_test_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QWidget>

namespace tivro {
namespace {

class WindowManagerTest : public ::testing::Test {
 protected:
  // The factory reads refuseNextWindow and setUpWindow through this each time a window is created,
  // so a test can set them at any point before the call.
  WindowManagerTest()
      : manager([this](const QString& id, const WindowConfiguration& configuration) -> std::unique_ptr<EngineInstance> {
          // Without an engine there is no window, and createWindow returns an empty optional.
          if (refuseNextWindow) return nullptr;
          auto engine = std::make_unique<EngineInstance>(id, configuration.argumentsText(), new QWidget);
          if (setUpWindow) setUpWindow(*engine);
          return engine;
        }) {
    // The main engine is made here and not by the factory: the fixture owns it, and the manager is
    // just told about it.
    mainEngine = std::make_unique<EngineInstance>(WindowManager::mainWindowId(), QString(), new QWidget);
    manager.attachMainEngine(*mainEngine);
  }
  // Runs while the members still exist, so pending deletions finish before the manager and the
  // main engine are destroyed.
  ~WindowManagerTest() override { test::drainEvents(); }

  WindowController openOutput(const char* role, bool hidden = true) {
    auto controller = manager.createWindow(
        {nlohmann::ordered_json{{"type", "external-output"}, {"role", role}}, hidden}, WindowManager::mainWindowId());
    EXPECT_TRUE(controller.has_value());
    // After a failed creation this gives an empty controller, so the helper never reads an empty
    // optional.
    return controller.value_or(WindowController());
  }

  bool refuseNextWindow = false;
  std::function<void(EngineInstance&)> setUpWindow;
  // Members are destroyed in reverse order: the main engine goes before the manager, and the
  // manager before the two settings that its factory reads.
  WindowManager manager;
  std::unique_ptr<EngineInstance> mainEngine;
};

TEST_F(WindowManagerTest, CreatesWindowsWithJsonArgumentsAndListsThemById) {
  // Starts after the main engine was attached, so the two signals counted below belong to the two
  // outputs.
  QSignalSpy created(&manager, &WindowManager::windowCreated);
  const WindowController stage = openOutput("stage");
  const WindowController audience = openOutput("audience", /*hidden=*/false);

  EXPECT_EQ(stage.windowId(), "1");
  EXPECT_EQ(audience.windowId(), "2");
  EXPECT_EQ(manager.windowIds(), QStringList({"0", "1", "2"}));
  EXPECT_EQ(created.count(), 2);
  EXPECT_EQ(stage.arguments(), R"({"type":"external-output","role":"stage"})");
  EngineInstance* stageEngine = manager.engine("1");
  ASSERT_NE(stageEngine, nullptr);
  EXPECT_EQ(stageEngine->windowArguments().at("role"), "stage");
  // ordered_json keeps the order of insertion, so type stays first; sorted keys would put role
  // before it.
  EXPECT_EQ(stageEngine->windowArguments().begin().key(), "type");
  EXPECT_FALSE(stageEngine->window()->isVisible()) << "hidden at launch";
  EXPECT_TRUE(manager.engine("2")->window()->isVisible());
  EXPECT_TRUE(mainEngine->windowController().arguments().isEmpty());

  refuseNextWindow = true;
  EXPECT_FALSE(manager.createWindow({}, WindowManager::mainWindowId()).has_value());
  // The refused window left no entry behind: "0", "1" and "2" remain.
  EXPECT_EQ(manager.windowIds().size(), 3);
}

TEST_F(WindowManagerTest, WindowArgumentsThatAreNotAnObjectReadAsEmpty) {
  // Blank text, broken JSON and valid JSON of another kind all read as an empty object, while the
  // text itself is kept unchanged.
  for (const char* text : {"", "   ", "null", "[1,2]", "{not json", "\"text\""}) {
    const EngineInstance engine("9", QString::fromUtf8(text));
    EXPECT_TRUE(engine.windowArguments().is_object()) << text;
    EXPECT_TRUE(engine.windowArguments().empty()) << text;
    EXPECT_EQ(engine.windowArgumentsText(), QString::fromUtf8(text));
  }
}

TEST_F(WindowManagerTest, TwoWindowsExchangeAMethodCallWithCopiedArguments) {
  // The output window asks the main window to close it; the main window answers from its copy.
  EncodableValue seenByMain;
  mainEngine->windowController().setMethodHandler([&](MethodCall call) -> QCoro::Task<MethodResult> {
    seenByMain = call.arguments;
    EncodableMap reply{{"closed", true}, {"windowId", call.arguments.value(u"windowId")}};
    co_return MethodResult::success(std::move(reply));
  });
  setUpWindow = [](EngineInstance& engine) {
    engine.windowController().setMethodHandler([&engine](MethodCall call) -> QCoro::Task<MethodResult> {
      if (call.method != "vovazovor.ready") co_return MethodResult::success();
      co_return MethodResult::success(EncodableMap{{"ready", true}, {"role", engine.windowArguments().at("role").get<std::string>().c_str()}});
    });
  };
  const WindowController stage = openOutput("stage");

  const MethodResult ready = test::await(stage.invokeMethod("vovazovor.ready"));
  EXPECT_EQ(ready, MethodResult::success(EncodableMap{{"ready", true}, {"role", "stage"}}));

  EngineInstance* stageEngine = manager.engine(stage.windowId());
  const WindowController mainFromStage = manager.controller(WindowManager::mainWindowId(), stage.windowId());
  // The numbers are chosen so that a lost type would show: 1 would fit in 32 bits and 1.0 is a
  // whole number, yet they must arrive as a 64-bit integer and a double.
  EncodableValue request = EncodableMap{{"role", "stage"}, {"windowId", stage.windowId()}, {"size", std::int64_t(1)},
                                        {"scale", 1.0}, {"nested", EncodableList{std::int32_t(1)}}};
  auto pending = mainFromStage.invokeMethod("output.requestClose", request);
  request = EncodableValue();  // the caller's value is its own
  const MethodResult answer = test::await(std::move(pending));
  ASSERT_TRUE(answer.isSuccess()) << answer.toDebugString().toStdString();
  EXPECT_EQ(answer.value.value(u"closed"), EncodableValue(true));
  EXPECT_EQ(answer.value.value(u"windowId"), EncodableValue("1"));
  EXPECT_TRUE(seenByMain.value(u"size").isInt64());
  EXPECT_TRUE(seenByMain.value(u"scale").isDouble());
  // A window's own controller is the one whose target and caller are the same id.
  EXPECT_EQ(stageEngine->windowController(), manager.controller("1", "1"));
}

TEST_F(WindowManagerTest, CallsTravelAsStandardCodecBytes) {
  const WindowController stage = openOutput("stage");
  QByteArray wire;
  // Takes over the window's channel below the level of method calls, so the test sees the raw
  // message and must encode the reply itself.
  manager.engine("1")->appMessenger().setMessageHandler(
      EngineInstance::windowChannelName(), [&](const QByteArray& message, const BinaryMessenger::Reply& reply) {
        wire = message;
        reply(StandardMethodCodec::encodeSuccessEnvelope(std::int32_t(5)));
      });
  const MethodResult result = test::await(stage.invokeMethod("m", std::int32_t(1)));
  // The method name comes before the argument: 6d is "m", and the last four bytes are the integer
  // 1, lowest byte first. The two literals join into one string.
  EXPECT_EQ(wire.toHex(), "07016d" "0301000000");
  EXPECT_EQ(result, MethodResult::success(std::int32_t(5)));
}

TEST_F(WindowManagerTest, CallsToMissingSilentOrClosingWindowsFailCleanly) {
  EXPECT_EQ(test::await(manager.controller("42", "0").invokeMethod("x")).error.code, "window_not_found");
  const WindowController silent = openOutput("stage");
  EXPECT_TRUE(test::await(silent.invokeMethod("x")).isNotImplemented()) << "a window without a handler";

  // The window closes while the call waits for an answer that never comes.
  BinaryMessenger::Reply heldReply;
  manager.engine("1")->appMessenger().setMessageHandler(
      EngineInstance::windowChannelName(),
      [&](const QByteArray&, const BinaryMessenger::Reply& reply) { heldReply = reply; });
  auto pending = silent.invokeMethod("vovazovor.configure", EncodableMap{});
  // Wait until the message has arrived, so that the window closes with a call truly open. The held
  // copy of the reply keeps that call unanswered.
  ASSERT_TRUE(test::waitUntil([&] { return bool(heldReply); }));
  EXPECT_TRUE(silent.close());
  const MethodResult closed = test::await(std::move(pending));
  EXPECT_EQ(closed.error.code, "window_closed");
  EXPECT_EQ(test::await(silent.invokeMethod("x")).error.code, "window_not_found");
  // Let go only now, when the call has already ended with window_closed.
  heldReply = nullptr;

  // The same when the unanswered reply is let go during the window's own teardown.
  struct ReplyHoldingTestPlugin : Plugin {
    BinaryMessenger::Reply reply;
  };
  const WindowController holding = openOutput("stage");
  EngineInstance& engine = *manager.engine(holding.windowId());
  auto plugin = std::make_unique<ReplyHoldingTestPlugin>();
  // The engine owns the plug-in and so the reply stored in it; this plain pointer is good only
  // until the engine is deleted.
  ReplyHoldingTestPlugin* holder = plugin.get();
  engine.registrarForPlugin("holder").addPlugin(std::move(plugin));
  engine.appMessenger().setMessageHandler(EngineInstance::windowChannelName(),
                                          [holder](const QByteArray&, const BinaryMessenger::Reply& reply) {
                                            holder->reply = reply;
                                          });
  auto dropped = holding.invokeMethod("vovazovor.configure");
  ASSERT_TRUE(test::waitUntil([&] { return bool(holder->reply); }));
  holding.close();
  // The reply is destroyed unanswered along with its plug-in, and the caller must still learn that
  // the window closed.
  EXPECT_EQ(test::await(std::move(dropped)).error.code, "window_closed");
}

TEST_F(WindowManagerTest, AWindowThatClosesItselfStillDeliversItsAnswer) {
  setUpWindow = [](EngineInstance& engine) {
    engine.windowController().setMethodHandler([&engine](MethodCall call) -> QCoro::Task<MethodResult> {
      // Closes the window from inside its own handler. The answer comes after that, so the engine
      // has to last until the call is finished.
      if (call.method == "vovazovor.close") engine.windowController().close();
      co_return MethodResult::success();
    });
  };
  const WindowController stage = openOutput("stage");
  // A QPointer turns null when its object is deleted, so the deletion can be checked without
  // touching the object.
  QPointer<EngineInstance> engine = manager.engine("1");
  EXPECT_EQ(test::await(stage.invokeMethod("vovazovor.close")), MethodResult::success());
  EXPECT_EQ(manager.windowIds(), QStringList{"0"});
  test::drainEvents();
  EXPECT_TRUE(engine.isNull());
}

TEST_F(WindowManagerTest, ClosingAWindowEndsItsEngineButNeverTheMainOne) {
  QSignalSpy closed(&manager, &WindowManager::windowClosed);
  const WindowController first = openOutput("stage", false);
  const WindowController second = openOutput("audience", false);
  QPointer<EngineInstance> firstEngine = manager.engine("1");
  QPointer<QWidget> firstWindow = firstEngine->window();

  EXPECT_TRUE(first.close());
  EXPECT_FALSE(firstWindow->isVisible()) << "hidden at once";
  // The controller loses its window before the engine is deleted, so a second close() already
  // finds nothing to close.
  EXPECT_FALSE(first.exists());
  EXPECT_FALSE(first.close());
  EXPECT_FALSE(manager.closeWindow(WindowManager::mainWindowId()));
  test::drainEvents();
  EXPECT_TRUE(firstEngine.isNull());
  EXPECT_TRUE(firstWindow.isNull());

  // A window that deletes itself on close (as the user closes it) ends its engine too.
  QWidget* secondWindow = manager.engine("2")->window();
  // close() now deletes the widget without going through the manager, which has to notice that the
  // window has gone.
  secondWindow->setAttribute(Qt::WA_DeleteOnClose);
  secondWindow->close();
  test::drainEvents();
  EXPECT_EQ(manager.windowIds(), QStringList{"0"});
  // One signal for each closed output; the repeated close and the refused one for the main window
  // add none.
  EXPECT_EQ(closed.count(), 2);
  EXPECT_EQ(openOutput("stage").windowId(), "3") << "ids are never reused";
}

TEST_F(WindowManagerTest, OnlyAWindowItselfInstallsItsCallHandler) {
  const WindowController stage = openOutput("stage");
  bool ran = false;
  // stage was opened for the main window, so its caller is "0" and its target "1". A handler set
  // through it isn't installed, and the call is answered as if the window had none.
  stage.setMethodHandler([&](MethodCall) -> QCoro::Task<MethodResult> {
    ran = true;
    co_return MethodResult::success();
  });
  EXPECT_TRUE(test::await(stage.invokeMethod("x")).isNotImplemented());
  EXPECT_FALSE(ran);
}

struct RecordingTestPlugin : Plugin {
  // The parameter hides the member and has been moved from, so the channel's name is built from
  // this->name. That needs name to be declared before channel, since members are initialised in
  // order of declaration.
  RecordingTestPlugin(QString name, PluginRegistrar& registrar, QStringList& log)
      : name(std::move(name)), channel(registrar.messenger(), "tivro/" + this->name), log(log) {
    channel.setMethodCallHandler([this](const MethodCall&, const MethodReply& reply) { reply.success(this->name); });
  }
  // Records whether the channel still had its messenger when the plug-in was destroyed. The log
  // belongs to the test and outlives the engine.
  ~RecordingTestPlugin() override { log << name + (channel.messenger() ? " with messenger" : " without messenger"); }
  QString name;
  MethodChannel channel;
  QStringList& log;
};

TEST_F(WindowManagerTest, EachEngineHasItsOwnMessengerRegistrarsAndPlugins) {
  QStringList log;
  setUpWindow = [&](EngineInstance& engine) {
    for (const char* name : {"engine", "video"}) {
      PluginRegistrar& registrar = engine.registrarForPlugin(QString::fromLatin1(name));
      EXPECT_EQ(&registrar.messenger(), &engine.platformMessenger());
      EXPECT_EQ(registrar.view(), engine.rootView());
      EXPECT_EQ(registrar.window(), engine.window());
      registrar.addPlugin(std::make_unique<RecordingTestPlugin>(QString::fromLatin1(name), registrar, log));
    }
    // Asking again for the same name gives the same registrar, not a second one.
    EXPECT_EQ(&engine.registrarForPlugin("engine"), &engine.registrarForPlugin("engine"));
  };
  const WindowController output = openOutput("audience");
  EngineInstance& engine = *manager.engine(output.windowId());
  EXPECT_EQ(test::await(MethodChannel(engine.appMessenger(), "tivro/video").invokeMethod("who")),
            MethodResult::success("video"));
  EXPECT_TRUE(test::await(MethodChannel(mainEngine->appMessenger(), "tivro/video").invokeMethod("who")).isNotImplemented())
      << "the main window's engine has no such plug-in";

  output.close();
  test::drainEvents();
  // Plug-ins are destroyed in reverse order of adding, video before engine, and while the
  // messenger still exists, so they can use their channels during cleanup.
  EXPECT_EQ(log, QStringList({"video with messenger", "engine with messenger"}));
}

}  // namespace
}  // namespace tivro
