// The show's countdown on fake time: formats, pause and resume, counting past zero and a wall
// clock set back.
#include "features/production_tools/state/production_runtime_controller.h"
#include "platform/async/fake_time.h"

#include <gtest/gtest.h>

using namespace tivro;
using namespace std::chrono_literals;

namespace {

// One fake clock stands behind the whole controller, so a test moves time only through `advance`
// and never waits for real.
class Countdown : public ::testing::Test {
 protected:
  const CountdownTimerState& timer() { return runtime.state().timer; }
  QString shown() { return formatCountdown(timer().remainingMs); }

  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>();
  // It must stay below `time`: members are initialised in the order of their declaration, and this
  // one is built from it.
  ProductionRuntimeController runtime{time, time};
};

}  // namespace

// Seconds are rounded up, so 299999 ms still reads 05:00 and 1 ms reads 00:01. Past zero the same
// rule counts only full seconds: -1 ms is +00:00. 90000000 ms is 25 hours and is shown as 24,
// which is 1440 minutes.
TEST(CountdownFormat, RoundsTowardsWhatIsLeftAndCapsADay) {
  const struct {
    qint64 ms;
    bool hours;
    const char* text;
  } cases[] = {
      {300000, false, "05:00"}, {299999, false, "05:00"}, {1, false, "00:01"},          {0, false, "00:00"},
      {-1, false, "+00:00"},    {-61000, false, "+01:01"}, {3600000, false, "60:00"},    {3600000, true, "1:00:00"},
      {90000000, false, "1440:00"}, {90000000, true, "24:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatCountdown(c.ms, c.hours), QString::fromLatin1(c.text)) << c.ms;
}

TEST_F(Countdown, RunsDownAndStopsAtZero) {
  runtime.setTimerDurationMinutes(1);
  runtime.startTimer();
  time->advance(59s);
  EXPECT_EQ(shown(), "00:01");
  time->advance(1s);
  EXPECT_EQ(shown(), "00:00");
  EXPECT_FALSE(timer().isRunning);
  EXPECT_EQ(timer().endAtMs, std::nullopt);
  runtime.startTimer();  // nothing left to run
  EXPECT_FALSE(timer().isRunning);
  runtime.resetTimer();
  EXPECT_EQ(shown(), "01:00");

  // Durations are kept between 1 and 180 minutes: 0 becomes 60000 ms and 500 becomes 180 minutes.
  runtime.setTimerDurationMinutes(0);
  EXPECT_EQ(timer().initialDurationMs, 60000);
  runtime.startTimer();
  // Setting a duration while the timer runs also stops it and refills what is left.
  runtime.setTimerDurationMinutes(500);
  EXPECT_EQ(timer().remainingMs, 180 * 60000);
  EXPECT_FALSE(timer().isRunning);
}

TEST_F(Countdown, PauseKeepsWhatIsLeft) {
  runtime.setTimerDurationMinutes(1);
  runtime.startTimer();
  // 60000 - 57600 leaves 2400 ms, shown as 3 seconds by rounding up. The pause keeps the exact
  // rest, not the rounded one, so two more seconds later leave 400.
  time->advance(57600ms);
  runtime.pauseTimer();
  EXPECT_EQ(timer().remainingMs, 2400);
  EXPECT_EQ(shown(), "00:03");
  time->advance(10s);
  EXPECT_EQ(timer().remainingMs, 2400);
  runtime.startTimer();
  time->advance(2s);
  runtime.pauseTimer();
  EXPECT_EQ(timer().remainingMs, 400);
}

TEST_F(Countdown, CountsPastZeroUntilSwitchedOff) {
  runtime.setTimerDurationMinutes(1);
  runtime.setCountUpPastZero(true);
  runtime.startTimer();
  time->advance(70s);
  EXPECT_TRUE(timer().isRunning);
  EXPECT_EQ(shown(), "+00:10");
  // Switching off lifts the shown time from ten seconds past zero to zero at once; the timer is
  // seen to have stopped after time moves on.
  runtime.setCountUpPastZero(false);
  EXPECT_EQ(shown(), "00:00");
  time->advance(1s);
  EXPECT_FALSE(timer().isRunning);

  // From zero it starts only while counting up.
  runtime.startTimer();
  EXPECT_FALSE(timer().isRunning);
  runtime.setCountUpPastZero(true);
  runtime.startTimer();
  time->advance(2s);
  EXPECT_EQ(timer().remainingMs, -2000);
}

TEST(CountdownAdvance, StaysWithinTheFullDurationAndADayPastZero) {
  const CountdownTimerState running{.initialDurationMs = 60000, .remainingMs = 60000, .endAtMs = 1000000,
                                    .isRunning = true};
  // The wall clock set back an hour: never more than the full minute.
  EXPECT_EQ(advanceCountdown(running, 1000000 - 3600000).remainingMs, 60000);
  const CountdownTimerState up = running.copyWith({.countUpPastZero = true});
  // Two days past the end stops at the floor, and the timer goes on running there.
  EXPECT_EQ(advanceCountdown(up, 1000000 + 2 * 86400000LL).remainingMs, kCountdownPastZeroFloorMs);
  EXPECT_TRUE(advanceCountdown(up, 1000000 + 2 * 86400000LL).isRunning);
  // Without counting up, 5 ms past the end gives exactly 0, not -5, and clears the end time
  // together with the running flag.
  const CountdownTimerState ended = advanceCountdown(running, 1000000 + 5);
  EXPECT_EQ(ended, running.copyWith({.remainingMs = 0, .isRunning = false, .clearEndAtMs = true}));
  // When a copy is given both a value and its clear flag, the flag wins.
  EXPECT_EQ(running.copyWith({.endAtMs = 5, .clearEndAtMs = true}).endAtMs, std::nullopt);
  // A stopped timer is left alone.
  const CountdownTimerState stopped = running.copyWith({.isRunning = false, .clearEndAtMs = true});
  EXPECT_EQ(advanceCountdown(stopped, 0), stopped);
}
