// The cloud backup card offscreen: its rows for each view state on the Data and Account pages,
// the waiting, running and handover variants, the list of media left out, the one-action-at-a-
// time guard and "Choose…" while on air. The view, restore state and air are set directly.
#include <QTest>
#include <gtest/gtest.h>

#include <ctime>

#include "features/account/models/backup_formats.h"
#include "features/backup/ui/cloud_backup_rows.h"
#include "features/backup/ui/cloud_backup_section.h"
#include "platform/async/detail/completion.h"
#include "platform/async/fake_time.h"
#include "ui/za4/za4_button.h"
#include "ui/za4_overlay_test_support.h"

using namespace tivro;
using namespace tivro::test;
namespace V = tivro::backup_view;

namespace {

// This and the next provider are set by hand. The fixture's overrides watch them, so a setState
// here also reaches a card that is already on screen.
const auto cardViewProvider = StateProvider<BackupView>([](Ref&) { return BackupView{}; }, {.name = "cardTestView"});
const auto cardAirProvider = StateProvider<bool>([](Ref&) { return false; }, {.name = "cardTestAir"});

// A restore side that counts what the card asks of it; restoreLatest waits until released.
class CountingRestorer final : public RestoreController {
 public:
  // Counts the call before it waits, so a second start would show in restores even while the first
  // still hangs on release. Until a test sets release, the operation stays unfinished and the card
  // stays busy.
  QCoro::Task<RestoreOutcome> restoreLatest() override {
    ++restores;
    co_await *release;
    co_return RestoreOutcome::done;
  }
  // Finishes without waiting. Each call adds an entry, so comparing the whole list also catches a
  // tap that made two calls.
  QCoro::Task<RestoreOutcome> resolveHandover(HandoverChoice choice) override {
    choices.push_back(choice);
    co_return RestoreOutcome::done;
  }
  int restores = 0;
  std::vector<HandoverChoice> choices;
  std::shared_ptr<tivro::detail::Completion<bool>> release = std::make_shared<tivro::detail::Completion<bool>>();
};

// 100 seconds before the fake clock's time and on the same local day, 00:13:20 against 00:15:00.
// The "today" texts depend on that.
constexpr qint64 kCardLastMs = 1'700'000'000'000;
// Made when used: a local time keeps the zone offset it was made under.
QDateTime last() { return backupLocalTime(kCardLastMs); }

// Fills only the state. Waiting, handover and the other parts stay at their defaults, for a test
// to set.
BackupView viewOf(BackupViewState state) { return BackupView{std::move(state)}; }

class CloudBackupCardTest : public ::testing::Test {
 protected:
  // The body runs after the members are built, container included, and before the test itself. A
  // local time made in a member's initialiser could therefore still have the machine's zone.
  CloudBackupCardTest() {
    qputenv("TZ", "XST-2");
    tzset();
  }
  // Called from the initialiser of container, so it may use only members declared above that one.
  // The mirror is captured through its own shared pointer, not through the fixture.
  std::vector<Override> overrides() {
    auto out = fakeTimeOverrides(time);
    out.push_back(backupViewProvider.overrideWith([](Ref& ref) { return ref.watch(cardViewProvider); }));
    out.push_back(anythingOnAirProvider.overrideWith([](Ref& ref) { return ref.watch(cardAirProvider); }));
    out.push_back(restoreControllerProvider.overrideWithValue(restorer));
    out.push_back(restoreStateProvider.overrideWith([mirror = mirror](Ref&) { return mirror; }));
    return out;
  }

  // Sets the view and the restore state separately. Neither is worked out from the other here, so
  // a test of a deferred restore has to fill the waiting fields on both sides. Leaving restore out
  // puts an empty state in the mirror.
  void show(const BackupView& view, RestoreState restore = {}) {
    container.read(cardViewProvider.controller()).setState(view);
    mirror->follow(restore);
  }
  // Makes a new card at each call, on the same spot of the window, and leaves it there. A test
  // that wants it gone before its end must delete it.
  CloudBackupSection* card(CloudBackupPlace place) {
    auto* c = new CloudBackupSection(container, place, window.window.get());
    c->setGeometry(20, 20, 680, 600);
    c->show();
    return c;
  }
  QString text(CloudBackupSection* c, const QString& key) {
    auto* row = dynamic_cast<cloud_backup::ValueRow*>(c->row(key));
    // A missing row, or one of another type, gives a text with the key in it, so the comparison
    // fails with a readable message instead of reading a null pointer.
    return row ? row->text() : QStringLiteral("<no %1>").arg(key);
  }

  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>(1'700'000'100'000);
  std::shared_ptr<CountingRestorer> restorer = std::make_shared<CountingRestorer>();
  std::shared_ptr<RestoreStateMirror> mirror = std::make_shared<RestoreStateMirror>(RestoreState{});
  // The order of declaration counts. overrides() reads the clock, the restorer and the mirror, so
  // they must come first; the window comes after, so it is destroyed while the container still
  // exists.
  ProviderContainer container{overrides()};
  OverlayWindow window;
};

// An empty dataFooter means that the Data page must show no footer. The Account page has no such
// member, because its footer must be absent in every row of the table.
struct RowsCase {
  const char* name;
  BackupView view;
  QStringList data;
  QStringList account;
  std::optional<QString> dataFooter;
};

}  // namespace

TEST_F(CloudBackupCardTest, RowsOfEachStateOnBothPlaces) {
  const QStringList signedOut{"backup-feature", "backup-foot"};
  // The figures decide the storage row: 10 of 100 shows it, while a limit of 0 leaves it out. In
  // the same way PausedLive with a time has a last-backup row and PausedOffline without one has
  // none. HandoverPaused is left to its own test, as it does have a footer on the Account page.
  const std::vector<RowsCase> cases = {
      {"signed out", viewOf(V::SignedOut{}), signedOut, signedOut, std::nullopt},
      {"session ended", viewOf(V::SessionEnded{}), {"backup-status"}, {"backup-status"}, std::nullopt},
      {"unverified", viewOf(V::Unverified{QStringLiteral("ruth@grace.example")}), {"backup-status", "backup-email"},
       {"backup-status"}, std::nullopt},
      {"restoring text done", viewOf(V::Restoring{false, true, 1, 4, QStringLiteral("Booth"), last()}),
       {"backup-status", "backup-media", "backup-from"}, {"backup-status"},
       QStringLiteral("You can run the service now. Slides show their text on black until the background arrives; the "
                      "slide on screen downloads first.")},
      {"backup off", viewOf(V::BackupOff{}), signedOut, signedOut, std::nullopt},
      {"paused live", viewOf(V::PausedLive{last()}), {"backup-status", "backup-last-backup"}, {"backup-status"},
       QStringLiteral("Resumes when nothing is on air. The show never waits for backup.")},
      {"paused offline, never backed up", viewOf(V::PausedOffline{}), {"backup-status"}, {"backup-status"},
       QStringLiteral("Resumes by itself when this computer is back online.")},
      {"first backup", viewOf(V::FirstBackup{}), {"backup-status", "backup-includes"}, {"backup-status"}, std::nullopt},
      {"backing up with storage", viewOf(V::BackingUp{3, 8, 2'000'000, 5'000'000'000}),
       {"backup-status", "backup-includes", "backup-storage"}, {"backup-status"},
       QStringLiteral("Keep working. Backup runs in the background. Text is already safe; media follows.")},
      {"over storage", viewOf(V::OverStorage{last(), 6, 5, {{9, QStringLiteral("a.mov")}}}),
       {"backup-status", "backup-storage", "backup-not-backed-up"}, {"backup-status"},
       QStringLiteral("Text is always backed up; media fills your storage, most recent first.")},
      {"up to date, no limit", viewOf(V::UpToDate{last(), 10, 0}), {"backup-status", "backup-includes", "backup-earlier-copies"},
       {"backup-status"}, std::nullopt},
      {"changes pending", viewOf(V::ChangesPending{last(), 10, 100}),
       {"backup-status", "backup-includes", "backup-storage", "backup-earlier-copies"}, {"backup-status"}, std::nullopt},
  };
  for (const RowsCase& c : cases) {
    show(c.view);
    auto* data = card(CloudBackupPlace::data);
    auto* account = card(CloudBackupPlace::account);
    EXPECT_EQ(data->rowKeys(), c.data) << c.name;
    EXPECT_EQ(account->rowKeys(), c.account) << c.name;
    EXPECT_EQ(data->footer(), c.dataFooter) << c.name;
    EXPECT_EQ(account->footer(), std::nullopt) << c.name;
    // Removed before the next case, so that no old card is left to follow the next view.
    delete data;
    delete account;
  }
}

TEST_F(CloudBackupCardTest, TextsAndButtonsOfTheStatusRows) {
  show(viewOf(V::UpToDate{last(), std::nullopt, std::nullopt}));
  auto* up = card(CloudBackupPlace::data);
  // The text ends in "today 00:13" because the card's present moment comes from the fake clock. By
  // the real clock that day would be long past.
  EXPECT_EQ(text(up, "backup-status"), QStringLiteral("Up to date · last backed up today ") + last().toString("HH:mm"));
  EXPECT_TRUE(up->button(QStringLiteral("Back up now")));
  EXPECT_TRUE(up->button(QStringLiteral("Restore an earlier copy…")));
  auto* upAccount = card(CloudBackupPlace::account);
  EXPECT_TRUE(upAccount->button(QStringLiteral("Back up now")));
  EXPECT_FALSE(upAccount->button(QStringLiteral("Restore an earlier copy…")));

  show(viewOf(V::Unverified{QStringLiteral("ruth@grace.example")}));
  auto* unverified = card(CloudBackupPlace::data);
  EXPECT_EQ(text(unverified, "backup-email"), QStringLiteral("We sent a link to ruth@grace.example"));
  EXPECT_TRUE(unverified->button(QStringLiteral("Verify now")));
  EXPECT_FALSE(card(CloudBackupPlace::account)->button(QStringLiteral("Verify now")));

  // Done and total are both 0, so the meter must give a fraction of 0 and not the result of
  // dividing by zero.
  show(viewOf(V::BackingUp{0, 0, std::nullopt, std::nullopt}));
  auto* starting = card(CloudBackupPlace::data);
  auto* meter = starting->findChild<cloud_backup::Meter*>(QStringLiteral("backup-progress-meter"));
  ASSERT_TRUE(meter);
  EXPECT_EQ(meter->fraction(), 0);
  EXPECT_FALSE(starting->row("backup-storage"));
}

TEST_F(CloudBackupCardTest, StorageAboveTheLimitFillsTheMeterInWarning) {
  // 7 MB of 5 MB would be a fraction of 1.4. The meter stops at 1.0 and reports that it is over,
  // while the text keeps the real figures.
  show(viewOf(V::UpToDate{last(), 7'000'000, 5'000'000}));
  auto* c = card(CloudBackupPlace::data);
  auto* meter = c->findChild<cloud_backup::Meter*>(QStringLiteral("backup-storage-meter"));
  ASSERT_TRUE(meter);
  EXPECT_TRUE(meter->isOver());
  EXPECT_EQ(meter->fraction(), 1.0);
  EXPECT_EQ(meter->fill()->objectName(), QStringLiteral("backup-storage-meter-fill"));
  EXPECT_EQ(meter->fill()->width(), meter->width());
  EXPECT_TRUE(c->findChild<Za4TextView*>(QStringLiteral("backup-storage-text")));
  EXPECT_EQ(c->findChild<Za4TextView*>(QStringLiteral("backup-storage-text"))->text(), QStringLiteral("7 MB of 5 MB"));
}

TEST_F(CloudBackupCardTest, HandoverOnEachPlace) {
  BackupView paused = viewOf(V::HandoverPaused{last()});
  // One day after the last backup, so a handover text that took its date from the last backup
  // would fail.
  paused.handover = BackupWhenFrom{last().addDays(1), QStringLiteral("Office")};
  show(paused);
  auto* data = card(CloudBackupPlace::data);
  EXPECT_EQ(data->rowKeys(), (QStringList{"backup-status", "backup-last-backup", "backup-handover"}));
  EXPECT_TRUE(data->button(QStringLiteral("Open Account")));
  EXPECT_EQ(text(data, "backup-handover"),
            QStringLiteral("Your library was also changed on Office on ") + backupDayMonth(last().addDays(1)) + u'.');
  auto* account = card(CloudBackupPlace::account);
  EXPECT_EQ(account->rowKeys(), (QStringList{"backup-handover-notice", "backup-handover-choice"}));
  EXPECT_EQ(account->footer(), QStringLiteral("Nothing is lost. The other version stays in your backup history for 30 days."));
  QTest::mouseClick(account->button(QStringLiteral("Use the newer library")), Qt::LeftButton);
  // Lets what the click started run to its end before the choices are read.
  drainEvents();
  EXPECT_EQ(restorer->choices, std::vector<HandoverChoice>{HandoverChoice::useNewer});

  // Running: the buttons go. Deferred: the waiting text takes their place, and no general row.
  RestoreState running;
  // The view stays HandoverPaused because it is set by hand. The running operation in the mirror
  // is what takes the buttons away.
  running.running = RestoreOperation::keepMine;
  show(paused, running);
  EXPECT_EQ(card(CloudBackupPlace::account)->rowKeys(), (QStringList{"backup-handover-notice"}));
  BackupView waiting = paused;
  waiting.waiting = RestoreWaitReason::onAir;
  RestoreState deferred;
  deferred.waitingForOffAir = RestoreOperation::useNewer;
  deferred.waitingReason = RestoreWaitReason::onAir;
  show(waiting, deferred);
  auto* waits = card(CloudBackupPlace::account);
  EXPECT_EQ(waits->rowKeys(), (QStringList{"backup-handover-notice", "backup-handover-waiting"}));
  // The Data page has no handover buttons, so the general waiting row tells it.
  EXPECT_EQ(text(card(CloudBackupPlace::data), "backup-waiting"), QStringLiteral("Applies after you go off air"));
}

TEST_F(CloudBackupCardTest, OfferAndItsDeferredRestore) {
  RestoreState offered;
  // The device name has spaces around it, and the row must show it trimmed. Name and time both
  // come from the snapshot; the outer "x" and 0 must not appear.
  offered.offer = RestoreOffer{QStringLiteral("x"), 0, BackupSnapshotSummary{QStringLiteral("s1"), kCardLastMs, {}, QStringLiteral(" Booth PC ")}};
  show(viewOf(V::BackupOff{}), offered);
  auto* c = card(CloudBackupPlace::data);
  EXPECT_EQ(c->rowKeys(), (QStringList{"backup-feature", "backup-foot", "backup-restore"}));
  EXPECT_EQ(text(c, "backup-restore"), QStringLiteral("Last backed up ") + backupDate(last(), backupLocalTime(time->nowMs())) +
                                           QStringLiteral(" from Booth PC"));

  BackupView waiting = viewOf(V::BackupOff{});
  waiting.waiting = RestoreWaitReason::unsavedChanges;
  // Keeps the offer, so the check shows that the waiting row takes the place of the restore row
  // and the foot row even while there is still something to restore.
  RestoreState deferred = offered;
  deferred.waitingForOffAir = RestoreOperation::restoreLatest;
  deferred.waitingReason = RestoreWaitReason::unsavedChanges;
  show(waiting, deferred);
  auto* w = card(CloudBackupPlace::data);
  EXPECT_EQ(w->rowKeys(), (QStringList{"backup-feature", "backup-restore-waiting"}));
  EXPECT_EQ(text(w, "backup-restore-waiting"), QStringLiteral("Restore library · applies when you finish editing"));
  EXPECT_FALSE(w->button(QStringLiteral("Turn on")));
}

TEST_F(CloudBackupCardTest, ASecondTapWhileBusyDoesNothing) {
  RestoreState offered;
  offered.offer = RestoreOffer{QStringLiteral("x"), 0, BackupSnapshotSummary{QStringLiteral("s1"), kCardLastMs}};
  show(viewOf(V::BackupOff{}), offered);
  auto* c = card(CloudBackupPlace::data);
  // Nothing is drained after this click: the click itself must mark the card busy, since the next
  // line checks it at once.
  QTest::mouseClick(c->button(QStringLiteral("Restore library")), Qt::LeftButton);
  EXPECT_TRUE(c->busy());
  EXPECT_FALSE(c->button(QStringLiteral("Restore library"))->isEnabled());
  // The guard covers the other action too: a running restore also blocks turning backup on.
  EXPECT_FALSE(c->button(QStringLiteral("Turn on"))->isEnabled());
  QTest::mouseClick(c->button(QStringLiteral("Restore library")), Qt::LeftButton);
  EXPECT_EQ(restorer->restores, 1);
  // Ends the restorer's wait. The card is checked after the drain, which lets the rest of the
  // restore run and the card free itself.
  restorer->release->setValue(true);
  drainEvents();
  EXPECT_FALSE(c->busy());
  EXPECT_TRUE(c->button(QStringLiteral("Restore library"))->isEnabled());
}

TEST_F(CloudBackupCardTest, ChooseIsOffWhileOnAirAndGoneWhileDeferred) {
  RestoreState choice;
  choice.enableChoice = CloudCopyInfo{QStringLiteral("s1"), QStringLiteral("Booth"), kCardLastMs};
  show(viewOf(V::BackupOff{}), choice);
  auto* c = card(CloudBackupPlace::data);
  EXPECT_EQ(c->rowKeys(), (QStringList{"backup-feature", "backup-enable"}));
  EXPECT_TRUE(c->button(QStringLiteral("Choose…"))->isEnabled());
  // There is no new view and no new card here: the change of air alone must reach the shown card
  // and disable the button.
  container.read(cardAirProvider.controller()).setState(true);
  EXPECT_FALSE(c->button(QStringLiteral("Choose…"))->isEnabled());

  BackupView waiting = viewOf(V::BackupOff{});
  waiting.waiting = RestoreWaitReason::onAir;
  // enableChoice stays set, so the button goes because of the deferral and not because the choice
  // has gone. Being on air, by contrast, only disabled it.
  choice.waitingForOffAir = RestoreOperation::useCloud;
  choice.waitingReason = RestoreWaitReason::onAir;
  show(waiting, choice);
  EXPECT_FALSE(c->button(QStringLiteral("Choose…")));
  EXPECT_EQ(text(c, "backup-waiting"), QStringLiteral("Applies after you go off air"));
}

TEST_F(CloudBackupCardTest, TheListOfMediaLeftOutFolds) {
  // The bytes come first in these items, unlike in the engine's list, where the name does. The
  // card lists three items and sums up the rest, so these four give three lines and "1 more".
  std::vector<BackupNotBackedUpItem> items{{4'000'000, QStringLiteral("d.mov")},
                                           {3'000'000, QStringLiteral("c.mov")},
                                           {2'000'000, QStringLiteral("b.mov")},
                                           {1'000'000, QStringLiteral("a.mov")}};
  show(viewOf(V::OverStorage{std::nullopt, 0, 0, items}));
  auto* c = card(CloudBackupPlace::data);
  EXPECT_EQ(text(c, "backup-status"), QStringLiteral("Text up to date"));
  auto* list = dynamic_cast<cloud_backup::NotBackedUpRow*>(c->row("backup-not-backed-up"));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->toggle()->accessibleName(), QStringLiteral("4 items not backed up, over your storage"));
  EXPECT_EQ(list->lines(), (QStringList{"d.mov | 4 MB", "c.mov | 3 MB", "b.mov | 2 MB", "1 more"}));
  QTest::mouseClick(list->toggle(), Qt::LeftButton);
  EXPECT_FALSE(c->notBackedUpOpen());
  // Looked up again after the tap, since the card may have replaced the row and the old pointer
  // could then dangle.
  list = dynamic_cast<cloud_backup::NotBackedUpRow*>(c->row("backup-not-backed-up"));
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->lines().isEmpty());
  // A card shown anew starts unfolded.
  EXPECT_TRUE(card(CloudBackupPlace::data)->notBackedUpOpen());
  // Files left out only because they are missing do not blame the storage.
  show(viewOf(V::OverStorage{std::nullopt, 0, 0, {{1'000, QStringLiteral("gone.png"), false}, {2'000, QStringLiteral("lost.png"), false}}}));
  list = dynamic_cast<cloud_backup::NotBackedUpRow*>(card(CloudBackupPlace::data)->row("backup-not-backed-up"));
  ASSERT_TRUE(list);
  // With the third member false in both items, the accessible name gives the count without "over
  // your storage".
  EXPECT_EQ(list->toggle()->accessibleName(), QStringLiteral("2 items not backed up"));
}
