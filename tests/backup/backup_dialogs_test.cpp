// The earlier-copies and enable-choice dialogs: the 24-hour split and labels, the current copy,
// loading failures, the confirmation step and its keys, and the choice of library to keep.
#include <QTest>
#include <gtest/gtest.h>

#include <ctime>

#include "features/account/models/backup_formats.h"
#include "features/backup/state/restore_state_provider.h"
#include "features/backup/ui/backup_dialogs.h"
#include "platform/async/fake_time.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_choice_card.h"
#include "ui/za4_overlay_test_support.h"

using namespace tivro;
using namespace tivro::test;

namespace {

// Milliseconds since the epoch, at 16:00 UTC and so 18:00 in the zone the fixture sets. Being
// hours away from midnight, copies a minute apart stay on the same local day.
constexpr qint64 kNow = 1'710'000'000'000;
constexpr qint64 kMinute = 60'000;
constexpr qint64 kHour = 60 * kMinute;

// The computer's id is the same for all copies and the sizes and counts keep their defaults, so
// tests tell copies apart by id, time and device name.
BackupSnapshotSummary copyAt(const char* id, qint64 at, const char* device = "Booth PC") {
  return {QString::fromLatin1(id), at, QStringLiteral("dev"), QString::fromLatin1(device)};
}

// A restore side whose history is set by the test; a copy asked for is recorded.
class HistoryRestorer final : public RestoreController {
 public:
  explicit HistoryRestorer(std::shared_ptr<RestoreStateMirror> mirror) : mirror_(std::move(mirror)) {}
  // Puts the list in the mirrored state before returning it, so a dialog following the state and
  // one awaiting the result see the same copies. A failure is thrown inside the coroutine and
  // reaches whoever awaits the task; the mirror is then left unchanged.
  QCoro::Task<std::vector<BackupSnapshotSummary>> loadEarlierCopies() override {
    if (failWith) throw EarlierCopiesUnavailable(*failWith);
    RestoreState s = mirror_->state();
    s.earlierCopies = copies;
    mirror_->follow(s);
    std::vector<BackupSnapshotSummary> listed = copies;  // co_return of a member would move from it
    co_return listed;
  }
  // Just notes the id and reports success, so a test can check which copy was asked for and how
  // many times.
  QCoro::Task<RestoreOutcome> restoreEarlierCopy(QString snapshotId) override {
    restored.push_back(snapshotId);
    co_return RestoreOutcome::done;
  }
  std::vector<BackupSnapshotSummary> copies;
  // Two levels: the outer one empty means loading succeeds, while the outer one set with the inner
  // one empty means a failure of unknown kind.
  std::optional<std::optional<BackupErrorKind>> failWith;
  std::vector<QString> restored;

 private:
  std::shared_ptr<RestoreStateMirror> mirror_;
};

class BackupDialogsTest : public ::testing::Test {
 protected:
  BackupDialogsTest() {
    // Labels depend on the local day, so the zone is fixed instead of taken from the machine.
    // POSIX signs run the other way: XST-2 is two hours ahead of UTC. The tzset call makes the C
    // library read the changed variable.
    qputenv("TZ", "XST-2");
    tzset();
  }
  std::vector<Override> overrides() {
    auto out = fakeTimeOverrides(time);
    out.push_back(restoreControllerProvider.overrideWithValue(restorer));
    // The lambda captures its own share of the mirror, so the provider gives out the same object
    // that the restorer updates.
    out.push_back(restoreStateProvider.overrideWith([mirror = mirror](Ref&) { return mirror; }));
    return out;
  }
  // Returns null, after a failed expectation, when the top overlay is not this dialog, so callers
  // assert on the result. EXPECT is used because ASSERT would need a function returning void.
  EarlierCopiesDialog* openCopies() {
    outcome = capture(showEarlierCopies(window.window.get(), container));
    window.settle();
    auto* dialog = dynamic_cast<EarlierCopiesDialog*>(window.top() ? window.top()->page() : nullptr);
    EXPECT_TRUE(dialog);
    return dialog;
  }

  // Declaration order matters: the restorer takes the mirror, and the container's initializer
  // calls overrides(), which reads the clock, the mirror and the restorer. Members are destroyed
  // in reverse, so the window and its dialogs go before the container they were opened with.
  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>(kNow);
  std::shared_ptr<RestoreStateMirror> mirror = std::make_shared<RestoreStateMirror>(RestoreState{});
  std::shared_ptr<HistoryRestorer> restorer = std::make_shared<HistoryRestorer>(mirror);
  ProviderContainer container{overrides()};
  OverlayWindow window;
  std::shared_ptr<Outcome<bool>> outcome;
};

}  // namespace

TEST_F(BackupDialogsTest, CopiesSplitAtADayAndLabelTheirTime) {
  // The two edge copies lie a minute either side of the limit: 23 h 59 min old is recent, 24 h 1
  // min old is daily. The input is out of order on purpose, as both groups must come out newest
  // first.
  const qint64 day = 24 * kHour;
  // Two daily copies of one day from one computer, a day alone, a blank device name.
  const std::vector<BackupSnapshotSummary> copies = {
      copyAt("older-1", kNow - 3 * day, "Office"),       copyAt("older-2", kNow - 3 * day + kMinute, "Office"),
      copyAt("edge-daily", kNow - day - kMinute),        copyAt("edge-recent", kNow - day + kMinute),
      copyAt("blank", kNow - 5 * day, "  "),             copyAt("newest", kNow - kMinute),
  };
  BackupEngineState engine;
  engine.lastSyncedSnapshotId = QStringLiteral("newest");
  engine.cloudHeadSnapshotId = QStringLiteral("edge-recent");
  const EarlierCopyGroups groups = earlierCopyGroups(copies, engine, kNow);

  QStringList recent, daily;
  for (const auto& l : groups.recent) recent << l.snapshotId;
  for (const auto& l : groups.daily) daily << l.snapshotId;
  EXPECT_EQ(recent, (QStringList{"newest", "edge-recent"}));
  EXPECT_EQ(daily, (QStringList{"edge-daily", "older-2", "older-1", "blank"}));

  const auto label = [](const BackupSnapshotSummary& c, bool withTime) { return copyLabel(c, withTime); };
  EXPECT_EQ(groups.recent[0].label, label(copies[5], true));
  EXPECT_TRUE(groups.recent[0].label.endsWith(QStringLiteral(" · from Booth PC")));
  // Only daily rows count as sharing a day: edge-daily at 17:59 and edge-recent at 18:01 fall on
  // the same local date, but the latter is in the other group, so no time is shown.
  EXPECT_EQ(groups.daily[0].label, label(copies[2], false));  // alone on its day
  EXPECT_EQ(groups.daily[1].label, label(copies[1], true));   // two of one day keep their time
  EXPECT_EQ(groups.daily[2].label, label(copies[0], true));
  EXPECT_EQ(groups.daily[3].label, backupDayMonth(backupLocalTime(kNow - 5 * day)));  // no " · from "

  // The last synced copy is preferred over the cloud head, so edge-recent is not marked although
  // it is the head.
  EXPECT_TRUE(groups.recent[0].current);
  EXPECT_FALSE(groups.recent[1].current);
  engine.lastSyncedSnapshotId.reset();
  EXPECT_TRUE(earlierCopyGroups(copies, engine, kNow).recent[1].current);  // the head, without a synced copy
  // Once the library has changes of its own, no recent copy is current, even though the head is
  // still listed.
  engine.dirty = true;
  for (const auto& l : earlierCopyGroups(copies, engine, kNow).recent) EXPECT_FALSE(l.current);
}

TEST_F(BackupDialogsTest, PickConfirmAndRestoreACopy) {
  restorer->copies = {copyAt("newer", kNow - kHour), copyAt("wanted", kNow - 2 * kHour)};
  EarlierCopiesDialog* dialog = openCopies();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->objectName(), QStringLiteral("backup-earlier-copies-dialog"));
  EXPECT_EQ(dialog->load(), EarlierCopiesDialog::Load::loaded);
  ASSERT_EQ(dialog->rows().size(), 2);
  // Nothing is selected on opening, so there is no copy to restore yet.
  EXPECT_FALSE(dialog->primaryButton()->isEnabled());

  dialog->select(QStringLiteral("wanted"));
  EXPECT_TRUE(dialog->primaryButton()->isEnabled());
  // The first press only moves the same dialog to its confirmation step, which is why the object
  // name changes while the pointer stays valid. No copy is asked for until that step is answered.
  QTest::mouseClick(dialog->primaryButton(), Qt::LeftButton);
  ASSERT_TRUE(dialog->confirming());
  EXPECT_EQ(dialog->objectName(), QStringLiteral("backup-restore-copy-confirm"));
  EXPECT_EQ(dialog->params().message,
            copyLabel(restorer->copies[1], true) + QStringLiteral(". Your current library is saved as a copy first."));

  // Escape goes back to the list with the same selection; Enter confirms.
  dialog->setFocus();
  QTest::keyClick(dialog, Qt::Key_Escape);
  EXPECT_FALSE(dialog->confirming());
  EXPECT_EQ(dialog->selected(), QStringLiteral("wanted"));
  EXPECT_TRUE(window.top());
  // Opens the confirmation again for the selection kept after Escape.
  dialog->restoreSelected();
  QTest::keyClick(dialog, Qt::Key_Return);
  EXPECT_TRUE(dialog->closing());
  // Closing: a second answer does nothing.
  dialog->answer(true);
  // The dialog still exists while closing, so the extra answer reaches it. The single entry in
  // restored shows that it did not ask for the copy twice.
  window.settle();
  EXPECT_TRUE(outcome->done);
  EXPECT_EQ(restorer->restored, std::vector<QString>{QStringLiteral("wanted")});
}

TEST_F(BackupDialogsTest, TheCurrentCopyCannotBeChosenAndAVanishedSelectionDisables) {
  restorer->copies = {copyAt("head", kNow - kHour), copyAt("other", kNow - 2 * kHour)};
  EarlierCopiesDialog* dialog = openCopies();
  ASSERT_TRUE(dialog);
  dialog->select(QStringLiteral("other"));
  EXPECT_TRUE(dialog->primaryButton()->isEnabled());
  // The history changes under the open dialog and the selected copy is gone from it. The button
  // must go off, or a restore could be asked for with an id that is no longer listed.
  RestoreState reloaded = mirror->state();
  reloaded.earlierCopies = {copyAt("head", kNow - kHour)};
  mirror->follow(reloaded);
  EXPECT_FALSE(dialog->primaryButton()->isEnabled());
  QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  window.settle();
  EXPECT_TRUE(outcome->done);
  EXPECT_TRUE(restorer->restored.empty());
}

TEST_F(BackupDialogsTest, LoadingFailuresSayWhy) {
  const std::vector<std::pair<std::optional<BackupErrorKind>, const char*>> cases = {
      {BackupErrorKind::offline, "Couldn't reach your backup. Check your connection and try again."},
      {BackupErrorKind::unauthorized, "Sign in again to continue."},
      {std::nullopt, "Couldn't load your earlier copies. Try again in a moment."},
  };
  for (const auto& [kind, text] : cases) {
    // Assigning an empty kind sets the outer optional and leaves the inner one empty, so the last
    // case still fails, without a reason. It is reset() after the loop that turns failure off.
    restorer->failWith = kind;
    EarlierCopiesDialog* dialog = openCopies();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->load(), EarlierCopiesDialog::Load::failed);
    EXPECT_EQ(dialog->message().toStdString(), text);
    EXPECT_FALSE(dialog->primaryButton()->isEnabled());
    // On the list step Escape closes the dialog, unlike on the confirmation step. It has to be
    // gone before the next turn, because openCopies takes whatever overlay is on top.
    QTest::keyClick(dialog, Qt::Key_Escape);
    window.settle();
    EXPECT_TRUE(outcome->done);
  }
  restorer->failWith.reset();
  EarlierCopiesDialog* empty = openCopies();
  // An empty history is a successful load with its own message, not a failure.
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->message(), QStringLiteral("No earlier copies yet"));
}

TEST_F(BackupDialogsTest, EnableChoiceRowsAndPrimaryLabel) {
  const qint64 at = kNow - 3 * 24 * kHour;
  // The padded name must be shown trimmed, and an empty one must drop the words around it, not
  // leave a dangling "from".
  for (const QString& device : {QStringLiteral(" Sanctuary PC "), QStringLiteral("")}) {
    auto answer = capture(showEnableBackupChoice(window.window.get(), CloudCopyInfo{QStringLiteral("s1"), device, at}));
    window.settle();
    auto* dialog = dynamic_cast<EnableChoiceDialog*>(window.top()->page());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("backup-enable-choice-dialog"));
    const QString from = device.trimmed().isEmpty() ? QString() : QStringLiteral(" from Sanctuary PC");
    EXPECT_EQ(dialog->params().message, QStringLiteral("Last backed up") + from + QStringLiteral(" on ") +
                                            backupDayMonth(backupLocalTime(at)) + QStringLiteral(". Choose which library to keep."));
    const QList<Za4ChoiceRow*> rows = dialog->rows();
    ASSERT_EQ(rows.size(), 2);
    // The cloud library is preselected, so replacing the cloud copy takes a deliberate second
    // choice.
    EXPECT_TRUE(rows[0]->isSelected());
    EXPECT_EQ(rows[1]->accessibleDescription(),
              (device.trimmed().isEmpty() ? QStringLiteral("That") : QStringLiteral("The Sanctuary PC")) +
                  QStringLiteral(" version stays in your backup history for 30 days."));
    // The button names what the selected row will do, so its label has to change along with the
    // selection.
    EXPECT_EQ(dialog->primaryButton()->label(), QStringLiteral("Use that library"));
    QTest::mouseClick(rows[1], Qt::LeftButton);
    EXPECT_TRUE(rows[1]->isSelected());
    EXPECT_FALSE(rows[0]->isSelected());
    EXPECT_EQ(dialog->primaryButton()->label(), QStringLiteral("Replace it with this computer's library"));
    // The two turns end differently: with an empty name Escape finishes the dialog with no choice,
    // and with a named computer the button returns replaceCloud. In both the outcome is done, so a
    // caller must check the value before acting on it.
    if (device.isEmpty()) {
      QTest::keyClick(dialog, Qt::Key_Escape);
      window.settle();
      ASSERT_TRUE(answer->done);
      EXPECT_EQ(answer->value, std::nullopt);
    } else {
      QTest::mouseClick(dialog->primaryButton(), Qt::LeftButton);
      window.settle();
      ASSERT_TRUE(answer->done);
      EXPECT_EQ(answer->value, EnableBackupChoice::replaceCloud);
    }
  }
}
