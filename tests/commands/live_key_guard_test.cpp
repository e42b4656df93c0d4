/*
 * Plays key presses and releases into the live key guard on a fake clock and checks when a command
 * runs, arms or is dropped. The fixture keeps a set of keys that are down, which the guard asks
 * through a callback, so a test can lose a key-up by changing the set alone. Commands come from
 * the default module registry, and running one only logs its id. Time moves just when a test
 * advances it, which makes the one-second limits exact.
 */
#include "features/commands/commands_providers.h"
#include "features/shell/builtin_commands.h"
#include "platform/async/fake_time.h"
#include "shared/services/focus/live_key_guard.h"

#include <QSet>
#include <gtest/gtest.h>

namespace tivro::live_key_guard_test {
namespace {

using namespace std::chrono_literals;

const LiveKey kF1{Qt::Key_F1, "f1"};
const LiveKey kF2{Qt::Key_F2, "f2"};
const LiveKey kB{Qt::Key_B, "b"};

class LiveKeyGuardTest : public ::testing::Test {
 protected:
  // The callback reads down_ when the guard calls it, not when it is made, so later changes to the
  // set are seen.
  LiveKeyGuardTest() : guard_(time_, [this](const LiveKey& key) { return down_.contains(key.code); }) {}

  // The command as the program registers it, with its key rule.
  std::optional<LiveKeyPress> press(const char* command, const LiveKey& key) {
    // The key is marked down before the guard hears of it, and release() unmarks it first, so the
    // callback agrees with the event being handled.
    down_.insert(key.code);
    const CommandDefinition* definition = commands_.find(QString::fromLatin1(command));
    EXPECT_TRUE(definition) << command;
    // An ASSERT cannot be used in a function that returns a value, so a missing command is
    // reported above and left here.
    if (!definition) return std::nullopt;
    return guard_.press(*definition, key, [this, command] { ran_ << QString::fromLatin1(command); }, key.keyId.toUpper());
  }
  LiveKeyRelease release(const LiveKey& key) {
    down_.remove(key.code);
    return guard_.release(key);
  }

  std::shared_ptr<FakeClock> time_ = std::make_shared<FakeClock>();
  CommandsService commands_{makeDefaultModuleRegistry()->commands()};
  QSet<int> down_;
  QStringList ran_;
  // Declared last: the clock and the set exist before the guard and outlive it.
  LiveKeyGuard guard_;
};

TEST_F(LiveKeyGuardTest, HoldRunsOnceWhenTheTimerFiresWithTheKeyStillDown) {
  EXPECT_EQ(press("presentation.clearAll", kF1), LiveKeyPress::started);
  EXPECT_TRUE(guard_.state().holding("presentation.clearAll"));
  EXPECT_EQ(guard_.state().keyLabel, "F1");
  EXPECT_EQ(press("presentation.clearMessages", kF2), LiveKeyPress::ignored);  // one hold at a time
  EXPECT_EQ(guard_.release(kF2), LiveKeyRelease::none);                        // another key
  // 999 ms is still too short; the one millisecond more below completes the second and runs the
  // command.
  time_->advance(999ms);
  EXPECT_TRUE(ran_.isEmpty());
  time_->advance(1ms);
  EXPECT_EQ(ran_, QStringList{"presentation.clearAll"});
  EXPECT_EQ(guard_.state(), LiveKeyGuardState{});
  // The hold has already run, so letting go neither arms the key nor runs the command again.
  EXPECT_EQ(release(kF1), LiveKeyRelease::none);
  time_->advance(5s);
  EXPECT_EQ(ran_.size(), 1);
}

TEST_F(LiveKeyGuardTest, ALostKeyUpNeverRuns) {
  press("presentation.clearAll", kF1);
  // Only the set changes; the guard is told nothing and still holds. When its timer fires after
  // one second it finds the key up and goes idle without running.
  down_.clear();  // the release went to another window
  time_->advance(1s);
  EXPECT_TRUE(ran_.isEmpty());
  EXPECT_EQ(guard_.state().phase, LiveKeyPhase::idle);
}

TEST_F(LiveKeyGuardTest, SecondPressWindowAndHoldOnlyCommands) {
  // Tapped twice within a second: runs on the second press.
  press("presentation.clearAll", kF1);
  EXPECT_EQ(release(kF1), LiveKeyRelease::armed);
  EXPECT_TRUE(guard_.state().armed("presentation.clearAll"));
  time_->advance(900ms);
  // The second press comes 900 ms after the release and runs at once, with no hold; its own
  // release then does not arm again.
  EXPECT_EQ(press("presentation.clearAll", kF1), LiveKeyPress::ran);
  EXPECT_EQ(ran_, QStringList{"presentation.clearAll"});
  EXPECT_EQ(release(kF1), LiveKeyRelease::none);

  // 1.5 s apart: arms twice, never runs.
  ran_.clear();
  press("presentation.clearAll", kF1);
  release(kF1);
  time_->advance(1500ms);
  // The armed state ends by itself once its second is over, so the press that follows counts as a
  // first one.
  EXPECT_EQ(guard_.state().phase, LiveKeyPhase::idle);
  press("presentation.clearAll", kF1);
  EXPECT_EQ(release(kF1), LiveKeyRelease::armed);
  // Armed for Clear all, F2 starts its own hold and disarms.
  EXPECT_EQ(press("presentation.clearMessages", kF2), LiveKeyPress::started);
  EXPECT_TRUE(guard_.state().holding("presentation.clearMessages"));
  EXPECT_FALSE(guard_.state().armed("presentation.clearAll"));
  release(kF2);
  time_->advance(3s);
  EXPECT_TRUE(ran_.isEmpty());

  // Black is hold only: a tap is too short, the next tap starts a new hold.
  press("presentation.toggleBlack", kB);
  EXPECT_EQ(release(kB), LiveKeyRelease::tooShort);
  EXPECT_EQ(guard_.state().phase, LiveKeyPhase::idle);
  EXPECT_EQ(press("presentation.toggleBlack", kB), LiveKeyPress::started);
  time_->advance(1s);
  EXPECT_EQ(ran_, QStringList{"presentation.toggleBlack"});

  // The check is that the optional is empty, which is different from a press that was ignored.
  EXPECT_FALSE(press("presentation.goLive", LiveKey{Qt::Key_L, "l"}));  // no rule: the caller runs it
}

TEST_F(LiveKeyGuardTest, CancelResetsFromAnyPhase) {
  press("presentation.clearAll", kF1);
  guard_.cancel();
  EXPECT_EQ(guard_.state(), LiveKeyGuardState{});
  time_->advance(2s);
  EXPECT_TRUE(ran_.isEmpty());
  press("presentation.clearAll", kF1);
  release(kF1);
  guard_.cancel();
  // With the armed state cancelled, this press has to start a new hold.
  EXPECT_EQ(press("presentation.clearAll", kF1), LiveKeyPress::started);  // not a second press any more
  // The one timer belongs to the new hold; a second would mean that a cancelled hold or armed
  // state had left its own running.
  EXPECT_EQ(time_->activeTimers(), 1);
}

TEST(LiveKeyWords, ActionNames) {
  EXPECT_EQ(liveActionName("presentation.clearAll", "Clear All Live Layers"), "clear all");
  EXPECT_EQ(liveActionName("presentation.toggleLogo", "Toggle Logo"), "toggle the logo");
  EXPECT_EQ(liveActionName("presentation.toggleBlack", "Toggle Black"), "black");
  // The optional third argument picks the direction of the toggle: true names the way back to the
  // slide, false the way to black. Without it the name is neutral.
  EXPECT_EQ(liveActionName("presentation.toggleBlack", "Toggle Black", true), "bring the slide back");
  EXPECT_EQ(liveActionName("presentation.toggleBlack", "Toggle Black", false), "go to black");
  EXPECT_EQ(liveActionName("presentation.clearMessages", "Clear Messages"), "clear messages");
}

}  // namespace
}  // namespace tivro::live_key_guard_test
