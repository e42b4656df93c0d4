/*
 * Exercises timers, timeouts, the serial queue, the debouncer, deferred calls and worker jobs.
 * Where time matters, a FakeClock is both the timer source and the clock, so tests move time by
 * hand and compare exact milliseconds. Coroutines are started without being awaited and write
 * their results into variables of the test, which must therefore outlive them. Tests on real
 * timers, painting or worker threads wait on a condition instead and then drain the event loop, to
 * catch a callback that should not have come.
 */
#include "platform/async/debouncer.h"
#include "platform/async/deferred.h"
#include "platform/async/fake_time.h"
#include "platform/async/serial_queue.h"
#include "platform/async/timeout.h"
#include "platform/async/worker_stop.h"
#include "platform/async/worker_task.h"
#include "support/test_support.h"

#include <QPainter>
#include <QThreadPool>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <numeric>
#include <optional>
#include <stdexcept>

using namespace tivro;
using namespace std::chrono_literals;

namespace {

// How a task ended, kept so that a test can look at it before and after it settles.
struct Outcome {
  bool done = false;
  std::optional<int> value;
  QString error;
  qint64 at = -1;  // fake time when it settled
};

// Runs a task to its end and records a value or an error text. The task moves into the coroutine's
// frame, but out and clock are references and must live until it settles.
QCoro::Task<> settleInto(QCoro::Task<int> task, Outcome& out, const FakeClock& clock) {
  try {
    out.value = co_await task;
  } catch (const std::exception& e) {
    out.error = QString::fromUtf8(e.what());
  }
  // Reached after success and after a failure alike, so done means settled, not succeeded.
  out.done = true;
  out.at = clock.nowMs();
}

QCoro::Task<int> valueAfter(TimerSource& timers, std::chrono::milliseconds delay, int value) {
  co_await timers.sleep(delay);
  co_return value;
}

// The exception is thrown after the sleep, so it is held in the task and appears where the task is
// awaited.
QCoro::Task<int> failureAfter(TimerSource& timers, std::chrono::milliseconds delay) {
  co_await timers.sleep(delay);
  throw std::runtime_error("channel failed");
}

// Advances fake time in steps, letting the event loop run between them, until `done` holds.
bool runFakeTimeUntil(FakeClock& time, const std::function<bool()>& done) {
  // At most 1000 steps of 10 ms, which is 10 s of fake time: a condition that never holds fails
  // the test instead of hanging it.
  for (int step = 0; step < 1000 && !done(); ++step) {
    time.advance(10ms);
    test::drainEvents();
  }
  return done();
}

// Lets a test tell a callback that ran before a paint from one that ran after it.
class PaintCounter : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    ++paints;
    QPainter(this).fillRect(rect(), Qt::black);
  }
};

}  // namespace

TEST(FakeTime, FiresDueTimersInOrderWithTheClockAtEachDueTime) {
  FakeClock time(1000);
  std::vector<std::pair<QString, qint64>> fired;
  // The name is captured by copy because the inner lambda runs long after log has returned.
  auto log = [&](const char* name) { return [&, name] { fired.emplace_back(name, time.nowMs()); }; };
  // Declared outside the callback that fills it, since a timer is cancelled when its handle goes.
  TimerHandle kept;
  auto late = time.singleShot(30ms, log("late"));
  auto firstOf10 = time.singleShot(10ms, log("first@10"));
  auto secondOf10 = time.singleShot(10ms, [&] {
    fired.emplace_back("second@10", time.nowMs());
    auto chained = time.singleShot(0ms, log("chained"));  // dropped at once: cancelled
    kept = time.singleShot(0ms, log("kept"));
  });
  auto tick = time.periodic(15ms, log("tick"));
  auto cancelled = time.singleShot(5ms, log("cancelled"));
  cancelled.cancel();
  {
    auto dropped = time.singleShot(5ms, log("dropped"));
  }

  time.advance(44ms);
  // The clock runs from 1000 to 1044. A 0 ms timer set by a callback at 1010 still fires within
  // the same advance, at 1010. At 1030 "late" and the second tick fall due together, and "late",
  // set first, goes first. The next tick would be at 1045, just out of reach.
  EXPECT_EQ(fired, (std::vector<std::pair<QString, qint64>>{
                       {"first@10", 1010}, {"second@10", 1010}, {"kept", 1010}, {"tick", 1015}, {"late", 1030},
                       {"tick", 1030}}));
  EXPECT_EQ(time.nowMs(), 1044);
  EXPECT_FALSE(late.isActive());
  EXPECT_TRUE(tick.isActive());
  // Only the periodic timer is left; the others have fired, were cancelled or lost their handle.
  EXPECT_EQ(time.activeTimers(), 1);
}

TEST(FakeTime, ACallbackThatAdvancesTheClockNeverSendsItBack) {
  FakeClock time(1000);
  auto costly = time.singleShot(0ms, [&] { time.advance(30ms); });
  // The outer advance aims at 1000 while its callback moves the clock to 1030. Writing the outer
  // target back at the end would turn time backwards.
  time.advance(0ms);
  EXPECT_EQ(time.nowMs(), 1030);
  time.advance(5ms);
  EXPECT_EQ(time.nowMs(), 1035);
}

TEST(Timeout, FailsExactlyWhenItsLimitPassesOnFakeTime) {
  // settlesAt is the earlier of the task's end and the limit: the slow task needs 10 s against a
  // limit of 3 s, so it settles at 3000.
  struct Case {
    const char* name;
    std::chrono::milliseconds taskTakes;
    bool taskFails;
    std::chrono::milliseconds limit;
    std::optional<int> value;
    const char* error;
    qint64 settlesAt;
  };
  const Case cases[] = {
      {"slow task", 10s, false, 3s, std::nullopt, "The operation timed out.", 3000},
      {"quick task", 1s, false, 3s, 7, "", 1000},
      {"quick failure", 1s, true, 3s, std::nullopt, "channel failed", 1000},
      {"zero limit", 1s, false, 0ms, std::nullopt, "The operation timed out.", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock time(0);
    Outcome out;
    auto task = c.taskFails ? failureAfter(time, c.taskTakes) : valueAfter(time, c.taskTakes, 7);
    settleInto(withTimeout(std::move(task), c.limit, time), out, time);
    // Stops 1 ms short of the expected moment, so settling too early is caught as well as too
    // late. The zero limit is left out of that check, as it may have settled already.
    time.advance(std::chrono::milliseconds(c.settlesAt) - 1ms);
    EXPECT_FALSE(out.done && c.settlesAt > 0);
    time.advance(1ms);
    ASSERT_TRUE(out.done);
    EXPECT_EQ(out.at, c.settlesAt);
    EXPECT_EQ(out.value, c.value);
    EXPECT_EQ(out.error, c.error);
    time.advance(20s);  // the abandoned task finishes later and changes nothing
    EXPECT_EQ(out.value, c.value);
  }
}

TEST(SerialQueue, RunsOperationsInOrderAndGoesOnAfterAFailure) {
  FakeClock time(0);
  SerialQueue queue;
  std::vector<QString> log;
  auto operation = [&](QString name, std::chrono::milliseconds takes, bool fails) {
    // The coroutine reads its captures again after the sleep, so the queue has to keep this
    // function object alive until the task ends, not just until it is called.
    return [&, name, takes, fails]() -> QCoro::Task<int> {
      log.push_back(name + " start");
      co_await time.sleep(takes);
      log.push_back(name + " end");
      if (fails) throw std::runtime_error("B failed");
      // The result is the code of the name's first letter, which is why the checks compare with
      // 'A' and 'C'.
      co_return static_cast<int>(name[0].unicode());
    };
  };
  Outcome a, b, c;
  settleInto(queue.run(operation("A", 30ms, false)), a, time);
  settleInto(queue.run(operation("B", 10ms, true)), b, time);
  settleInto(queue.run(operation("C", 10ms, false)), c, time);
  // A is already running and is not counted; B and C wait.
  EXPECT_EQ(queue.waiting(), 2);

  // Time moves in small steps because each operation's sleep starts only once the one before has
  // ended: 30, then 10, then 10 ms.
  ASSERT_TRUE(runFakeTimeUntil(time, [&] { return c.done; }));
  EXPECT_EQ(log, (std::vector<QString>{"A start", "A end", "B start", "B end", "C start", "C end"}));
  EXPECT_EQ(a.value, 'A');
  EXPECT_EQ(b.error, "B failed");
  EXPECT_EQ(c.value, 'C');
  EXPECT_FALSE(queue.isBusy());
}

// Destroy the owner while work is queued, then drain the event loop.
TEST(SerialQueue, DestroyedQueueNeverStartsWaitingOperations) {
  FakeClock time(0);
  auto queue = std::make_unique<SerialQueue>();
  bool secondStarted = false;
  Outcome first, second;
  settleInto(queue->run([&]() -> QCoro::Task<int> {
    co_await time.sleep(50ms);
    co_return 1;
  }),
             first, time);
  settleInto(queue->run([&]() -> QCoro::Task<int> {
    secondStarted = true;
    co_return 2;
  }),
             second, time);

  queue.reset();
  test::drainEvents();
  // The waiting operation settles with an error while the first is still asleep, so its caller is
  // not left hanging.
  EXPECT_TRUE(second.done);
  EXPECT_EQ(second.error, "The operation was cancelled.");
  ASSERT_TRUE(runFakeTimeUntil(time, [&] { return first.done; }));
  EXPECT_EQ(first.value, 1);  // what was running finishes
  EXPECT_FALSE(secondStarted);
}

TEST(Debouncer, BurstGivesOneRunAfterTheLastCall) {
  // Shared, because the debouncers take the clock as a shared pointer and the test goes on moving
  // it.
  auto time = std::make_shared<FakeClock>(0);
  std::vector<std::pair<int, qint64>> writes;
  Debouncer save(time, 180ms);
  // Calls come at 0, 50, up to 450 ms, each less than 180 ms after the last, so each replaces the
  // one before. The loop ends at 500; the tenth call is due at 450 + 180 = 630, hence the further
  // 130 ms.
  for (int width = 1; width <= 10; ++width) {
    save.call([&, width] { writes.emplace_back(width, time->nowMs()); });
    time->advance(50ms);
  }
  EXPECT_TRUE(writes.empty());
  time->advance(130ms);
  EXPECT_EQ(writes, (std::vector<std::pair<int, qint64>>{{10, 630}}));

  save.call([&] { writes.emplace_back(11, time->nowMs()); });
  save.flush();  // e.g. on exit: now, and only once
  time->advance(1s);
  save.call([&] { writes.emplace_back(12, time->nowMs()); });
  save.cancel();
  {
    // Destroying a debouncer drops its pending call instead of running it; the second that passes
    // below would show 13 otherwise.
    Debouncer dropped(time, 10ms);
    dropped.call([&] { writes.emplace_back(13, time->nowMs()); });
  }
  time->advance(1s);
  EXPECT_EQ(writes, (std::vector<std::pair<int, qint64>>{{10, 630}, {11, 630}}));
}

TEST(Deferred, CallsOnTheNextTurnUnlessTheContextIsGone) {
  bool called = false;
  bool calledAfterDeletion = false;
  QObject context;
  deferCall(&context, [&] { called = true; });
  // The context goes before the event loop turns, so its call is already queued when it has to be
  // dropped.
  auto doomed = std::make_unique<QObject>();
  deferCall(doomed.get(), [&] { calledAfterDeletion = true; });
  doomed.reset();
  EXPECT_FALSE(called);
  test::drainEvents();
  EXPECT_TRUE(called);
  EXPECT_FALSE(calledAfterDeletion);
}

TEST(Deferred, AfterNextFrameRunsOnceTheWindowHasPainted) {
  PaintCounter window;
  window.resize(200, 100);
  window.show();
  test::drainEvents();
  // Paints from showing the window are drained before this count, so the callback must see a newer
  // one.
  const int paintsBefore = window.paints;
  int paintsSeen = -1;
  afterNextFrame(&window, [&] { paintsSeen = window.paints; });
  ASSERT_TRUE(test::waitUntil([&] { return paintsSeen >= 0; }));
  EXPECT_GT(paintsSeen, paintsBefore);

  QWidget hidden;  // nothing paints: falls back to the next turn
  bool hiddenCalled = false;
  afterNextFrame(&hidden, [&] { hiddenCalled = true; });
  test::drainEvents();
  EXPECT_TRUE(hiddenCalled);

  auto doomed = std::make_unique<QWidget>();
  bool doomedCalled = false;
  afterNextFrame(doomed.get(), [&] { doomedCalled = true; });
  doomed.reset();
  test::drainEvents();
  EXPECT_FALSE(doomedCalled);

  // Empty means not answered yet, so a wait that gives false can be told from one that never ends.
  std::optional<bool> shown;
  std::optional<bool> missing;
  auto awaitFrame = [](QWidget* w, std::optional<bool>& result) -> QCoro::Task<> { result = co_await nextFrame(w); };
  awaitFrame(&window, shown);
  // Without a widget there is no frame to wait for: the answer is false, not an endless wait.
  awaitFrame(nullptr, missing);
  ASSERT_TRUE(test::waitUntil([&] { return shown && missing; }));
  EXPECT_TRUE(*shown);
  EXPECT_FALSE(*missing);
}

TEST(QtTimers, FireAndStopWithTheirHandle) {
  auto timers = systemTimers();
  int fired = 0;
  int cancelledFired = 0;
  auto once = timers->singleShot(1ms, [&] { ++fired; });
  auto cancelled = timers->singleShot(1ms, [&] { ++cancelledFired; });
  cancelled.cancel();
  // Declared before the timer is made so that the callback can reach the handle it cancels.
  TimerHandle selfDropping;
  selfDropping = timers->periodic(1ms, [&] {
    ++fired;
    selfDropping.cancel();  // a callback may drop its own timer
  });
  // One run of the single shot and one tick; the drain that follows gives a second tick its chance
  // to appear.
  ASSERT_TRUE(test::waitUntil([&] { return fired == 2; }));
  test::drainEvents();
  EXPECT_EQ(fired, 2);
  EXPECT_EQ(cancelledFired, 0);
  EXPECT_FALSE(once.isActive());
}

namespace {

// The parameter is a copy, so the coroutine keeps the numbers alive while it waits. The same work
// is sent twice to show that one run does not use up what it holds: 6 + 6 = 12.
QCoro::Task<> sumOnWorker(std::shared_ptr<const std::vector<int>> numbers, std::optional<int>& out) {
  const auto sum = [numbers] { return std::accumulate(numbers->begin(), numbers->end(), 0); };
  const int first = co_await onWorker(sum);
  const int second = co_await onWorker(sum);
  out = first + second;
}

QCoro::Task<> failOnWorker(QString& error) {
  const auto fail = [] { throw std::runtime_error("unreadable"); };
  try {
    co_await onWorker(fail);
  } catch (const std::runtime_error& e) {
    error = QString::fromUtf8(e.what());
  }
}

}  // namespace

TEST(OnWorker, ReleasesWhatTheWorkHoldsOnceAndPassesItsExceptionThrough) {
  auto numbers = std::make_shared<const std::vector<int>>(std::vector<int>{1, 2, 3});
  std::optional<int> sum;
  sumOnWorker(numbers, sum);
  ASSERT_TRUE(test::waitUntil([&] { return sum.has_value(); }));
  EXPECT_EQ(*sum, 12);
  // The pool drops its copies of the work shortly after each run; none is released twice.
  EXPECT_TRUE(test::waitUntil([&] { return numbers.use_count() == 1; }));
  EXPECT_EQ(*numbers, (std::vector<int>{1, 2, 3}));

  QString error;
  failOnWorker(error);
  EXPECT_TRUE(test::waitUntil([&] { return !error.isEmpty(); }));
  EXPECT_EQ(error, "unreadable");
}

namespace {

// Turns a stop into the text "stopped" and a result into its digits; out stays empty until one of
// them happens. Any other exception is not caught here.
QCoro::Task<> outcomeOf(QCoro::Task<int> task, std::optional<QString>& out) {
  try {
    out = QString::number(co_await std::move(task));
  } catch (const OperationCancelled&) {
    out = QStringLiteral("stopped");
  }
}

}  // namespace

// A close while one job runs and another waits for a thread: the running one ends at its next
// step, the waiting one never starts, and a job asked for after the close runs.
TEST(OnWorker, AJobACloseOvertakesEndsAtItsNextStepOrNeverStarts) {
  QThreadPool pool;
  // With one thread, the second job cannot start while the first holds it.
  pool.setMaxThreadCount(1);
  std::atomic<bool> started = false, release = false, queuedRan = false;
  const auto steps = [&](const WorkerStop& stop) {
    started = true;
    // Blocks the worker while release is false, so the job is surely in the middle of its work
    // when the stop comes.
    release.wait(false);
    stop.throwIfStopped();
    return 1;
  };
  const auto queued = [&] {
    queuedRan = true;
    return 2;
  };
  std::optional<QString> running, waiting, later;
  outcomeOf(onWorker(&pool, steps), running);
  outcomeOf(onWorker(&pool, queued), waiting);
  // Without this wait the stop could come before the first job had begun, and the test would see
  // two jobs that never started.
  ASSERT_TRUE(test::waitUntil([&] { return started.load(); }));
  WorkerStop::stopAll();
  // Set only after stopAll: released earlier, the job could pass its check and return 1. The
  // notify is needed too, since changing the value alone does not wake the waiting thread.
  release = true;
  release.notify_all();
  ASSERT_TRUE(test::waitUntil([&] { return running && waiting; }));
  EXPECT_EQ(*running, "stopped");
  EXPECT_EQ(*waiting, "stopped");
  EXPECT_FALSE(queuedRan);
  outcomeOf(onWorker(&pool, queued), later);
  ASSERT_TRUE(test::waitUntil([&] { return later.has_value(); }));
  EXPECT_EQ(*later, "2");
}

// An import stops as the close begins; other work (a backup the close still sends) only once
// the close has flushed it.
TEST(WorkerStop, AnImportStopsAsTheCloseBeginsAndOtherWorkOnlyAtItsEnd) {
  // Both are made before the stops, because a stop reaches those that exist at that moment; one
  // made after stopImports starts out not stopped.
  const WorkerStop work;
  const WorkerStop import = WorkerStop::forImport();
  WorkerStop::stopImports();
  EXPECT_TRUE(import.stopped());
  EXPECT_FALSE(work.stopped());
  EXPECT_FALSE(WorkerStop::forImport().stopped());
  WorkerStop::stopAll();
  EXPECT_TRUE(work.stopped());
}
