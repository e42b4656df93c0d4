// The update check and usage check-in controllers on fake time, with clients the test answers.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>

#include "features/update_check/update_check_controller.h"
#include "features/usage_checkin/usage_checkin_controller.h"
#include "platform/async/detail/completion.h"
#include "platform/async/fake_time.h"
#include "support/task_wait.h"
#include "update_check/update_check_test_support.h"
#include "support/test_support.h"

namespace tivro {
namespace {

using namespace std::chrono_literals;
using test::at;


// Answers held until the test gives them.
template <class T>
struct HeldAnswers {
  // Goes up when a request is made, not when it is answered, so a test can tell that a request is
  // out before it replies.
  int calls = 0;
  // Requests still waiting, oldest first; `answer` serves them in that order.
  std::deque<std::shared_ptr<detail::Completion<std::optional<T>>>> open;
  std::vector<nlohmann::ordered_json> payloads;
  // A QCoro task starts running as soon as it is called, so the count and the queue entry are in
  // place before the caller waits. The coroutine and the queue share the gate, which keeps it
  // alive after `answer` has taken it off the queue.
  QCoro::Task<std::optional<T>> next() {
    ++calls;
    auto gate = std::make_shared<detail::Completion<std::optional<T>>>();
    open.push_back(gate);
    co_return co_await *gate;
  }
  // The gate leaves the queue before its value is set, because setting it can resume a caller that
  // asks again and adds a new gate. Draining events afterwards lets the resumed code finish, so a
  // test can check state on the next line.
  void answer(std::optional<T> value) {
    ASSERT_FALSE(open.empty());
    auto gate = open.front();
    open.pop_front();
    gate->setValue(std::move(value));
    test::drainEvents();
  }
  // What is still asked at a test's end fails, so that no request outlives its test.
  void answerTheRest() {
    while (!open.empty()) answer(std::nullopt);
  }
};

class HeldUpdateClient : public UpdateCheckClient {
 public:
  HeldUpdateClient(QUrl endpoint, std::shared_ptr<HeldAnswers<UpdateInfo>> answers)
      : UpdateCheckClient(std::move(endpoint)), answers_(std::move(answers)) {}
  QCoro::Task<std::optional<UpdateInfo>> fetch() override { return answers_->next(); }

 private:
  // Shared with the fixture, so the test can still answer a request after the container that made
  // it is gone.
  std::shared_ptr<HeldAnswers<UpdateInfo>> answers_;
};

class HeldCheckinClient : public CheckinClient {
 public:
  HeldCheckinClient(QUrl endpoint, std::shared_ptr<HeldAnswers<CheckinResponse>> answers)
      : CheckinClient(std::move(endpoint)), answers_(std::move(answers)) {}
  QCoro::Task<std::optional<CheckinResponse>> send(nlohmann::ordered_json payload) override {
    // Recorded before the call is counted, so once `calls` is 1 the payload of that request is
    // `payloads[0]`.
    answers_->payloads.push_back(payload);
    return answers_->next();
  }

 private:
  std::shared_ptr<HeldAnswers<CheckinResponse>> answers_;
};

// Owns what must outlive a container: the temporary directory, the fake clock and the held
// answers. A test can therefore build several containers in turn over the same stored state, or
// drop one while its requests are still out.
class Controllers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp.isValid());
    dir->path = temp.path();
  }
  // Containers are locals of the test body, so they are already destroyed here and the last
  // answers reach no live controller.
  void TearDown() override {
    updates->answerTheRest();
    checkins->answerTheRest();
  }
  // Wires both controllers to the fixture's clock, directory and held answers. Without an endpoint
  // both providers hold nullopt. `libraryExisted` decides how a first check-in start is recorded:
  // false gives the month as cohort, such as "2026-06", and true gives "pre".
  std::unique_ptr<ProviderContainer> makeContainer(bool withEndpoint = true, bool libraryExisted = false) {
    std::vector<Override> overrides = fakeTimeOverrides(time);
    const std::optional<QUrl> endpoint =
        withEndpoint ? std::optional(QUrl("https://service.test/checkin")) : std::nullopt;
    overrides.push_back(updateCheckEndpointProvider.overrideWithValue(endpoint));
    overrides.push_back(usageCheckinEndpointProvider.overrideWithValue(endpoint));
    overrides.push_back(updateCheckStoreProvider.overrideWithValue(std::make_shared<UpdateCheckStore>(dir)));
    overrides.push_back(usageCheckinStoreProvider.overrideWithValue(std::make_shared<CheckinStateStore>(dir)));
    overrides.push_back(updateCheckClientFactoryProvider.overrideWithValue(UpdateCheckClientFactory(
        [a = updates](const QUrl& e) { return std::make_shared<HeldUpdateClient>(e, a); })));
    overrides.push_back(usageCheckinClientFactoryProvider.overrideWithValue(CheckinClientFactory(
        [a = checkins](const QUrl& e) { return std::make_shared<HeldCheckinClient>(e, a); })));
    overrides.push_back(usageCheckinLibraryExistedProvider.overrideWithValue(libraryExisted));
    return std::make_unique<ProviderContainer>(std::move(overrides));
  }
  UpdateCheckController& update(ProviderContainer& c) { return c.read(updateCheckControllerProvider.controller()); }
  UsageCheckinController& checkin(ProviderContainer& c) { return c.read(usageCheckinControllerProvider.controller()); }
  // Moving the clock can set off timers whose work continues through the event loop, so events are
  // drained before the caller checks anything.
  void advance(std::chrono::milliseconds by) {
    time->advance(by);
    test::drainEvents();
  }
  // Reads through a new store on the same directory, so the tests compare what was written and not
  // what a controller holds in memory.
  std::optional<UpdateCheckState> storedUpdate() { return test::await(UpdateCheckStore(dir).read()); }
  std::optional<CheckinState> storedCheckin() { return test::await(CheckinStateStore(dir).read()); }
  void storeUpdate(UpdateCheckState s) { test::await(UpdateCheckStore(dir).write(s)); }

  QTemporaryDir temp;
  std::shared_ptr<test::FixedDataDir> dir = std::make_shared<test::FixedDataDir>();
  // Two hours before midnight UTC, so that hourly check-in ticks at 22:00:30, 23:00:30 and
  // 00:00:30 cross into the next day.
  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>(at("2026-06-15T22:00:00Z"));
  std::shared_ptr<HeldAnswers<UpdateInfo>> updates = std::make_shared<HeldAnswers<UpdateInfo>>();
  std::shared_ptr<HeldAnswers<CheckinResponse>> checkins = std::make_shared<HeldAnswers<CheckinResponse>>();
};

TEST_F(Controllers, UpdateCheckRunsAfterTenSecondsThenEverySixHours) {
  auto c = makeContainer();
  test::await(update(*c).start());
  test::await(update(*c).start());  // only the first start counts
  EXPECT_TRUE(c->read(updateCheckControllerProvider).available);
  advance(9999ms);
  EXPECT_EQ(updates->calls, 0);
  advance(1ms);
  EXPECT_EQ(updates->calls, 1);
  updates->answer(UpdateInfo{.latest = "1.0.6", .minimum = "1.0.4"});
  const UpdateCheckView view = c->read(updateCheckControllerProvider);
  EXPECT_EQ(view.prompt, (UpdatePrompt{UpdatePromptKind::optional, "1.0.6", 0}));
  EXPECT_EQ(view.latest, "1.0.6");
  EXPECT_EQ(storedUpdate(), (UpdateCheckState{.latest = "1.0.6", .minimum = "1.0.4"}));

  // The six hours count from the first check at ten seconds, not from the start. Stopping 1 ms
  // short shows that the second check does not come early.
  advance(6h - 1ms);
  EXPECT_EQ(updates->calls, 1);
  advance(1ms);
  EXPECT_EQ(updates->calls, 2);
  // A tick while that request is still out is dropped, not queued.
  advance(6h);
  EXPECT_EQ(updates->calls, 2);
  EXPECT_TRUE(update(*c).isChecking());
  updates->answer(std::nullopt);  // a failed check keeps what was stored
  EXPECT_FALSE(update(*c).isChecking());
  EXPECT_EQ(storedUpdate()->latest, "1.0.6");
  advance(6h);
  // Two calls plus this tick make three. Had the tick dropped during the open request been queued,
  // there would be four.
  EXPECT_EQ(updates->calls, 3);
}

TEST_F(Controllers, GraceCountsFromTheFirstSightOfEachMinimum) {
  auto c = makeContainer();
  test::await(update(*c).start());
  // Taken before the clock moves: the first check runs 10,000 ms after the start, and its time is
  // what `requiredSince` must hold.
  const qint64 first = time->nowMs() + 10'000;
  advance(10s);
  updates->answer(UpdateInfo{.latest = "1.0.6", .minimum = "1.0.5"});
  EXPECT_EQ(storedUpdate()->requiredSince, first);
  EXPECT_EQ(c->read(updateCheckControllerProvider).prompt, (UpdatePrompt{UpdatePromptKind::required, "1.0.6", 14}));
  advance(6h);
  updates->answer(UpdateInfo{.latest = "1.0.6", .minimum = "1.0.5"});
  // Six hours on, the same minimum arrives again and the stored time must not move, or each check
  // would extend the grace.
  EXPECT_EQ(storedUpdate()->requiredSince, first);
  // A different minimum starts the grace again.
  advance(6h);
  const qint64 second = time->nowMs();
  updates->answer(UpdateInfo{.latest = "1.0.7", .minimum = "1.0.6"});
  EXPECT_EQ(storedUpdate()->requiredSince, second);
  // A minimum this version meets ends it.
  advance(6h);
  updates->answer(UpdateInfo{.latest = "1.0.7", .minimum = "1.0.4"});
  EXPECT_EQ(storedUpdate()->requiredSince, std::nullopt);
  EXPECT_EQ(c->read(updateCheckControllerProvider).prompt.kind, UpdatePromptKind::optional);
}

TEST_F(Controllers, UpdateCheckWithoutEndpointOrSwitchedOffAsksNothing) {
  // Seeds a known newer version, so the empty views below show that it is withheld and not merely
  // absent.
  storeUpdate({.latest = "1.0.6"});
  {
    auto c = makeContainer(false);
    test::await(update(*c).start());
    EXPECT_EQ(time->activeTimers(), 0);
    const UpdateCheckView view = c->read(updateCheckControllerProvider);
    EXPECT_FALSE(view.available);
    EXPECT_EQ(view.prompt.kind, UpdatePromptKind::none);
    EXPECT_FALSE(view.latest);
    advance(24h);
    EXPECT_EQ(updates->calls, 0);
  }
  {
    auto c = makeContainer();
    test::await(update(*c).start());
    // Switched off before the ten-second delay has passed, so even the first check must not run.
    test::await(update(*c).setEnabled(false));
    advance(24h);
    EXPECT_EQ(updates->calls, 0);
    const UpdateCheckView view = c->read(updateCheckControllerProvider);
    EXPECT_FALSE(view.enabled);
    EXPECT_EQ(view.prompt.kind, UpdatePromptKind::none);
    EXPECT_FALSE(view.latest);
  }
  // The switch stays off at the next start.
  auto c = makeContainer();
  test::await(update(*c).start());
  EXPECT_FALSE(c->read(updateCheckControllerProvider).enabled);
  // Switching off hides the version from the view but keeps it in the file.
  EXPECT_EQ(storedUpdate(), (UpdateCheckState{.enabled = false, .latest = "1.0.6"}));
}

TEST_F(Controllers, SwitchTurnedOffDuringACheckStoresNothing) {
  auto c = makeContainer();
  test::await(update(*c).start());
  // Puts the first request in flight, so the switch is turned off between question and answer. The
  // late "1.0.9" must then leave no trace in the file.
  advance(10s);
  test::await(update(*c).setEnabled(false));
  updates->answer(UpdateInfo{.latest = "1.0.9"});
  EXPECT_EQ(storedUpdate(), (UpdateCheckState{.enabled = false}));
}

TEST_F(Controllers, SnoozeLengthsByKind) {
  auto c = makeContainer();
  test::await(update(*c).start());
  // The clock stands still for the whole test, so both snoozes count from this moment: three days
  // for an optional prompt, one for a required one.
  const qint64 now = time->nowMs();
  test::await(update(*c).snooze({UpdatePromptKind::optional, "1.0.6", 0}));
  EXPECT_EQ(storedUpdate()->snoozedUntil, now + 3 * kDayMs);
  test::await(update(*c).snooze({UpdatePromptKind::required, "1.0.5", 9}));
  EXPECT_EQ(storedUpdate()->snoozedVersion, "1.0.5");
  EXPECT_EQ(storedUpdate()->snoozedUntil, now + kDayMs);
  // Neither a blocking prompt nor one without a version can be snoozed, so the entry for "1.0.5"
  // stays.
  test::await(update(*c).snooze({UpdatePromptKind::blocking, "1.0.7", 0}));
  test::await(update(*c).snooze({UpdatePromptKind::optional, std::nullopt, 0}));
  EXPECT_EQ(storedUpdate()->snoozedVersion, "1.0.5");
}

TEST_F(Controllers, NothingIsPublishedOrStoredAfterDispose) {
  auto c = makeContainer();
  test::await(update(*c).start());
  test::await(checkin(*c).start());
  // Thirty seconds covers both first delays, ten for the update check and thirty for the check-in,
  // so each controller has one request out.
  advance(30s);
  ASSERT_EQ(updates->calls, 1);
  ASSERT_EQ(checkins->calls, 1);
  // Starting the check-in has already written its cohort, so the file is compared with this copy,
  // while the update file must not exist at all.
  const std::optional<CheckinState> checkinBefore = storedCheckin();
  int published = 0;
  ProviderSubscription a = c->listen(updateCheckControllerProvider, [&](const UpdateCheckView&) { ++published; });
  ProviderSubscription b = c->listen(usageCheckinControllerProvider, [&](const UsageCheckinView&) { ++published; });
  // Destroys the controllers with both requests open; the answers that follow must neither reach
  // the listeners nor change a file.
  c.reset();
  updates->answer(UpdateInfo{.latest = "1.0.6"});
  checkins->answer(CheckinResponse{.latest = "1.0.6"});
  test::drainEvents();
  EXPECT_EQ(published, 0);
  EXPECT_FALSE(storedUpdate());
  EXPECT_EQ(storedCheckin(), checkinBefore);
  EXPECT_EQ(time->activeTimers(), 0);
}

TEST_F(Controllers, CheckinOncePerUtcDayFromThirtySecondsHourly) {
  auto c = makeContainer(true, false);
  test::await(checkin(*c).start());
  // The first start writes the cohort at once.
  EXPECT_EQ(storedCheckin(), (CheckinState{.cohort = "2026-06"}));
  advance(29s);
  EXPECT_EQ(checkins->calls, 0);
  advance(1s);  // 22:00:30 UTC
  ASSERT_EQ(checkins->calls, 1);
  EXPECT_EQ(checkins->payloads[0]["newInstall"], true);
  // An answer without a version still counts as accepted, so the day is closed.
  checkins->answer(CheckinResponse{});
  EXPECT_EQ(storedCheckin()->lastDay, "2026-06-15");
  advance(1h);  // 23:00:30, the same day: nothing to send
  EXPECT_EQ(checkins->calls, 1);
  advance(1h);  // 00:00:30 the next day
  ASSERT_EQ(checkins->calls, 2);
  EXPECT_EQ(checkins->payloads[1]["newInstall"], false);
  // 2026-06-15 is a Monday, so the 16th falls in the same ISO week, W25, and is not the first
  // check-in of the week.
  EXPECT_EQ(checkins->payloads[1]["firstThisWeek"], false);
  // Not accepted: the day stays open and the next hour tries again; a tick meanwhile is dropped.
  checkins->answer(std::nullopt);
  EXPECT_EQ(storedCheckin()->lastDay, "2026-06-15");
  advance(1h);
  ASSERT_EQ(checkins->calls, 3);
  advance(1h);
  EXPECT_EQ(checkins->calls, 3);
  EXPECT_TRUE(checkin(*c).isRunning());
  checkins->answer(CheckinResponse{.latest = "1.0.8"});
  // The retry went out at 01:00:30 on the 16th and was accepted after the 02:00:30 tick, so the
  // 16th becomes the last day.
  EXPECT_EQ(storedCheckin(), (CheckinState{.lastDay = "2026-06-16", .lastWeek = "2026-W25", .lastMonth = "2026-06",
                                           .cohort = "2026-06", .latest = "1.0.8"}));
  EXPECT_EQ(c->read(usageCheckinControllerProvider).latest, "1.0.8");
}

TEST_F(Controllers, CheckinSwitchedOffMidRequestOrWithoutEndpoint) {
  {
    auto c = makeContainer(false, true);
    test::await(checkin(*c).start());
    EXPECT_FALSE(storedCheckin());  // no endpoint: no file, no timer
    EXPECT_EQ(time->activeTimers(), 0);
  }
  // The run without an endpoint left no file, so this is still a first start and writes the cohort
  // "pre" for a library that already existed.
  auto c = makeContainer(true, true);
  test::await(checkin(*c).start());
  EXPECT_EQ(storedCheckin(), (CheckinState{.cohort = "pre"}));
  advance(30s);
  ASSERT_EQ(checkins->calls, 1);
  EXPECT_EQ(checkins->payloads[0]["cohort"], "pre");
  EXPECT_EQ(checkins->payloads[0]["newInstall"], false);
  test::await(checkin(*c).setEnabled(false));
  checkins->answer(CheckinResponse{.latest = "1.0.8"});
  // The answer came after the switch, so neither its version nor the day, week or month is
  // recorded.
  EXPECT_EQ(storedCheckin(), (CheckinState{.enabled = false, .cohort = "pre"}));
  EXPECT_FALSE(c->read(usageCheckinControllerProvider).enabled);
  advance(24h);
  EXPECT_EQ(checkins->calls, 1);
}

}  // namespace
}  // namespace tivro
