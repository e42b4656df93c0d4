// Transactions hold the connection: other callers wait, nested ones run inside, a failure
// anywhere rolls the whole outer transaction back.
#include "sql/test_tables.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tivro;
using namespace tivro::test;

namespace {
class SqlTransactionTest : public ::testing::Test {
 protected:
  void SetUp() override { await(countNotes(db)); }
  QCoro::Task<qint64> insertNote(const SqlExecutor& ex, const QString& title) {
    return ex.insert(db.notes, {.title = title});
  }

  TempDatabasePath file;
  NotesDatabase db{file.path()};
};
}  // namespace

TEST_F(SqlTransactionTest, OtherCallersWaitAndNeverSeeHalfOfIt) {
  std::vector<QString> events;
  auto before = countNotes(db);
  auto writer = db.transaction([&](SqlExecutor& tx) -> QCoro::Task<int> {
    for (int i = 0; i < 5; ++i) {
      co_await insertNote(tx, QStringLiteral("in transaction %1").arg(i));
      // Each step goes back to the event loop, where the other callers are waiting.
      events.push_back(QStringLiteral("wrote %1 seeing %2").arg(i).arg(co_await countNotes(tx)));
    }
    co_return 5;
  });
  // Named, so the coroutines' captures outlive them.
  auto readBody = [&]() -> QCoro::Task<void> {
    const qint64 n = co_await countNotes(db);
    events.push_back(QStringLiteral("reader saw %1").arg(n));
  };
  auto writeBody = [&]() -> QCoro::Task<void> {
    co_await insertNote(db, QStringLiteral("outside"));
    events.push_back(QStringLiteral("outside wrote"));
  };
  auto reader = readBody();
  auto other = writeBody();

  EXPECT_EQ(await(std::move(before)), 0);
  EXPECT_EQ(await(std::move(writer)), 5);
  await(std::move(reader));
  await(std::move(other));
  EXPECT_EQ(events, (std::vector<QString>{"wrote 0 seeing 1", "wrote 1 seeing 2", "wrote 2 seeing 3",
                                          "wrote 3 seeing 4", "wrote 4 seeing 5", "reader saw 5", "outside wrote"}));
  EXPECT_EQ(await(countNotes(db)), 6);
}

TEST_F(SqlTransactionTest, TransactionsRunOneAfterTheOther) {
  std::vector<QString> events;
  auto body = [&](QString name) {
    return [&events, name](SqlExecutor& tx) -> QCoro::Task<void> {
      events.push_back(name + " begins");
      co_await countNotes(tx);
      events.push_back(name + " ends");
    };
  };
  auto first = db.transaction(body("first"));
  auto second = db.transaction(body("second"));
  await(std::move(first));
  await(std::move(second));
  EXPECT_EQ(events, (std::vector<QString>{"first begins", "first ends", "second begins", "second ends"}));
}

TEST_F(SqlTransactionTest, AFailingNestedTransactionRollsBackTheOuterOne) {
  bool continuedAfterCatch = false;
  auto outer = db.transaction([&](SqlExecutor& tx) -> QCoro::Task<void> {
    co_await insertNote(tx, QStringLiteral("outer"));
    try {
      co_await tx.transaction([&](SqlExecutor& inner) -> QCoro::Task<void> {
        co_await insertNote(inner, QStringLiteral("inner"));
        throw std::runtime_error("inner failed");
      });
    } catch (const std::runtime_error&) {
      continuedAfterCatch = true;
    }
    co_await insertNote(tx, QStringLiteral("after the catch"));
  });
  try {
    await(std::move(outer));
    ADD_FAILURE() << "the outer transaction committed";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "inner failed");
  }
  EXPECT_TRUE(continuedAfterCatch);
  EXPECT_EQ(await(countNotes(db)), 0);

  // A nested transaction that succeeds commits with its outer one.
  await(db.transaction([&](SqlExecutor& tx) -> QCoro::Task<void> {
    co_await tx.transaction([&](SqlExecutor& inner) -> QCoro::Task<void> { co_await insertNote(inner, "inner"); });
    co_await insertNote(tx, QStringLiteral("outer"));
  }));
  EXPECT_EQ(await(countNotes(db)), 2);
}

TEST_F(SqlTransactionTest, AFailedStatementThatEscapesRollsBackAndFreesTheConnection) {
  const SqlError e = awaitError(db.transaction([&](SqlExecutor& tx) -> QCoro::Task<void> {
    co_await insertNote(tx, QStringLiteral("kept only with the rest"));
    // Named: GCC 12 destroys an aggregate temporary of a co_await expression twice.
    const NotesCompanion invalid{.title = std::nullopt};
    co_await tx.insert(db.notes, invalid);
  }));
  EXPECT_EQ(e.kind(), SqlErrorKind::invalidData);
  EXPECT_EQ(await(countNotes(db)), 0);
  EXPECT_EQ(await(insertNote(db, QStringLiteral("after"))), 1) << "the rolled-back row left no trace";
}

TEST_F(SqlTransactionTest, AHandleCannotBeUsedAfterItsTransactionEnded) {
  std::optional<SqlExecutor> escaped;
  await(db.transaction([&](SqlExecutor& tx) -> QCoro::Task<void> {
    escaped = tx;
    co_return;
  }));
  EXPECT_EQ(awaitError(countNotes(*escaped)).kind(), SqlErrorKind::misuse);
}

// Closing while long work writes: the transaction and the large batch running at the stop end at
// their next statement and roll back, so work queued behind them (the placement's write, the
// close) runs at once; work begun after the stop runs as usual.
TEST_F(SqlTransactionTest, StoppedWorkEndsAtItsNextStatementAndRollsBack) {
  std::vector<QString> events;
  bool stopped = false;
  auto longWork = db.transaction([&](SqlExecutor& tx) -> QCoro::Task<void> {
    for (int i = 0; i < 1000; ++i) {
      co_await insertNote(tx, QStringLiteral("row %1").arg(i));
      if (i == 2 && !std::exchange(stopped, true)) {
        db.stopRunningWork();
        events.push_back(QStringLiteral("stopped after 3 rows"));
      }
    }
    events.push_back(QStringLiteral("long work committed"));
  });
  // Waiting behind the long work; begun after the stop, it is not stopped.
  auto after = [&]() -> QCoro::Task<void> {
    while (!stopped) co_await countNotes(db);
    co_await db.transaction([&](SqlExecutor& tx) -> QCoro::Task<void> { co_await insertNote(tx, QStringLiteral("placement")); });
    events.push_back(QStringLiteral("later work wrote"));
  };
  auto later = after();
  const SqlError e = awaitError(std::move(longWork));
  EXPECT_EQ(e.kind(), SqlErrorKind::stopped);
  await(std::move(later));
  EXPECT_EQ(events, (std::vector<QString>{"stopped after 3 rows", "later work wrote"}));
  EXPECT_EQ(await(countNotes(db)), 1) << "only the later row stayed";

  // A body that swallows the stop still does not commit; a batch stops between its chunks.
  auto swallowing = db.transaction([&](SqlExecutor& tx) -> QCoro::Task<void> {
    co_await insertNote(tx, QStringLiteral("before the stop"));
    db.stopRunningWork();
    try {
      co_await insertNote(tx, QStringLiteral("after the stop"));
    } catch (const SqlError&) {
    }
  });
  EXPECT_EQ(awaitError(std::move(swallowing)).kind(), SqlErrorKind::stopped);
  auto batch = db.batch([&](SqlBatch& b) {
    for (int i = 0; i < 5000; ++i) {
      if (i == 2048) db.stopRunningWork();
      const NotesCompanion row{.title = QStringLiteral("batch %1").arg(i)};
      b.insert(db.notes, row);
    }
  });
  EXPECT_EQ(awaitError(std::move(batch)).kind(), SqlErrorKind::stopped);
  EXPECT_EQ(await(countNotes(db)), 1);

  // Nothing is stopped for good: the next transaction commits.
  await(db.transaction([&](SqlExecutor& tx) -> QCoro::Task<void> { co_await insertNote(tx, QStringLiteral("next")); }));
  EXPECT_EQ(await(countNotes(db)), 2);
}
