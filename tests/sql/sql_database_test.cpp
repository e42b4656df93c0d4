// The database on a real file: lazy open, the migration steps, typed statements and errors.
#include "sql/test_tables.h"
#include "support/test_support.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tivro;
using namespace tivro::test;

namespace {
// Writes a file at `version` with one raw table, then closes it.
void writeFileAtVersion(const QString& path, int version) {
  // The file deliberately has no notes table, so an upgrade step that creates notes finds its name
  // free.
  SqlDatabase db({path, version, {}, {}});
  await(db.execute(QStringLiteral("CREATE TABLE marker (x INTEGER)")));
  await(db.execute(QStringLiteral("PRAGMA user_version = %1").arg(version)));
  await(db.close());
}
}  // namespace

// Constructing the object must leave the disk alone. The first statement makes the missing folders
// a, b and c, creates the file, and brings it to version 3 before it answers.
TEST(SqlDatabase, OpensOnFirstStatementAndCreatesTheFolderChain) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a/b/c/test.db"));
  NotesDatabase db(path);
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("a"))).exists());
  EXPECT_FALSE(db.isOpen());

  EXPECT_EQ(await(countNotes(db)), 0);
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_TRUE(db.isOpen());
  EXPECT_EQ(await(storedVersion(db)), 3);
}

TEST(SqlDatabase, StatementsIssuedDuringTheOpenWaitForIt) {
  TempDatabasePath file;
  // Declared before db, as self is, so both outlive the database whose migration callbacks hold
  // references to them.
  std::vector<QString> order;
  // The migration callback needs the tables of the very object it is passed to, so it reaches them
  // through this pointer. It is filled in after construction; that works because the open waits
  // for the first statement, and a callback run inside the constructor would dereference null.
  NotesDatabase* self = nullptr;
  NotesDatabase db(file.path(), 3, [&] {
    MigrationStrategy s = self->defaultMigration();
    s.onCreate = [&](Migrator& m) -> QCoro::Task<void> {
      order.push_back("create");
      std::vector<const SqlTable*> tables{&self->notes, &self->tags};
      co_await m.createAll(std::move(tables));
      const NotesCompanion seeded{.title = QString("seeded")};
      // Written during creation, this row is the one that both waiting queries must see, which
      // shows that they ran after the migration had ended.
      co_await m.executor().insert(self->notes, seeded);
    };
    s.beforeOpen = [&](SqlExecutor& ex, OpeningDetails details) -> QCoro::Task<void> {
      EXPECT_TRUE(details.wasCreated());
      co_await ex.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
      order.push_back("before open");
    };
    return s;
  });
  self = &db;

  // Both are issued before the file has opened; both see the migration's row.
  auto first = countNotes(db);
  auto second = db.selectRows(db.notes);
  // Recorded before any await. That it comes first in the list shows that issuing a statement does
  // not run the migration on the spot.
  order.push_back("issued");
  EXPECT_EQ(await(std::move(first)), 1);
  const std::vector<NoteRow> rows = await(std::move(second));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].title, "seeded");
  EXPECT_EQ(order, (std::vector<QString>{"issued", "create", "before open"}));
}

TEST(SqlDatabase, UpgradeRunsOnOlderFilesAndANewerFileKeepsItsVersion) {
  struct Case {
    int stored;
    int expectedFrom;  // -1: no upgrade step
    int versionAfter;
  };
  // Stored 1 is upgraded to 3, and stored 3 needs no step. Stored 9 is newer than the code: the
  // upgrade step still runs, from 9 to 3, but the file keeps 9.
  for (const Case c : {Case{1, 1, 3}, Case{3, -1, 3}, Case{9, 9, 9}}) {
    TempDatabasePath file;
    writeFileAtVersion(file.path(), c.stored);
    // Stays at -1 unless the callback runs, which is how the case of equal versions is recognised.
    int upgradedFrom = -1;
    OpeningDetails seen;
    NotesDatabase* self = nullptr;
    NotesDatabase db(file.path(), 3, [&] {
      MigrationStrategy s = self->defaultMigration();
      s.onUpgrade = [&](Migrator& m, int from, int to) -> QCoro::Task<void> {
        upgradedFrom = from;
        EXPECT_EQ(to, 3);
        co_await m.createTable(self->notes);
      };
      s.beforeOpen = [&](SqlExecutor&, OpeningDetails d) -> QCoro::Task<void> {
        seen = d;
        co_return;
      };
      return s;
    });
    self = &db;
    EXPECT_EQ(await(storedVersion(db)), c.versionAfter) << "stored " << c.stored;
    EXPECT_EQ(upgradedFrom, c.expectedFrom);
    EXPECT_EQ(seen.versionBefore, c.stored);
    // An upgrade is reported for any differing version, so stored 9 counts as well as stored 1.
    EXPECT_EQ(seen.hadUpgrade(), c.stored != 3);
  }
}

TEST(SqlDatabase, AFailedUpgradeLeavesTheFileAsItWasAndFailsTheStatements) {
  TempDatabasePath file;
  writeFileAtVersion(file.path(), 1);
  NotesDatabase* self = nullptr;
  NotesDatabase db(file.path(), 3, [&] {
    MigrationStrategy s = self->defaultMigration();
    s.onUpgrade = [&](Migrator& m, int, int) -> QCoro::Task<void> {
      co_await m.createTable(self->notes);
      // The table was created successfully just before, so the failure comes when there is work to
      // undo.
      co_await m.executor().execute(QStringLiteral("THIS IS NOT SQL"));
    };
    return s;
  });
  self = &db;
  // Two statements wait on the same open. Each must receive the error; one left waiting would hang
  // its caller.
  auto a = countNotes(db);
  auto b = countNotes(db);
  EXPECT_EQ(awaitError(std::move(a)).kind(), SqlErrorKind::sqlite);
  EXPECT_EQ(awaitError(std::move(b)).kind(), SqlErrorKind::sqlite);
  EXPECT_FALSE(db.isOpen());

  // Opened with version 1, the number the file should still hold, so this look at it starts no
  // migration of its own.
  SqlDatabase raw({file.path(), 1, {}, {}});
  EXPECT_EQ(await(storedVersion(raw)), 1);
  const SqlResult tables = await(raw.select(QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'notes'")));
  EXPECT_TRUE(tables.isEmpty()) << "the half-done upgrade was rolled back";
}

TEST(SqlDatabase, AnOpenThatFailsReportsItAndLeavesNoFile) {
  QTemporaryDir dir;
  QFile blocker(dir.filePath(QStringLiteral("file")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // The parent "folder" is a file, so neither the folder nor the database can be made.
  NotesDatabase db(dir.filePath(QStringLiteral("file/sub/test.db")));
  // The failure appears on the statement, as the open is lazy, and has its own kind, apart from
  // errors of SQLite statements.
  EXPECT_EQ(awaitError(countNotes(db)).kind(), SqlErrorKind::openFailed);
}

TEST(SqlDatabase, TypedStatementsRoundTrip) {
  TempDatabasePath file;
  NotesDatabase db(file.path());
  const qint64 id = await(db.insert(db.notes, {.title = QStringLiteral("first"), .weight = 0.5}));
  EXPECT_EQ(id, 1);
  await(db.insert(db.notes, {.title = QStringLiteral("second"), .body = QStringLiteral("b"), .rank = 1}));

  // Absent members take their SQL default, or NULL.
  std::vector<NoteRow> rows = await(db.selectRows(db.notes, {.orderBy = {{db.notes.rank()}}}));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (NoteRow{2, "second", QStringLiteral("b"), 1, false, std::nullopt}));
  EXPECT_EQ(rows[1], (NoteRow{1, "first", std::nullopt, 5, false, 0.5}));

  // A member set to nullopt is present and writes NULL, while a member left out is untouched: body
  // is cleared, and title and rank keep their values. The result is the number of rows changed.
  EXPECT_EQ(await(db.update(db.notes, {.body = std::nullopt, .pinned = true}, db.notes.id().equals(2))), 1);
  // Nothing is set, so no row is changed and the result is 0, although the condition matches a
  // row.
  EXPECT_EQ(await(db.update(db.notes, {}, db.notes.id().equals(2))), 0);
  rows = await(db.selectRows(db.notes, {.where = db.notes.id().equals(2)}));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (NoteRow{2, "second", std::nullopt, 1, true, std::nullopt}));

  // A value in the list that matches no row does no harm; the count covers the rows really
  // deleted.
  EXPECT_EQ(await(db.deleteWhere(db.notes, db.notes.title().isIn({"first", "none"}))), 1);
  EXPECT_EQ(await(countNotes(db)), 1);
}

TEST(SqlDatabase, InsertOrIgnoreAndUpsert) {
  TempDatabasePath file;
  NotesDatabase db(file.path());
  await(db.insert(db.tags, {.key = QStringLiteral("k"), .label = QStringLiteral("one")}));
  await(db.insert(db.tags, {.key = QStringLiteral("k"), .label = QStringLiteral("ignored")}, InsertMode::insertOrIgnore));
  EXPECT_EQ(await(db.selectRows(db.tags)), (std::vector<TagRow>{{"k", "one", std::nullopt}}));

  // Without a target, the conflict is looked for on the key column: k exists and its label is
  // replaced, n does not and is inserted.
  await(db.upsert(db.tags, {.key = QStringLiteral("k"), .label = QStringLiteral("two")}));
  await(db.upsert(db.tags, {.key = QStringLiteral("n"), .label = QStringLiteral("new")}));
  EXPECT_EQ(await(db.selectRows(db.tags, {.orderBy = {{db.tags.key()}}})),
            (std::vector<TagRow>{{"k", "two", std::nullopt}, {"n", "new", std::nullopt}}));
  // A conflict on another unique key goes through the given target.
  await(db.upsert(db.tags, {.key = QStringLiteral("z"), .label = QStringLiteral("two")}, {db.tags.label()}));
  EXPECT_EQ(await(db.selectRows(db.tags, {.orderBy = {{db.tags.key()}}})),
            (std::vector<TagRow>{{"n", "new", std::nullopt}, {"z", "two", std::nullopt}}));
}

TEST(SqlDatabase, ErrorsReachTheCallerUnchanged) {
  TempDatabasePath file;
  NotesDatabase db(file.path());
  await(db.insert(db.tags, {.key = QStringLiteral("k"), .label = QStringLiteral("a")}));

  const SqlError duplicate = awaitError(db.insert(db.tags, {.key = QStringLiteral("k"), .label = QStringLiteral("b")}));
  EXPECT_EQ(duplicate.kind(), SqlErrorKind::sqlite);
  EXPECT_EQ(duplicate.message(), "UNIQUE constraint failed: tags.key");

  // No note has the id 99. SQLite by default checks foreign keys only after a connection has
  // turned them on, so this message also shows that the database did so.
  const SqlError foreignKey =
      awaitError(db.insert(db.tags, {.key = QStringLiteral("x"), .label = QStringLiteral("x"), .noteId = 99}));
  EXPECT_EQ(foreignKey.message(), "FOREIGN KEY constraint failed");

  const SqlError check = awaitError(db.execute(QStringLiteral("INSERT INTO notes (title, pinned) VALUES ('t', 2)")));
  // Only the start is compared, since the rest of the message describes the constraint.
  EXPECT_TRUE(check.message().startsWith("CHECK constraint failed")) << check.message().toStdString();

  // The title is required, and its absence is found in the companion itself, hence invalidData and
  // not an error kind from SQLite.
  const SqlError invalid = awaitError(db.insert(db.notes, {.body = QStringLiteral("no title")}));
  EXPECT_EQ(invalid.kind(), SqlErrorKind::invalidData);

  // A placeholder without a value and a second statement in the same text are both refused as
  // misuse. Otherwise the first would quietly bind NULL and the second could be dropped unnoticed.
  EXPECT_EQ(awaitError(db.execute(QStringLiteral("SELECT ?"), {})).kind(), SqlErrorKind::misuse);
  EXPECT_EQ(awaitError(db.execute(QStringLiteral("SELECT 1; SELECT 2"))).kind(), SqlErrorKind::misuse);
}

TEST(SqlDatabase, ValuesAreBoundNeverWrittenIntoTheStatement) {
  TempDatabasePath file;
  NotesDatabase db(file.path());
  // The quote and bracket would end a literal if the title were pasted into the SQL. Bound, they
  // are plain characters, and both the insert and the where clause must treat them so.
  const QString hostile = QStringLiteral("x'); DROP TABLE notes; --\"");
  await(db.insert(db.notes, {.title = hostile}));
  const std::vector<NoteRow> found = await(db.selectRows(db.notes, {.where = db.notes.title().equals(hostile)}));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].title, hostile);
  // The length is given because the bytes start with a zero, where a C string would end. The empty
  // SqlValue must come back as NULL.
  const SqlResult blob = await(db.select(QStringLiteral("SELECT ?, ?"), {QByteArray("\0\1", 2), SqlValue()}));
  EXPECT_EQ(blob.value(0, 0), SqlValue(QByteArray("\0\1", 2)));
  EXPECT_TRUE(blob.value(0, 1).isNull());
}

TEST(SqlDatabase, ABatchRunsWhollyOrNotAtAll) {
  TempDatabasePath file;
  NotesDatabase db(file.path());
  await(db.batch([&](SqlBatch& b) {
    // The callback only adds statements. They run as one transaction, and the task completes once
    // the whole batch has been settled.
    for (int i = 0; i < 3; ++i) b.insert(db.notes, {.title = QStringLiteral("n%1").arg(i)});
  }));
  EXPECT_EQ(await(countNotes(db)), 3);

  // The second statement breaks the key, so the first is undone with it.
  const SqlError e = awaitError(db.batch([&](SqlBatch& b) {
    b.insert(db.tags, {.key = QStringLiteral("a"), .label = QStringLiteral("a")});
    b.insert(db.tags, {.key = QStringLiteral("a"), .label = QStringLiteral("b")});
  }));
  EXPECT_EQ(e.kind(), SqlErrorKind::sqlite);
  EXPECT_TRUE(await(db.selectRows(db.tags)).empty());

  // An invalid companion stops the batch before anything is sent.
  const SqlError invalid = awaitError(db.batch([&](SqlBatch& b) {
    b.insert(db.notes, {.title = QStringLiteral("ok")});
    b.insert(db.notes, {});
  }));
  EXPECT_EQ(invalid.kind(), SqlErrorKind::invalidData);
  // Still 3: the valid note added ahead of the invalid one must not be stored either.
  EXPECT_EQ(await(countNotes(db)), 3);

  // Large batches run in parts while they are built; a failure in any part still undoes all.
  const SqlError late = awaitError(db.batch([&](SqlBatch& b) {
    for (int i = 0; i < 5000; ++i) b.insert(db.notes, {.title = QStringLiteral("bulk")});
    b.insert(db.notes, {});
  }));
  EXPECT_EQ(late.kind(), SqlErrorKind::invalidData);
  // The reverse case: the failure lies in the first two statements while 5000 more are still being
  // added. The caller must get the first error, and neither the tags nor the later notes may
  // remain.
  const SqlError early = awaitError(db.batch([&](SqlBatch& b) {
    b.insert(db.tags, {.key = QStringLiteral("a"), .label = QStringLiteral("a")});
    b.insert(db.tags, {.key = QStringLiteral("a"), .label = QStringLiteral("b")});
    for (int i = 0; i < 5000; ++i) b.insert(db.notes, {.title = QStringLiteral("bulk")});
  }));
  EXPECT_EQ(early.kind(), SqlErrorKind::sqlite);
  EXPECT_EQ(await(countNotes(db)), 3);
  EXPECT_TRUE(await(db.selectRows(db.tags)).empty());
  await(db.batch([&](SqlBatch& b) {
    for (int i = 0; i < 5000; ++i) b.insert(db.notes, {.title = QStringLiteral("bulk")});
  }));
  // The 3 notes from the first batch plus 5000. The total would be higher if one of the failed
  // batches had left rows behind.
  EXPECT_EQ(await(countNotes(db)), 5003);
}

TEST(SqlDatabase, CloseLetsEarlierStatementsFinishAndRefusesLaterOnes) {
  TempDatabasePath file;
  NotesDatabase db(file.path());
  // Not awaited before close is called, so the insert is still pending when the close is
  // requested. Its id of 1 shows that it was carried out and not cancelled.
  auto insert = db.insert(db.notes, {.title = QStringLiteral("before close")});
  auto closing = db.close();
  EXPECT_EQ(await(std::move(insert)), 1);
  await(std::move(closing));
  EXPECT_TRUE(db.isClosed());
  EXPECT_EQ(awaitError(countNotes(db)).kind(), SqlErrorKind::closed);

  // A second database on the same path reads the row from disk, which proves that the insert was
  // committed before the close ended.
  NotesDatabase reopened(file.path());
  EXPECT_EQ(await(countNotes(reopened)), 1);

  NotesDatabase untouched(file.dir.filePath(QStringLiteral("never.db")));
  // Closing counts as no statement, so a database that was not used must not be opened, and its
  // file must not appear.
  await(untouched.close());
  EXPECT_FALSE(QFile::exists(file.dir.filePath(QStringLiteral("never.db"))));
}

TEST(SqlDatabase, DestroyingTheDatabaseFailsWhatIsStillQueued) {
  TempDatabasePath file;
  auto db = std::make_unique<NotesDatabase>(file.path());
  // Opens the file first, so that the destruction below meets queued inserts and not an open in
  // progress.
  await(countNotes(*db));
  std::vector<QCoro::Task<qint64>> pending;
  for (int i = 0; i < 50; ++i) pending.push_back(db->insert(db->notes, {.title = QStringLiteral("t%1").arg(i)}));
  // Nothing has awaited the 50 inserts yet. Each task must still finish, with an id or with the
  // closed error; one that did neither would block the loop below.
  db.reset();
  int failed = 0;
  for (auto& task : pending) {
    try {
      await(std::move(task));
    } catch (const SqlError& e) {
      EXPECT_EQ(e.kind(), SqlErrorKind::closed);
      ++failed;
    }
  }
  drainEvents();
  NotesDatabase reopened(file.path());
  // Whatever ran before the stop was committed; the rest failed, nothing is half written.
  EXPECT_EQ(await(countNotes(reopened)) + failed, 50);
}

// Texts down a column come back as stored, also where one repeats the row above it, is a prefix
// of it or as long as it, is empty, or is too long to be kept for the next row.
TEST(SqlDatabase, TextsReadBackAsStoredDownAColumn) {
  QTemporaryDir dir;
  SqlDatabase db({dir.filePath(QStringLiteral("texts.db")), 1, {}, {}});
  const QString long1 = QString(60, u'a');
  // As long as long1 and equal to it in the first 59 characters. A reader that took equal length
  // or a shared beginning for equality would return the text of the row above.
  const QString long2 = QString(59, u'a') + u'b';
  // The order of the entries matters, since each is read after the one before it: KJV after KJV is
  // a repeat, KJ a prefix, and ASV has the same length but other letters.
  const std::vector<SqlValue> column{QStringLiteral("KJV"), QStringLiteral("KJV"), QStringLiteral("KJ"),
                                     QString(),            SqlValue(),           QStringLiteral("KJV"),
                                     QStringLiteral("ASV"),
                                     QStringLiteral("Ésaïe"), QStringLiteral("Ésaïe"), long1,
                                     long1,                long2,                QByteArray("KJV")};
  QString sql = QStringLiteral("SELECT ?1 AS t, 7 AS n");
  // Parameters are numbered from 1 and the vector from 0, so entry 1 binds to ?2. UNION ALL keeps
  // repeated rows, which a plain UNION would merge.
  for (std::size_t i = 1; i < column.size(); ++i) sql += QStringLiteral(" UNION ALL SELECT ?%1, 7").arg(i + 1);
  const SqlResult r = await(db.select(sql, column));
  ASSERT_EQ(r.rowCount(), int(column.size()));
  for (int row = 0; row < r.rowCount(); ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(r.value(row, 0), column[std::size_t(row)]);
    // The constant second column shows that handling of the texts does not disturb the other
    // values in the row.
    EXPECT_EQ(r.value(row, 1), SqlValue(7));
  }
  await(db.close());
}

// Many texts of one result, ASCII and not, short and longer than any block, read back as Qt
// decodes them; each stays the caller's own after the result is gone, also when changed.
TEST(SqlDatabase, TextsOfAResultReadBackAndStayTheirOwn) {
  QTemporaryDir dir;
  SqlDatabase db({dir.filePath(QStringLiteral("texts.db")), 1, {}, {}});
  // Row i: 2 * (i % 150) letters and the number, or French, or bytes that are not all UTF-8.
  const QString sql = QStringLiteral(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 700) "
      "SELECT CASE WHEN i % 9 = 0 THEN 'Ésaïe ' || i "
      "WHEN i = 350 THEN replace(hex(zeroblob(5000)), '0', 'w') "
      "WHEN i = 351 THEN CAST(x'41c3' AS TEXT) WHEN i = 352 THEN CAST(x'efbbbf41ff42' AS TEXT) "
      "ELSE replace(hex(zeroblob(i % 150)), '0', 'v') || i END FROM n");
  std::vector<QString> expected;
  // Builds the same texts in C++, testing the cases in the order of the SQL CASE, where the first
  // match wins: row 18 is French and gets no letters.
  for (int i = 1; i <= 700; ++i) {
    if (i % 9 == 0) expected.push_back(QStringLiteral("Ésaïe %1").arg(i));
    else if (i == 350) expected.push_back(QString(10000, u'w'));
    else if (i == 351) expected.push_back(QString::fromUtf8("\x41\xc3", 2));
    else if (i == 352) expected.push_back(QString::fromUtf8("\xef\xbb\xbf\x41\xff\x42", 6));
    else expected.push_back(QString(2 * (i % 150), u'v') + QString::number(i));
  }
  std::vector<QString> kept;
  {
    // The result lives only in this block, so the strings checked below have outlived it. Strings
    // that merely pointed into its memory would now be dangling.
    const SqlResult r = await(db.select(sql));
    ASSERT_EQ(r.rowCount(), 700);
    for (int row = 0; row < r.rowCount(); ++row) kept.push_back(r.value(row, 0).text());
  }
  // Index 10 is row 11. Growing one string and overwriting the first letter of the next must
  // change those two alone; the loop compares every neighbour to catch a write that spills over.
  kept[10].append(u'!');
  expected[10].append(u'!');
  kept[11][0] = u'x';
  expected[11][0] = u'x';
  for (std::size_t i = 0; i < kept.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(kept[i], expected[i]);
    // Qt promises a zero after the last character of utf16(), so strings built from the rows must
    // have it too.
    EXPECT_EQ(kept[i].utf16()[kept[i].size()], 0);
  }
  // The last one left of its neighbours grows where they were.
  QString last = kept[12];
  // Drops the other strings, leaving last as the sole holder of its text. The 3000 characters
  // added next must neither damage its beginning nor run into memory that is no longer its own.
  kept.clear();
  last += QString(3000, u'z');
  EXPECT_EQ(last, expected[12] + QString(3000, u'z'));
  await(db.close());
}

namespace {
// A file that cannot be opened gives an empty array, which can't equal a real hash of 32 bytes.
QByteArray sha256Of(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// A file at version 1 with a table of one row that stays sound and one of many pages; with
// `damaged`, the first page of the second is overwritten with other bytes.
void writeCheckedFile(const QString& path, bool damaged) {
  {
    SqlDatabase db({path, 1, {}, {}});
    await(db.execute(QStringLiteral("CREATE TABLE kept (x INTEGER)")));
    await(db.execute(QStringLiteral("INSERT INTO kept VALUES (1)")));
    await(db.execute(QStringLiteral("CREATE TABLE bulk (x TEXT)")));
    // The rows hold 29,800 characters in total, from 120 in row 0 to 160 in row 199, so the table
    // spreads beyond a single page of common size.
    for (int i = 0; i < 200; ++i)
      await(db.execute(QStringLiteral("INSERT INTO bulk VALUES (?)"), {QStringLiteral("row %1 ").arg(i).repeated(20)}));
    await(db.execute(QStringLiteral("PRAGMA user_version = 1")));
    await(db.close());
  }
  if (!damaged) return;
  SqlDatabase reader({path, 1, {}, {}});
  // The page to overwrite is looked up, since its number depends on how SQLite laid out the file.
  // The reader is closed before the raw write, so no connection has the file open meanwhile.
  const qint64 root = await(reader.select(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'bulk'"))).value(0, 0).integer();
  const qint64 pageSize = await(reader.select(QStringLiteral("PRAGMA page_size"))).value(0, 0).integer();
  await(reader.close());
  QFile file(path);
  // A failing ASSERT leaves just this function, and the calling test goes on. It also requires a
  // function that returns void.
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // SQLite numbers pages from 1, so page 3 with a page size of 4096 starts at byte 8192. Without
  // the - 1 the following page would be hit.
  ASSERT_TRUE(file.seek((root - 1) * pageSize));
  ASSERT_EQ(file.write(QByteArray(pageSize, char(0xA5))), pageSize);
}
}  // namespace

// The check of a file at open runs beside the statements: reads go on meanwhile, the first write
// waits for its verdict, and damage no statement meets is still found and told, with the file as
// found kept and nothing written to it.
TEST(SqlDatabase, TheCheckAtOpenHoldsTheFirstWriteAndTellsDamageNoStatementMeets) {
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "sound");
    TempDatabasePath file;
    writeCheckedFile(file.path(), damaged);
    // Taken before the database under test opens the file. Both later comparisons, with the kept
    // copy and with the file itself, rest on it.
    const QByteArray asFound = sha256Of(file.path());
    SqlDatabase db({file.path(), 1, {}, {}, true});
    std::optional<SqlDamage> heard;
    // Registered before the first statement, and thus before the lazy open can start the check.
    db.onDamage([&heard](const SqlDamage& damage) { heard = damage; });

    // Reads the table whose pages are intact, so it succeeds in both cases and does not itself run
    // into the damage.
    EXPECT_EQ(await(db.select(QStringLiteral("SELECT count(*) FROM kept"))).value(0, 0).integer(), 1);
    if (!damaged) {
      // In the sound case the held write must go through in the end, and no damage may be
      // reported.
      await(db.execute(QStringLiteral("INSERT INTO kept VALUES (2)")));
      EXPECT_EQ(await(db.select(QStringLiteral("SELECT count(*) FROM kept"))).value(0, 0).integer(), 2);
      EXPECT_FALSE(heard);
      await(db.close());
      continue;
    }
    // The report comes from the check running in the background, so the test waits for it. No
    // statement so far has touched the broken table.
    ASSERT_TRUE(waitUntil([&] { return heard.has_value(); })) << "the damage was not told";
    EXPECT_EQ(heard->path, QFileInfo(file.path()).absoluteFilePath());
    EXPECT_FALSE(heard->message.isEmpty());
    EXPECT_EQ(sha256Of(heard->keptCopy), asFound) << "the copy is not the file as found";
    try {
      // Sent after the verdict. It targets the intact table, so the refusal comes from the state
      // of the file and not from a bad page met on the way.
      await(db.execute(QStringLiteral("INSERT INTO kept VALUES (2)")));
      ADD_FAILURE() << "a write went through on a damaged file";
    } catch (const SqlError& e) {
      EXPECT_TRUE(e.isDamage()) << e.message().toStdString();
    }
    await(db.close());
    // Compared after the close, so that anything closing might write is covered as well.
    EXPECT_EQ(sha256Of(file.path()), asFound) << "the damaged file was written to";
  }
}

// A database that goes while its check at open still runs waits for nothing and tells nothing:
// what was queued fails as closed, or ran before the stop.
TEST(SqlDatabase, ADatabaseDestroyedWhileItsFileIsCheckedGoesQuietly) {
  TempDatabasePath file;
  writeCheckedFile(file.path(), true);
  bool heard = false;
  // The options type is written out because make_unique cannot deduce a type from a bare braced
  // list.
  auto db = std::make_unique<SqlDatabase>(SqlDatabaseOptions{file.path(), 1, {}, {}, true});
  db->onDamage([&heard](const SqlDamage&) { heard = true; });
  auto read = db->select(QStringLiteral("SELECT count(*) FROM kept"));
  auto write = db->execute(QStringLiteral("INSERT INTO kept VALUES (2)"));
  // Both statements are still outstanding here. The read may have run before the stop, so either
  // outcome is accepted for it, provided a failure is of the closed kind.
  db.reset();
  try {
    await(std::move(read));
  } catch (const SqlError& e) {
    EXPECT_EQ(e.kind(), SqlErrorKind::closed);
  }
  // The write has no such freedom: it is held until the check has a verdict, and on this damaged
  // file that verdict would refuse it as well. It must therefore fail whatever the timing.
  EXPECT_THROW(await(std::move(write)), SqlError);
  // Lets events that are already queued be delivered, so a late damage report would show up before
  // the flag is tested.
  drainEvents();
  EXPECT_FALSE(heard);
}
