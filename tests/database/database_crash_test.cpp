// A process killed in the middle of a write transaction leaves a file that opens with its last
// committed rows. The writer is this test program again, started with a filter that runs only
// the disabled writer test below, and killed for real.
#include "database/database_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>

using namespace tivro;
using namespace tivro::test;

namespace {
const char* const kPathVariable = "TIVRO_CRASH_WRITER_DB";
constexpr int kCommittedSlides = 100;

void announce(const char* line) {
  std::fprintf(stdout, "%s\n", line);
  std::fflush(stdout);
}

QCoro::Task<void> insertSlides(SqlExecutor& ex, TivroDatabase& db, const QString& deck, int from, int count) {
  // Large rows, so the open transaction spills pages into the file before it commits.
  const QString elements = "[\"" + QString(4000, QLatin1Char('x')) + "\"]";
  const std::function<void(SqlBatch&)> build = [&](SqlBatch& b) {
    for (int i = from; i < from + count; ++i)
      b.insert(db.slides(), SlidesCompanion::insert(deck + "_" + QString::number(i), deck, i, "Slide", 1.5, 0, elements, 1));
  };
  co_await ex.batch(build);
}
}  // namespace

// Run only by the crash test, in a child process that is killed while this writes.
TEST(DatabaseCrash, DISABLED_WriterChild) {
  const QString path = qEnvironmentVariable(kPathVariable);
  if (path.isEmpty()) GTEST_SKIP() << "runs only as the crash test's child";
  auto db = TivroDatabase::openAtPath(path, [] {});
  const std::function<QCoro::Task<void>(SqlExecutor&)> committed = [&](SqlExecutor& tx) -> QCoro::Task<void> {
    const SlideDecksCompanion deck = SlideDecksCompanion::insert("committed", "Committed", 1);
    co_await tx.insert(db->slideDecks(), deck);
    co_await insertSlides(tx, *db, "committed", 0, kCommittedSlides);
  };
  await(db->transaction(committed));
  announce("TIVRO-CRASH committed");
  const std::function<QCoro::Task<void>(SqlExecutor&)> endless = [&](SqlExecutor& tx) -> QCoro::Task<void> {
    const SlideDecksCompanion deck = SlideDecksCompanion::insert("open", "Never committed", 2);
    co_await tx.insert(db->slideDecks(), deck);
    for (int round = 0;; ++round) {
      co_await insertSlides(tx, *db, "open", round * 1000, 1000);
      if (round == 0) announce("TIVRO-CRASH writing");
    }
  };
  await(db->transaction(endless));
}

TEST_F(DatabaseTest, AKilledWriterLeavesTheLastCommittedRows) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kPathVariable, path());
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_also_run_disabled_tests", "--gtest_filter=DatabaseCrash.DISABLED_WriterChild"});
  ASSERT_TRUE(child.waitForStarted());
  QByteArray output;
  while (!output.contains("TIVRO-CRASH writing") && child.waitForReadyRead(60000)) output += child.readAllStandardOutput();
  ASSERT_TRUE(output.contains("TIVRO-CRASH committed")) << output.toStdString();
  ASSERT_TRUE(output.contains("TIVRO-CRASH writing")) << output.toStdString();

  child.kill();
  ASSERT_TRUE(child.waitForFinished());
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
  EXPECT_TRUE(QFile::exists(path() + "-journal")) << "the kill landed inside the write";

  EXPECT_EQ(column("PRAGMA integrity_check"), QStringList{"ok"});
  EXPECT_EQ(column("SELECT id FROM slide_decks"), QStringList{"committed"});
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM slides"), kCommittedSlides);
  EXPECT_FALSE(QFile::exists(path() + "-journal")) << "opening rolled the interrupted write back";
}
