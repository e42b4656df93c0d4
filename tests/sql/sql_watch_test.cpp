// Watched queries run again when a table they read is reported changed, and only then.
#include "sql/test_tables.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace tivro;
using namespace tivro::test;

namespace {
// Keeps two watches on one database and logs the row count of each answer, so the two vectors show
// how often a watch ran and what it saw each time.
class SqlWatchTest : public ::testing::Test {
 protected:
  // The first statement is awaited before either watch starts, and the final settle lets both
  // first answers arrive. Each test therefore begins with {0} in both logs.
  void SetUp() override {
    await(db.execute(QStringLiteral("SELECT 1")));
    notesWatch = db.watchRows(db.notes, {}, [this](std::vector<NoteRow> rows) { noteAnswers.push_back(rows.size()); });
    tagsWatch = db.watchRows(db.tags, {}, [this](std::vector<TagRow> rows) { tagAnswers.push_back(rows.size()); });
    settle();
  }
  // Every re-run was issued before this statement, so it has answered once this one has.
  void settle() {
    await(db.execute(QStringLiteral("SELECT 1")));
    drainEvents();
  }
  QCoro::Task<qint64> addNote() { return db.insert(db.notes, {.title = QStringLiteral("n")}); }

  TempDatabasePath file;
  // Declared after the folder it lives in, so the database is destroyed before that folder is.
  NotesDatabase db{file.path()};
  // The watch callbacks push into these vectors through the captured this, so the vectors stand
  // before the watches and are destroyed after them.
  std::vector<std::size_t> noteAnswers;
  std::vector<std::size_t> tagAnswers;
  SqlWatch notesWatch;
  SqlWatch tagsWatch;
};
}  // namespace

TEST_F(SqlWatchTest, RunsAgainOnlyForTheTablesItReads) {
  EXPECT_EQ(noteAnswers, (std::vector<std::size_t>{0}));
  await(addNote());
  settle();
  EXPECT_EQ(noteAnswers, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(tagAnswers, (std::vector<std::size_t>{0}));

  // Raw statements tell only the tables they declare.
  await(db.execute(QStringLiteral("INSERT INTO notes (title) VALUES ('raw')")));
  settle();
  // The row is in the table by now, but no watch was told, so the log still holds the two answers
  // 0 and 1.
  EXPECT_EQ(noteAnswers.size(), 2u);
  await(db.execute(QStringLiteral("INSERT INTO notes (title) VALUES ('declared')"), {}, {QStringLiteral("notes")}));
  settle();
  // The answer jumps from 1 to 3 because the re-run counts the undeclared 'raw' row together with
  // the declared one.
  EXPECT_EQ(noteAnswers, (std::vector<std::size_t>{0, 1, 3}));

  // An update that changes no row tells nobody.
  await(db.update(db.notes, {.rank = 1}, db.notes.id().equals(999)));
  settle();
  EXPECT_EQ(noteAnswers.size(), 3u);
}

TEST_F(SqlWatchTest, DeletionsTellTheTablesTheirForeignKeysChange) {
  const qint64 note = await(addNote());
  await(db.insert(db.tags, {.key = QStringLiteral("k"), .label = QStringLiteral("l"), .noteId = note}));
  settle();
  // Taken after settling, so the answer caused by inserting the tag is already counted and only
  // the deletion can add another.
  const std::size_t tagsBefore = tagAnswers.size();
  // The statement names only notes. The rule given to the base class in the NotesDatabase
  // constructor turns a deletion there into a change of tags.
  await(db.deleteWhere(db.notes, db.notes.id().equals(note)));
  settle();
  ASSERT_EQ(tagAnswers.size(), tagsBefore + 1);
  EXPECT_EQ(tagAnswers.back(), 0u) << "the cascade removed the tag";
}

TEST_F(SqlWatchTest, ATransactionTellsOnceAfterCommitAndNothingAfterRollback) {
  await(db.transaction([&](SqlExecutor& tx) -> QCoro::Task<void> {
    const NotesCompanion note{.title = QString("t")};
    for (int i = 0; i < 3; ++i) co_await tx.insert(db.notes, note);
  }));
  settle();
  EXPECT_EQ(noteAnswers, (std::vector<std::size_t>{0, 3}));

  // The first insert succeeds and the second fails for want of a title. The error leaves the body,
  // so the row is undone and its change is never reported.
  awaitError(db.transaction([&](SqlExecutor& tx) -> QCoro::Task<void> {
    const NotesCompanion note{.title = QString("t")};
    const NotesCompanion invalid{};
    co_await tx.insert(db.notes, note);
    co_await tx.insert(db.notes, invalid);
  }));
  settle();
  EXPECT_EQ(noteAnswers.size(), 2u);
}

TEST_F(SqlWatchTest, ChangesDuringARunAreFoldedIntoOneMoreRun) {
  std::vector<QCoro::Task<qint64>> inserts;
  // All ten inserts are started before the first is awaited, so changes can arrive while a re-run
  // is still under way.
  for (int i = 0; i < 10; ++i) inserts.push_back(addNote());
  for (auto& t : inserts) await(std::move(t));
  settle();
  // The first answer plus one per insert would make 11, so anything below that proves at least two
  // changes shared a run.
  EXPECT_LT(noteAnswers.size(), 11u);
  EXPECT_EQ(noteAnswers.back(), 10u) << "the last answer reflects the last change";
}

// Awaited right after a write, the settled watches have delivered it; with none running, at once.
TEST_F(SqlWatchTest, SettledWatchesHaveDeliveredEveryReportedChange) {
  await(db.watchesSettled());
  for (int i = 1; i <= 3; ++i) {
    await(addNote());
    await(db.watchesSettled());
    // There is no settle() in between: awaiting watchesSettled() alone has to be enough for the
    // callback to have run.
    EXPECT_EQ(noteAnswers.back(), std::size_t(i));
  }
  std::vector<QCoro::Task<qint64>> inserts;
  for (int i = 0; i < 5; ++i) inserts.push_back(addNote());
  for (auto& t : inserts) await(std::move(t));
  await(db.watchesSettled());
  // Three rows from the loop above plus these five make 8.
  EXPECT_EQ(noteAnswers.back(), 8u) << "the re-run folded in while one ran is awaited too";
}

TEST_F(SqlWatchTest, DroppingTheWatchOrClosingStopsIt) {
  notesWatch.cancel();
  await(addNote());
  settle();
  EXPECT_EQ(noteAnswers.size(), 1u);

  const std::size_t tags = tagAnswers.size();
  await(db.close());
  EXPECT_FALSE(tagsWatch.isActive() && tagAnswers.size() != tags);
  EXPECT_EQ(tagAnswers.size(), tags);
}
