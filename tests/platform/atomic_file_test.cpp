/*
 * Checks that an atomic write replaces a file whole, and that a failed one leaves the old content
 * and no temporary file. The failure is provoked with a read-only folder, in a child process when
 * the tests run as root.
 */
#include "platform/fs/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tivro;

namespace {
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Runs the write as an unprivileged user when we are root (root ignores folder permissions).
bool writeInReadOnlyFolder(const QString& dirPath, const QString& path, const QByteArray& data) {
  ::chmod(QFile::encodeName(dirPath).constData(), 0555);
  bool ok = false;
  if (::geteuid() != 0) {
    ok = writeFileAtomically(path, data).ok;
  } else {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // The group goes first: once the user is changed, the process may no longer change its
      // group.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
      ::_exit(writeFileAtomically(path, data).ok ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Only exit code 0, a write that failed, counts as refused. A write that worked, a failed
    // change of user or a crash gives true and fails the test.
    ok = !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ::chmod(QFile::encodeName(dirPath).constData(), 0755);
  return ok;
}
}  // namespace

TEST(AtomicFile, ReplacesContentAndLeavesNoTemporaryFiles) {
  QTemporaryDir dir;
  const QString path = dir.filePath("settings.json");
  ASSERT_TRUE(writeFileAtomically(path, "first").ok);
  ASSERT_TRUE(writeFileAtomically(path, "second").ok);
  EXPECT_EQ(readAll(path), "second");
  // Hidden files are listed too, so a leftover with a dot name is found.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.json"});
}

TEST(AtomicFile, FailureKeepsOldFile) {
  // QTemporaryDir opens its folder to the owner only; the wider mode lets the other user in, so
  // only the missing write permission stops it.
  QTemporaryDir dir;
  ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
  const QString path = dir.filePath("placement");
  ASSERT_TRUE(writeFileAtomically(path, "old").ok);
  ::chmod(QFile::encodeName(path).constData(), 0644);

  EXPECT_FALSE(writeInReadOnlyFolder(dir.path(), path, "new"));
  EXPECT_EQ(readAll(path), "old");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"placement"});

  const auto missing = writeFileAtomically(dir.filePath("no/such/folder/file"), "x");
  EXPECT_FALSE(missing.ok);
  EXPECT_FALSE(missing.error.isEmpty());
}
