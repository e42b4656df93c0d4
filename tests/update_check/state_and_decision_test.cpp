// The pure rules: the update decision, the two state files over damaged input, the check-in
// plan and the operating system's major version.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "features/update_check/update_check_store.h"
#include "features/update_check/update_decision.h"
#include "features/usage_checkin/checkin_planner.h"
#include "features/usage_checkin/checkin_state_store.h"
#include "features/usage_checkin/checkin_system_info.h"
#include "support/task_wait.h"
#include "update_check/update_check_test_support.h"

namespace tivro {
namespace {

using test::at;

constexpr qint64 kHour = 3'600'000;

// All rows are decided at one fixed time. They count on this build being version 1.0.4: that is
// why a latest of 1.0.4 gives no prompt and a minimum of 1.0.4 counts as met.
TEST(UpdateDecision, Table) {
  const qint64 now = at("2026-06-15T12:00:00Z");
  struct Case {
    const char* name;
    UpdateCheckState state;
    // The third value is the days left, rounded up from a grace of 14 days. At 13 days 23 hours
    // one hour remains, which still counts as 1. At exactly 14 days it is 0 and the kind turns
    // from required to blocking.
    UpdatePrompt expected;
  };
  // Two edges are easy to break. A requiredSince three days in the future gives 14 days, not 17,
  // so a clock set back can't lengthen the grace. A put-off ends at snoozedUntil itself: equal to
  // now means it is over.
  const Case cases[] = {
      {"nothing known", {}, {}},
      {"switched off", {.enabled = false, .latest = "1.0.6", .minimum = "1.0.5"}, {}},
      {"newer latest, minimum met", {.latest = "1.0.6", .minimum = "1.0.4"}, {UpdatePromptKind::optional, "1.0.6", 0}},
      {"latest equals this version", {.latest = "1.0.4"}, {}},
      {"latest not a plain version", {.latest = "1.0.6-beta"}, {}},
      {"minimum first seen now", {.latest = "1.0.6", .minimum = "1.0.5", .requiredSince = now},
       {UpdatePromptKind::required, "1.0.6", 14}},
      {"minimum without latest names the minimum", {.minimum = "1.0.5"}, {UpdatePromptKind::required, "1.0.5", 14}},
      {"13 days 23 hours in", {.minimum = "1.0.5", .requiredSince = now - (13 * 24 + 23) * kHour},
       {UpdatePromptKind::required, "1.0.5", 1}},
      {"14 days in", {.minimum = "1.0.5", .requiredSince = now - 14 * 24 * kHour}, {UpdatePromptKind::blocking, "1.0.5", 0}},
      {"clock set back", {.minimum = "1.0.5", .requiredSince = now + 3 * 24 * kHour},
       {UpdatePromptKind::required, "1.0.5", 14}},
      {"optional put off", {.latest = "1.0.6", .snoozedVersion = "1.0.6", .snoozedUntil = now + kHour}, {}},
      {"put-off over", {.latest = "1.0.6", .snoozedVersion = "1.0.6", .snoozedUntil = now},
       {UpdatePromptKind::optional, "1.0.6", 0}},
      {"put off an older version", {.latest = "1.0.7", .snoozedVersion = "1.0.6", .snoozedUntil = now + kHour},
       {UpdatePromptKind::optional, "1.0.7", 0}},
      {"required put off", {.minimum = "1.0.5", .requiredSince = now, .snoozedVersion = "1.0.5", .snoozedUntil = now + kHour}, {}},
      {"blocking ignores a put-off",
       {.minimum = "1.0.5", .requiredSince = now - 20 * 24 * kHour, .snoozedVersion = "1.0.5", .snoozedUntil = now + kHour},
       {UpdatePromptKind::blocking, "1.0.5", 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(decideUpdatePrompt(now, c.state), c.expected) << c.name;
}

// Both stores take the same directory object, so they work in one folder under a temporary
// directory. put and content go round the stores to the raw bytes, which lets a test plant damage
// or check the exact text.
class StateFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp.isValid());
    dir->path = temp.filePath("data");  // created by the first write
  }
  // Makes the folder itself, since a test may call it before a store has written anything.
  // Truncate keeps the tail of a longer earlier text from surviving, and the file closes on
  // return, so a read that follows sees all of it. A failed ASSERT here leaves this helper, not
  // the calling test.
  void put(const char* name, const QByteArray& text) {
    QDir().mkpath(dir->path);
    QFile file(QDir(dir->path).filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }
  // A file that can't be opened gives empty bytes, the same as an empty file.
  QByteArray content(const char* name) {
    QFile file(QDir(dir->path).filePath(QString::fromLatin1(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QTemporaryDir temp;
  std::shared_ptr<test::FixedDataDir> dir = std::make_shared<test::FixedDataDir>();
};

TEST_F(StateFiles, DamagedFilesReadAsNoState) {
  // The texts fail at different depths: not JSON, JSON but no object, an object without "enabled",
  // and a good "enabled" beside one value of the wrong type. In that last group the whole file is
  // dropped; the readable keys are not kept.
  const QByteArray damaged[] = {
      "", "{", "{\"enabled\":true", "[true]", "null", "\"enabled\"", "{}",
      R"({"enabled":"yes"})", R"({"enabled":1})",
      R"({"enabled":true,"latest":3})", R"({"enabled":true,"minimum":["1.0.5"]})",
      R"({"enabled":true,"snoozedVersion":{}})",
      R"({"enabled":true,"requiredSince":"last tuesday"})", R"({"enabled":true,"snoozedUntil":12})",
      "\xff\xfe{}",
  };
  UpdateCheckStore update(dir);
  CheckinStateStore checkin(dir);
  // Must come before the first put, while neither the folder nor the files exist.
  EXPECT_FALSE(test::await(update.read()));  // missing
  EXPECT_FALSE(test::await(checkin.read()));
  for (const QByteArray& text : damaged) {
    put("update_check.json", text);
    EXPECT_FALSE(test::await(update.read())) << text.toStdString();
  }
  const QByteArray checkinDamaged[] = {"", "{", "[]", R"({"enabled":"yes"})", R"({"enabled":true,"lastDay":20260615})",
                                       R"({"enabled":false,"cohort":true})", R"({"enabled":true,"latest":1.1})"};
  for (const QByteArray& text : checkinDamaged) {
    put("usage_checkin.json", text);
    EXPECT_FALSE(test::await(checkin.read())) << text.toStdString();
  }
}

TEST_F(StateFiles, WrittenInKeyOrderAndReadBack) {
  UpdateCheckStore update(dir);
  // One time has milliseconds and the other none. The second is still written with ".000", so the
  // format keeps three digits.
  const UpdateCheckState state{.enabled = true, .latest = "1.0.6", .minimum = "1.0.5",
                               .requiredSince = at("2026-06-01T08:30:00.250Z"), .snoozedVersion = "1.0.6",
                               .snoozedUntil = at("2026-06-02T08:30:00Z")};
  test::await(update.write(state));  // creates the missing folder
  EXPECT_EQ(content("update_check.json"),
            R"({"enabled":true,"latest":"1.0.6","minimum":"1.0.5","requiredSince":"2026-06-01T08:30:00.250Z",)"
            R"("snoozedVersion":"1.0.6","snoozedUntil":"2026-06-02T08:30:00.000Z"})");
  EXPECT_EQ(test::await(update.read()), state);
  // Hidden files are listed too, so a temporary file left behind by the write would show up here.
  EXPECT_EQ(QDir(dir->path).entryList(QDir::Files | QDir::Hidden), QStringList{"update_check.json"});

  // Optional keys only when present; null reads as absent; a time without zone is local time.
  put("update_check.json", R"({"enabled":false,"latest":null,"requiredSince":"2026-06-01T10:00:00"})");
  const std::optional<UpdateCheckState> read = test::await(update.read());
  ASSERT_TRUE(read);
  // The expected time is built in the machine's own zone, so the check holds wherever the test
  // runs.
  EXPECT_EQ(*read, (UpdateCheckState{.enabled = false, .requiredSince = QDateTime(QDate(2026, 6, 1), QTime(10, 0)).toMSecsSinceEpoch()}));
  // A default state is enabled with all else absent, which leaves a single key in the file.
  test::await(update.write(UpdateCheckState{}));
  EXPECT_EQ(content("update_check.json"), R"({"enabled":true})");

  CheckinStateStore checkin(dir);
  const CheckinState c{.enabled = true, .lastDay = "2026-06-15", .lastWeek = "2026-W25", .lastMonth = "2026-06",
                       .cohort = "pre", .latest = "1.0.5"};
  test::await(checkin.write(c));
  EXPECT_EQ(content("usage_checkin.json"),
            R"({"enabled":true,"lastDay":"2026-06-15","lastWeek":"2026-W25","lastMonth":"2026-06","cohort":"pre","latest":"1.0.5"})");
  EXPECT_EQ(test::await(checkin.read()), c);
}

TEST_F(StateFiles, AWriteThatCannotHappenIsIgnored) {
  // The data folder's place is taken by a file: nothing can be written, nothing is thrown.
  QFile blocker(dir->path);
  // Opening for writing creates a plain file at the folder's path, so the folder can't be made.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.write("x");
  blocker.close();
  UpdateCheckStore update(dir);
  test::await(update.write(UpdateCheckState{.latest = "1.0.7"}));
  // The value just passed to write is not handed back either: read reports what is on disk.
  EXPECT_FALSE(test::await(update.read()));
  EXPECT_TRUE(QFileInfo(dir->path).isFile());
}

TEST(CheckinPlan, CohortAndFirstOfPeriodFlags) {
  const qint64 now = at("2026-06-15T09:00:00Z");  // a Monday: week 2026-W25
  // Fixes architecture, time and system version, so that a case varies by just two things: whether
  // a library existed before, and the stored state.
  auto plan = [now](bool existed, std::optional<CheckinState> stored) {
    return planCheckin("x64", existed, now, "0", stored);
  };
  // First check-in of a new installation.
  std::optional<CheckinPlan> first = plan(false, std::nullopt);
  ASSERT_TRUE(first);
  // Compared as text, so the order of the keys counts as well. With no stored state and no
  // library, all three flags are true.
  EXPECT_EQ(first->payload.dump(),
            R"({"schema":1,"app":"1.0.4","platform":"linux","os":"0","arch":"x64","cohort":"2026-06",)"
            R"("newInstall":true,"firstThisWeek":true,"firstThisMonth":true})");
  // The period texts become the marks that the next plan is compared with. The cohort of a new
  // installation is the month of its first check-in.
  EXPECT_EQ(first->nextState, (CheckinState{.lastDay = "2026-06-15", .lastWeek = "2026-W25", .lastMonth = "2026-06",
                                            .cohort = "2026-06"}));
  // A library from before: "pre", never a new install.
  EXPECT_EQ(plan(true, std::nullopt)->payload["cohort"], "pre");
  EXPECT_EQ(plan(true, std::nullopt)->payload["newInstall"], false);
  // The stored cohort holds whatever the library flag says.
  EXPECT_EQ(plan(true, CheckinState{.cohort = "2025-01"})->payload["cohort"], "2025-01");
  // Already accepted today, or switched off: nothing.
  EXPECT_FALSE(plan(false, CheckinState{.lastDay = "2026-06-15", .cohort = "pre"}));
  // No lastDay is stored here, so the switch alone stops the plan.
  EXPECT_FALSE(plan(false, CheckinState{.enabled = false}));
  // Yesterday (Sunday, the week before): first of the week, not of the month, not new.
  const std::optional<CheckinPlan> next =
      plan(false, CheckinState{.lastDay = "2026-06-14", .lastWeek = "2026-W24", .lastMonth = "2026-06",
                               .cohort = "2026-05", .latest = "1.0.5"});
  ASSERT_TRUE(next);
  // The library flag is false, as for a new installation, but the stored state rules that out.
  EXPECT_EQ(next->payload["newInstall"], false);
  EXPECT_EQ(next->payload["firstThisWeek"], true);
  EXPECT_EQ(next->payload["firstThisMonth"], false);
  // The plan carries the stored latest version over; losing it here would wipe it with the next
  // state.
  EXPECT_EQ(next->nextState.latest, "1.0.5");
  // Exactly the nine keys, nothing about the user or the library.
  std::vector<std::string> keys;
  for (const auto& item : next->payload.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"schema", "app", "platform", "os", "arch", "cohort", "newInstall",
                                            "firstThisWeek", "firstThisMonth"}));
}

TEST(CheckinPlan, OsMajor) {
  // The number after "Build" decides, with 22000 as the first that counts as 11. A number too long
  // for 64 bits still gives 11 instead of failing. The match is case-sensitive, and text without
  // such a number gives "0".
  const std::pair<const char*, const char*> cases[] = {
      {"Microsoft Windows [Version 10.0.19045] Build 19045", "10"},
      {"Windows 11 Pro Build 22631.2861", "11"},
      {"Build 22000", "11"},
      {"Build 21999", "10"},
      {"Build 99999999999999999999999", "11"},
      {"build 22631", "0"},
      {"Debian GNU/Linux 12 (bookworm) linux 6.1.0", "0"},
      {"", "0"},
  };
  for (const auto& [text, major] : cases) EXPECT_EQ(checkinOsMajor(QString::fromLatin1(text)), major) << text;
  // Expects the host's own text to hold no Windows build number, in line with the "linux" platform
  // in the payload above.
  EXPECT_EQ(checkinOsMajor(operatingSystemVersionText()), "0");
}

}  // namespace
}  // namespace tivro
