/*
 * Runs the test binary again under dbus-run-session, filtered to the current test, and turns the
 * child's result into the parent's. An environment mark tells the two processes apart: without it
 * the entry points start the child and return false, with it they return true at once, so a child
 * does not start another.
 */
#include "support/private_keyring.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace tivro::test {
namespace {

constexpr auto kChildMark = "TIVRO_KEYRING_CHILD";

// Returns void because GTEST_SKIP and ASSERT_TRUE leave the function with a plain return; the
// callers return false whatever happened here.
void runChild(const QStringList& tools, bool keyring) {
  const QString dbusRun = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
  QStringList needed;
  if (keyring) needed << QStringLiteral("gnome-keyring-daemon");
  needed += tools;
  if (dbusRun.isEmpty()) GTEST_SKIP() << "dbus-run-session is not installed";
  for (const QString& tool : needed)
    if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool.toStdString() << " is not installed";
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString filter = QString::fromLatin1(test->test_suite_name()) + u'.' + QString::fromLatin1(test->name());
  QTemporaryDir home;
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kChildMark), QStringLiteral("1"));
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
  env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  // After sh -c, the arguments that follow the script become $0 and $1, here the test binary and
  // its filter. The exec puts the binary in the shell's place, so its exit code becomes the
  // shell's.
  const QString script =
      (keyring ? QStringLiteral("printf tivro-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; ")
               : QString()) +
      QStringLiteral("exec \"$0\" --gtest_filter=\"$1\"");
  child.start(dbusRun, {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                        QCoreApplication::applicationFilePath(), filter});
  ASSERT_TRUE(child.waitForFinished(90000));
  const QString output = QString::fromUtf8(child.readAll());
  // A skipped test also exits with 0, so the output is searched first; otherwise a skip in the
  // child would count as a pass.
  if (output.contains(QStringLiteral("[  SKIPPED ]"))) GTEST_SKIP() << output.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
}

}  // namespace

bool inPrivateKeyring(const QStringList& tools) {
  if (qEnvironmentVariableIsSet(kChildMark)) return true;
  runChild(tools, true);
  return false;
}

bool inPrivateSession(const QStringList& tools) {
  if (qEnvironmentVariableIsSet(kChildMark)) return true;
  runChild(tools, false);
  return false;
}

}  // namespace tivro::test
