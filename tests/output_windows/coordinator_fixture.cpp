/*
 * Sets up what the coordinator tests share: a window manager whose windows answer from a script,
 * two fake displays, a fake clock and a provider container. Each window created gets its own
 * script, which decides its replies and records the calls it receives. A test calls start first,
 * because it creates the container and the coordinator that the other helpers and the checks rely
 * on. After that pump moves fake time and the event loop forward together, and settle does so
 * until a task has finished.
 */
#include "coordinator_fixture.h"

#include "support/live_input_states.h"

#include <QPointer>

namespace tivro::test {
namespace {

using namespace std::chrono_literals;

// The parameters are taken by value so that they live in the coroutine's own frame and do not
// depend on the caller.
QCoro::Task<MethodResult> answerAsScripted(std::shared_ptr<WindowScript> script, ManagedOutputRole role,
                                           WindowController self, MethodCall call) {
  if (call.method == kVovazovorReadyMethod) {
    ++script->readyCalls;
    // A readyFromCall of 3 answers "not ready" twice and gives the real reply from the third call
    // on. Zero means the window never becomes ready.
    const bool ready = script->readyFromCall > 0 && script->readyCalls >= script->readyFromCall;
    co_return MethodResult::success(ready ? outputWindowReadyReply(role) : EncodableValue(EncodableMap{{"ready", false}}));
  }
  if (call.method == kVovazovorConfigureMethod) {
    // The hook is cleared before it runs, so it fires once even if it causes another configure
    // call. It also runs when the call is scripted to fail.
    if (script->onConfigure) std::exchange(script->onConfigure, nullptr)();
    if (script->failConfigure) co_return MethodResult::failure(QStringLiteral("broken"));
    // Only successful calls with a map as payload are recorded; a failing one has already returned
    // above.
    if (const EncodableMap* payload = call.arguments.asMap()) script->configures.push_back(*payload);
    co_return MethodResult::success();
  }
  if (call.method == kVovazovorCloseMethod) {
    ++script->closeCalls;
    if (script->closeOnRequest) {
      // Closing is queued, so the window goes away only after this handler has returned its reply.
      QMetaObject::invokeMethod(QCoreApplication::instance(), [self] { self.close(); }, Qt::QueuedConnection);
    }
    co_return MethodResult::success();
  }
  co_return MethodResult::notImplemented();
}

}  // namespace

CoordinatorTest::CoordinatorTest()
    : windows([this](const QString& id, const WindowConfiguration& configuration) {
        auto engine = std::make_unique<EngineInstance>(id, configuration.argumentsText(), new QWidget);
        // Each window gets a copy of nextScript. Changing nextScript later affects only windows
        // created afterwards, and call counts are not mixed between windows.
        auto script = std::make_shared<WindowScript>(nextScript);
        const ManagedOutputRole role = configuration.arguments.value("role", "") == "stage" ? ManagedOutputRole::stage
                                                                                             : ManagedOutputRole::audience;
        const WindowController self = engine->windowController();
        self.setMethodHandler(
            [script, role, self](MethodCall call) { return answerAsScripted(script, role, self, std::move(call)); });
        // The handler and this record share one script, so a test can read the calls or change the
        // answers while the window is open.
        created.push_back({id, configuration.arguments, script});
        return engine;
      }) {
  mainEngine = std::make_unique<EngineInstance>(WindowManager::mainWindowId(), QString(), new QWidget);
  windows.attachMainEngine(*mainEngine);
  // Display b starts at x = 1920, directly to the right of a, so the two do not overlap.
  displays->displays = {
      {.id = QStringLiteral("a"), .name = QStringLiteral("A"), .size = QSizeF(1920, 1080), .visiblePosition = QPointF(0, 0)},
      {.id = QStringLiteral("b"), .name = QStringLiteral("B"), .size = QSizeF(1280, 720), .visiblePosition = QPointF(1920, 0)},
  };
  displays->primaryId = QStringLiteral("a");
}

CoordinatorTest::~CoordinatorTest() {
  // The coordinator is disposed of before it is released, and the events still queued run while
  // the fixture's members exist.
  if (coordinator) coordinator->dispose();
  coordinator.reset();
  drainEvents();
}

// Time moves in steps of 5 ms with the event loop drained before each, so work posted by one timer
// runs before the next step. A total that is no multiple of 5 is rounded up: 12 ms advances 15.
void CoordinatorTest::pump(std::chrono::milliseconds total) {
  for (qint64 step = 0; step < total.count(); step += 5) {
    drainEvents();
    time->advance(5ms);
  }
  drainEvents();
}

void CoordinatorTest::settle(QCoro::Task<> task) {
  // The flag is shared because the coroutine may outlive this function if the wait gives up. The
  // lambda captures nothing and takes what it needs as parameters, which stay in the coroutine's
  // frame.
  auto done = std::make_shared<bool>(false);
  [](QCoro::Task<> awaited, std::shared_ptr<bool> finished) -> QCoro::Task<> {
    co_await std::move(awaited);
    *finished = true;
  }(std::move(task), done);
  // Gives up after 2000 steps of 5 ms, ten seconds of fake time, so a stuck task fails the test
  // and does not hang it.
  for (int step = 0; !*done && step < 2000; ++step) pump(5ms);
  EXPECT_TRUE(*done) << "the task did not finish";
}

void CoordinatorTest::start() {
  std::vector<Override> overrides = fakeTimeOverrides(time);
  overrides.push_back(currentWindowControllerProvider.overrideWithValue(mainEngine->windowController()));
  overrides.push_back(displayEnumeratorProvider.overrideWithValue(std::shared_ptr<DisplayEnumerator>(displays)));
  for (Override& input : test::liveInputStateOverrides()) overrides.push_back(std::move(input));
  // The extra overrides must be filled in before start is called, and they are moved out here, so
  // they serve one call only.
  for (Override& extra : extraOverrides) overrides.push_back(std::move(extra));
  container = std::make_shared<ProviderContainer>(std::move(overrides));
  coordinator = OutputWindowCoordinator::create(container, [this] { ++notifications; });
  coordinator->init();
  pump(200ms);  // the start-up display refresh
}

void CoordinatorTest::enable(ManagedOutputRole role, const char* displayId) {
  auto& output = container->read(outputManagementProvider.controller());
  output.assignDisplay(role, QString::fromLatin1(displayId));
  output.setOutputEnabled(role, true);
}

void CoordinatorTest::goLive(const char* slideId) {
  PresentationFrame frame;
  frame.title = QStringLiteral("Verse");
  frame.body = QStringLiteral("Amazing grace");
  frame.slideId = QString::fromLatin1(slideId);
  // The slide carries the same id as the frame, so both name the same slide.
  frame.slide = shareSlide(Slide{.id = QString::fromStdString(slideId), .name = QStringLiteral("Verse"), .updatedAt = 1});
  auto& runtime = container->read(presentationRuntimeProvider.controller());
  runtime.stagePreview(frame, frame.slideId);
  runtime.goLive({});
}

}  // namespace tivro::test
