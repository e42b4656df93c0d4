// The backup card's view model and its text formats: which view state each combination of the
// account, the engine, the air and the restore side gives, and the date and size texts.
#include <gtest/gtest.h>

#include <QTimeZone>
#include <ctime>

#include "features/account/models/backup_formats.h"
#include "features/backup/ui/backup_view.h"

using namespace tivro;
namespace V = tivro::backup_view;

namespace {

// Local time two hours ahead of UTC all year, so no case depends on daylight saving.
void fixZone() {
  // The POSIX form counts hours west of Greenwich, so the minus sign puts XST two hours east:
  // 07:05 UTC reads as 09:05.
  qputenv("TZ", "XST-2");
  tzset();
}

// Builds the instant from UTC fields, so the machine's zone has no part in it and the date cases
// can state the two-hour shift by hand.
qint64 utc(int y, int m, int d, int h, int min) {
  return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC).toMSecsSinceEpoch();
}

// The address goes into the session and also beside it. Passing false changes nothing but the
// verified flag, which is enough to give Unverified.
AccountState signedIn(bool verified = true) {
  AccountSession s;
  s.email = QStringLiteral("ruth@grace.example");
  s.emailVerified = verified;
  s.organizationId = QStringLiteral("grace");
  return {AccountStatus::signedIn, s, s.email};
}

// An engine with a workspace and an organization to back up to, its other fields left at their
// defaults. A plain BackupEngineState gives BackupOff instead, so the cases that need a target
// start here.
BackupEngineState targeted() {
  BackupEngineState e;
  e.workspaceId = QStringLiteral("church.grace");
  e.organizationId = QStringLiteral("grace");
  return e;
}

// In milliseconds: 22:13:20 UTC, which is 00:13:20 on the next day in the test zone.
constexpr qint64 kLast = 1'700'000'000'000;

// One row of the table: four inputs, the state name they must give, and a label printed when the
// check fails. Rows fill the members by position, so the order of the members matters.
struct ViewCase {
  const char* name;
  AccountState account;
  BackupEngineState engine;
  bool onAir;
  RestoreState restore;
  const char* state;
};

}  // namespace

// Several rows set two inputs that each call for a state, so the table fixes which one wins: the
// account over a restore, a restore over the engine, and being on air over a backup in progress.
TEST(BackupView, EachInputGivesItsState) {
  fixZone();
  BackupEngineState backingUp = targeted();
  backingUp.status = BackupEngineStatus::backingUp;
  backingUp.lastBackedUpAtEpochMs = kLast;
  // There is no last backup time here, and that alone turns BackingUp into FirstBackup.
  BackupEngineState firstPass = targeted();
  firstPass.status = BackupEngineStatus::backingUp;
  BackupEngineState idleDone = targeted();
  idleDone.lastBackedUpAtEpochMs = kLast;
  BackupEngineState dirty = idleDone;
  dirty.dirty = true;
  // Still carries the pending changes copied from dirty. Paused over the limit it must read
  // UpToDate, while the same changes on the engine that isn't paused read ChangesPending.
  BackupEngineState pausedOther = dirty;
  pausedOther.status = BackupEngineStatus::paused;
  pausedOther.pauseReason = BackupPauseReason::overLimit;
  BackupEngineState offline = targeted();
  offline.status = BackupEngineStatus::paused;
  offline.pauseReason = BackupPauseReason::offline;
  BackupEngineState liveWait = offline;
  liveWait.pauseReason = BackupPauseReason::onAir;
  BackupEngineState signedOutPause = offline;
  signedOutPause.pauseReason = BackupPauseReason::signedOut;
  BackupEngineState unverifiedPause = offline;
  unverifiedPause.pauseReason = BackupPauseReason::unverified;
  BackupEngineState handover = idleDone;
  handover.status = BackupEngineStatus::handoverNeeded;
  // Has left-out media but no last backup, which shows that the list alone is enough for
  // OverStorage.
  BackupEngineState leftOut = targeted();
  leftOut.notBackedUp = {{QStringLiteral("a.mov"), 5}};
  RestoreState restoring;
  restoring.running = RestoreOperation::restoreLatest;

  const std::vector<ViewCase> cases = {
      {"still restoring the session", {AccountStatus::restoring}, idleDone, false, {}, "SignedOut"},
      {"signed out", {AccountStatus::signedOut}, {}, false, {}, "SignedOut"},
      {"needs sign-in without session, during a restore", {AccountStatus::needsSignIn}, idleDone, false, restoring, "SessionEnded"},
      {"engine paused for sign-out", signedIn(), signedOutPause, false, {}, "SessionEnded"},
      {"unverified, during a restore", signedIn(false), idleDone, false, restoring, "Unverified"},
      {"engine paused unverified", signedIn(), unverifiedPause, false, {}, "Unverified"},
      {"restore wins over backing up", signedIn(), backingUp, true, restoring, "Restoring"},
      {"restore wins without a target", signedIn(), {}, false, restoring, "Restoring"},
      {"no target", signedIn(), {}, false, {}, "BackupOff"},
      {"handover", signedIn(), handover, false, {}, "HandoverPaused"},
      {"paused on air", signedIn(), liveWait, false, {}, "PausedLive"},
      {"backing up while on air", signedIn(), backingUp, true, {}, "PausedLive"},
      {"idle while on air is judged later", signedIn(), idleDone, true, {}, "UpToDate"},
      {"offline", signedIn(), offline, false, {}, "PausedOffline"},
      {"first pass uploading", signedIn(), firstPass, false, {}, "FirstBackup"},
      {"backing up", signedIn(), backingUp, false, {}, "BackingUp"},
      {"media left out before any backup", signedIn(), leftOut, false, {}, "OverStorage"},
      {"paused for another reason with changes", signedIn(), pausedOther, false, {}, "UpToDate"},
      {"up to date", signedIn(), idleDone, false, {}, "UpToDate"},
      {"changes pending", signedIn(), dirty, false, {}, "ChangesPending"},
  };
  for (const ViewCase& c : cases) {
    EXPECT_EQ(backupViewOf(c.account, c.engine, c.onAir, c.restore).stateName().toStdString(), c.state) << c.name;
  }
}

TEST(BackupView, CarriesItsFactsAndFigures) {
  fixZone();
  BackupEngineState engine = targeted();
  // Listed out of order: the view must sort by size, largest first, giving 900, 50, 10.
  engine.notBackedUp = {{QStringLiteral("small.png"), 10}, {QStringLiteral("big.mov"), 900}, {QStringLiteral("mid.mp3"), 50}};
  // The limit comes first and the used bytes second, so this means 4000 bytes used with a limit of
  // 0.
  engine.serverStatus = BackupStatus{0, 4000, std::nullopt};
  RestoreState restore;
  restore.updatedFrom = UpdatedFrom{QStringLiteral("church.grace"), QStringLiteral("Booth"), kLast};
  restore.waitingForOffAir = RestoreOperation::useNewer;
  restore.waitingReason = RestoreWaitReason::unsavedChanges;
  restore.lastError = RestoreError{RestoreOperation::useNewer, BackupErrorKind::storageFull, std::nullopt};
  restore.handover = CloudCopyInfo{QStringLiteral("snap-9"), QStringLiteral("Office"), kLast + 1000};

  const BackupView view = backupViewOf(signedIn(), engine, false, restore);
  const auto* over = view.as<V::OverStorage>();
  // The pointer is null when the view is in another state, so the test must stop here before
  // reading through it. The message prints the view it got.
  ASSERT_TRUE(over) << view.toString().toStdString();
  // A limit of 0 gives no figures, even with bytes used.
  EXPECT_EQ(over->usedBytes, 0);
  EXPECT_EQ(over->storageLimitBytes, 0);
  EXPECT_FALSE(over->lastBackup);
  ASSERT_EQ(over->notBackedUp.size(), 3u);
  EXPECT_EQ(over->notBackedUp[0].name, QStringLiteral("big.mov"));
  EXPECT_EQ(over->notBackedUp[2].name, QStringLiteral("small.png"));
  EXPECT_EQ(view.updatedFrom, (BackupWhenFrom{backupLocalTime(kLast), QStringLiteral("Booth")}));
  EXPECT_EQ(view.waiting, RestoreWaitReason::unsavedChanges);
  EXPECT_EQ(view.error, QStringLiteral("Your backup is full, so this couldn't finish."));
  ASSERT_TRUE(view.handover);
  EXPECT_EQ(view.handover->device, QStringLiteral("Office"));

  // A pending offer on a computer that never backed up hides the handover.
  restore.offer = RestoreOffer{QStringLiteral("Office"), kLast};
  EXPECT_FALSE(backupViewOf(signedIn(), engine, false, restore).handover);
  // The offer is still set: a last backup time on the engine is what brings the handover back.
  engine.lastBackedUpAtEpochMs = kLast;
  EXPECT_TRUE(backupViewOf(signedIn(), engine, false, restore).handover);

  // Storage figures come in pairs, from a status with a limit.
  BackupEngineState up = targeted();
  up.lastBackedUpAtEpochMs = kLast;
  // Used is above the limit, 6000 of 5000, and must reach the view uncut.
  up.serverStatus = BackupStatus{5000, 6000, std::nullopt};
  const BackupView upView = backupViewOf(signedIn(), up, false, {});
  const auto* done = upView.as<V::UpToDate>();
  ASSERT_TRUE(done);
  EXPECT_EQ(done->usedBytes, 6000);
  EXPECT_EQ(done->storageLimitBytes, 5000);
}

TEST(BackupView, RestoringSaysWhereFrom) {
  fixZone();
  RestoreState restore;
  restore.running = RestoreOperation::restoreLatest;
  // Device and time must come from the snapshot inside the offer. The outer values, "ignored" and
  // 0, would fail the comparison below if they were used instead.
  restore.offer = RestoreOffer{QStringLiteral("ignored"), 0, BackupSnapshotSummary{QStringLiteral("s1"), kLast, {}, QStringLiteral("Booth PC")}};
  restore.textDone = true;
  restore.mediaDone = 2;
  restore.mediaTotal = 5;
  const BackupView latestView = backupViewOf(signedIn(), {}, false, restore);
  const auto* latest = latestView.as<V::Restoring>();
  ASSERT_TRUE(latest);
  EXPECT_EQ(*latest, (V::Restoring{false, true, 2, 5, QStringLiteral("Booth PC"), backupLocalTime(kLast)}));

  restore.running = RestoreOperation::useNewer;
  // With the offer gone, the handover is the one source left that can name Office.
  restore.offer.reset();
  restore.handover = CloudCopyInfo{QStringLiteral("s2"), QStringLiteral("Office"), kLast + 60'000};
  const BackupView newerView = backupViewOf(signedIn(), {}, false, restore);
  const auto* newer = newerView.as<V::Restoring>();
  ASSERT_TRUE(newer);
  EXPECT_EQ(newer->fromDevice, QStringLiteral("Office"));
  EXPECT_FALSE(newer->saving);

  // These two operations count as saving, so no source device is given, though the handover still
  // holds Office.
  for (const RestoreOperation op : {RestoreOperation::keepMine, RestoreOperation::replaceCloud}) {
    restore.running = op;
    const BackupView savingView = backupViewOf(signedIn(), {}, false, restore);
    const auto* saving = savingView.as<V::Restoring>();
    ASSERT_TRUE(saving);
    EXPECT_TRUE(saving->saving);
    EXPECT_FALSE(saving->fromDevice);
  }
}

TEST(BackupView, ErrorLinesByKind) {
  // A conflict and a missing kind share one general line. The operation is the same in every row,
  // so the kind alone decides the text.
  const std::vector<std::pair<std::optional<BackupErrorKind>, const char*>> cases = {
      {BackupErrorKind::offline, "Couldn't reach your backup. Check your connection and try again."},
      {BackupErrorKind::storageFull, "Your backup is full, so this couldn't finish."},
      {BackupErrorKind::unauthorized, "Sign in again to continue."},
      {BackupErrorKind::conflict, "That didn't finish. Try again in a moment."},
      {std::nullopt, "That didn't finish. Try again in a moment."},
  };
  for (const auto& [kind, line] : cases) {
    EXPECT_EQ(restoreErrorLine({RestoreOperation::restoreLatest, kind, std::nullopt}).toStdString(), line);
  }
}

TEST(BackupFormats, Sizes) {
  // Units are decimal, and rounding can move a size up a unit: 999'500'000 rounds to 1000 MB and
  // so reads 1 GB. Gigabytes drop a zero decimal, so 1'049'999'999 gives 1 GB and 1'050'000'000
  // gives 1.1 GB. Sizes above zero but under half a megabyte read <1 MB, and a negative size reads
  // as 0 MB.
  const std::vector<std::pair<qint64, const char*>> cases = {
      {0, "0 MB"},          {1, "<1 MB"},           {499'999, "<1 MB"},        {500'000, "1 MB"},
      {999'499'999, "999 MB"}, {999'500'000, "1 GB"}, {1'049'999'999, "1 GB"}, {1'050'000'000, "1.1 GB"},
      {25'000'000'000, "25 GB"}, {-5, "0 MB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(backupSize(bytes).toStdString(), text) << bytes;
}

TEST(BackupFormats, DatesInLocalTime) {
  fixZone();
  // 07:05 UTC on Tuesday 5 March 2024 is 09:05 here.
  const QDateTime tuesday = backupLocalTime(utc(2024, 3, 5, 7, 5));
  EXPECT_EQ(two(7), QStringLiteral("07"));
  EXPECT_EQ(two(123), QStringLiteral("123"));
  EXPECT_EQ(backupDate(tuesday), QStringLiteral("Tue 5 Mar, 09:05"));
  // The second argument is the present moment, 21:40 on the same local day, so "today" replaces
  // the date. Without it, as in the check above, the full date is given.
  EXPECT_EQ(backupDate(tuesday, backupLocalTime(utc(2024, 3, 5, 19, 40))), QStringLiteral("today 09:05"));
  EXPECT_EQ(backupDayMonth(tuesday), QStringLiteral("Tue 5 Mar"));
  EXPECT_EQ(backupWeekdayTime(backupLocalTime(utc(2024, 3, 10, 19, 40))), QStringLiteral("Sun 21:40"));
  // 23:59 yesterday, seen just after midnight, is not today.
  const QDateTime lateSunday = backupLocalTime(utc(2024, 3, 10, 21, 59));
  // The two times are 21:59 and 22:01 on one UTC day, but 23:59 on Sunday and 00:01 on Monday
  // here. Comparing the days in UTC would give "today".
  EXPECT_EQ(backupDate(lateSunday, backupLocalTime(utc(2024, 3, 10, 22, 1))), QStringLiteral("Sun 10 Mar, 23:59"));
}
