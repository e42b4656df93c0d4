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
