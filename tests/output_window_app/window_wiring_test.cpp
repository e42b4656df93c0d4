/*
 * Runs the output window application inside a real window manager and talks to it as the main
 * window would. The factory given to the manager builds an engine around a plain widget and starts
 * the application in it; the controller returned for the new window then carries the method calls.
 * The test goes through ready, configure and close in that order and checks the reply, the
 * application's state and finally the window list.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "features/output_window_app/ui/vovazovor_output_window_app.h"
#include "platform/engine/window_manager.h"
#include "support/task_wait.h"
#include "support/test_support.h"

namespace tivro {
namespace {

// The application in a real window: the main window's calls arrive encoded, are answered, and
// "vovazovor.close" takes the window (and its engine) away.
TEST(OutputWindowWiring, AnswersTheMainWindowAndClosesThroughTheWindowManager) {
  // A QPointer turns null when its object is destroyed, which is how the last check sees that
  // closing the window also removed the application.
  QPointer<VovazovorOutputWindowApp> app;
  WindowManager windows([&](const QString& id, const WindowConfiguration& configuration) {
    auto engine = std::make_unique<EngineInstance>(id, configuration.argumentsText(), new QWidget);
    app = runVovazovorOutputWindow(*engine, ManagedOutputRole::stage);
    return engine;
  });
  EngineInstance main(WindowManager::mainWindowId(), QString(), new QWidget);
  windows.attachMainEngine(main);
  WindowConfiguration configuration;
  configuration.arguments = {{"type", "external-output"}, {"role", "stage"}};
  configuration.hiddenAtLaunch = true;
  const std::optional<WindowController> output = windows.createWindow(configuration, WindowManager::mainWindowId());
  ASSERT_TRUE(output && app);

  const MethodResult ready = test::await(output->invokeMethod(QStringLiteral("vovazovor.ready")));
  ASSERT_TRUE(ready.isSuccess());
  EXPECT_EQ(ready.value.value(u"role"), EncodableValue(QStringLiteral("stage")));

  EncodableMap payload;
  payload.set(QStringLiteral("body"), EncodableValue(QStringLiteral("Amazing grace")));
  EXPECT_TRUE(test::await(output->invokeMethod(QStringLiteral("vovazovor.configure"), EncodableValue(payload))).isSuccess());
  EXPECT_EQ(app->state().content.body, QStringLiteral("Amazing grace"));

  EXPECT_TRUE(test::await(output->invokeMethod(QStringLiteral("vovazovor.close"))).isSuccess());
  // Pending events have to run before the window list and the pointer are checked.
  test::drainEvents();
  EXPECT_EQ(windows.windowIds(), QStringList{WindowManager::mainWindowId()});
  EXPECT_FALSE(app);
}

}  // namespace
}  // namespace tivro
