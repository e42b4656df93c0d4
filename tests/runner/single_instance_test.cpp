#include "runner/single_instance.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

using tivro::runner::SingleInstance;

namespace {

TEST(SingleInstance, ASecondClaimOnTheFolderRaisesTheFirstAndTheFolderIsFreeOnceItEnds) {
  QTemporaryDir dir;
  int raised = 0;
  {
    SingleInstance first(dir.path());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::claimed);
    first.setOnRaise([&] { ++raised; });

    SingleInstance second(dir.path());
    EXPECT_EQ(second.claim(), SingleInstance::Claim::alreadyRunning);
    EXPECT_TRUE(SingleInstance::askRunningToRaise(dir.path()));
    EXPECT_TRUE(tivro::test::waitUntil([&] { return raised == 1; }));

    QTemporaryDir other;
    EXPECT_EQ(SingleInstance(other.path()).claim(), SingleInstance::Claim::claimed);
  }
  EXPECT_EQ(SingleInstance(dir.path()).claim(), SingleInstance::Claim::claimed);
}

// A data folder where no lock file can be made still admits one program only. (A read-only
// folder is the case met in use; these tests run as a user no permission stops, so here the
// folder cannot be made: a file stands in its place.)
TEST(SingleInstance, AFolderWhereNoLockCanBeMadeStillAdmitsOneProgram) {
  QTemporaryDir dir;
  const QString folder = QDir(dir.path()).filePath(QStringLiteral("blocked"));
  QFile inTheWay(folder);
  ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
  inTheWay.close();
  SingleInstance first(folder);
  ASSERT_EQ(first.claim(), SingleInstance::Claim::claimed);
  SingleInstance second(folder);
  EXPECT_EQ(second.claim(), SingleInstance::Claim::alreadyRunning);
}

// The first start holds the folder a moment before it listens: a second start in that moment
// asks again rather than losing the raise.
TEST(SingleInstance, ASecondStartWaitsForTheFirstToListen) {
  QTemporaryDir dir;
  std::atomic<bool> foundNobody = false;
  std::atomic<int> answered = -1;
  std::thread second([&] {
    answered = SingleInstance::askRunningToRaise(dir.path(), [&] { foundNobody = true; }) ? 1 : 0;
  });
  ASSERT_TRUE(tivro::test::waitUntil([&] { return foundNobody.load(); }));
  SingleInstance first(dir.path());
  int raised = 0;
  first.setOnRaise([&] { ++raised; });
  ASSERT_EQ(first.claim(), SingleInstance::Claim::claimed);
  EXPECT_TRUE(tivro::test::waitUntil([&] { return raised == 1; }));
  second.join();
  EXPECT_EQ(answered, 1);
}

TEST(SingleInstance, ALockLeftByAProgramThatDiedDoesNotBlockAStart) {
  QTemporaryDir dir;
  QProcess gone;
  gone.start(QStringLiteral("true"));
  const qint64 pid = gone.processId();
  ASSERT_TRUE(gone.waitForFinished());
  // The lock file's own form: owner's pid, application name, host name.
  QFile lock(QDir(dir.path()).filePath(QStringLiteral("tivro.lock")));
  ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
  lock.write(QByteArray::number(pid) + "\ntivro\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  lock.close();
  // A crashed program also leaves its socket file behind.
  ASSERT_TRUE(QFile(QDir::temp().filePath(SingleInstance::socketName(dir.path()))).open(QIODevice::WriteOnly));

  SingleInstance next(dir.path());
  EXPECT_EQ(next.claim(), SingleInstance::Claim::claimed);
  int raised = 0;
  next.setOnRaise([&] { ++raised; });
  EXPECT_TRUE(SingleInstance::askRunningToRaise(dir.path()));
  EXPECT_TRUE(tivro::test::waitUntil([&] { return raised == 1; }));
}

TEST(SingleInstance, TheProgramStartedOnAFolderInUseAsksForTheWindowAndEnds) {
  QTemporaryDir dir;
  SingleInstance running(dir.path());
  ASSERT_EQ(running.claim(), SingleInstance::Claim::claimed);
  int raised = 0;
  running.setOnRaise([&] { ++raised; });

  QProcess second;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TIVRO_DATA_DIR"), dir.path());
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  second.setProcessEnvironment(environment);
  second.start(QStringLiteral(TIVRO_EXECUTABLE), {});
  ASSERT_TRUE(second.waitForFinished(60000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(tivro::test::waitUntil([&] { return raised == 1; }));
  // It never opened the library.
  EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("tivro.db"))));
}

}  // namespace
