#pragma once
// A virtual X server of a test's own ("Xvfb" on a free display number), optionally split into
// monitors with xrandr, for tests that run a child process on displays laid out their way.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <vector>

#include "support/test_support.h"

namespace tivro::test {

class VirtualXServer {
 public:
  ~VirtualXServer() {
    server_.terminate();
    server_.waitForFinished(5000);
  }

  // Starts the server with `arguments` (screens, extensions) and runs `xrandr` once per entry of
  // `monitors`. Empty on success, else what went wrong.
  QString start(const QStringList& arguments, const std::vector<QStringList>& monitors = {}) {
    using namespace std::chrono_literals;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty()) return QStringLiteral("Xvfb is not installed");
    const QString xrandr = QStandardPaths::findExecutable(QStringLiteral("xrandr"));
    if (!monitors.empty() && xrandr.isEmpty()) return QStringLiteral("xrandr is not installed");
    server_.setProgram(program);
    server_.setArguments(QStringList{"-displayfd", "1", "-nolisten", "tcp"} + arguments);
    server_.start();
    if (!server_.waitForStarted(10000)) return QStringLiteral("Xvfb did not start");
    QByteArray number;
    const bool reported = waitUntil([&] {
      server_.waitForReadyRead(50);
      number += server_.readAllStandardOutput();
      return number.contains('\n');
    }, 15s);
    if (!reported) return QStringLiteral("the server did not report its display");
    environment_.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(number.trimmed()));
    for (const QStringList& monitor : monitors) {
      QProcess call;
      call.setProcessEnvironment(environment_);
      call.start(xrandr, monitor);
      if (!call.waitForFinished(10000) || call.exitCode() != 0) return QStringLiteral("xrandr ") + monitor.join(u' ');
    }
    return {};
  }
  // This process's environment with DISPLAY naming the server.
  QProcessEnvironment environment() const { return environment_; }

 private:
  QProcess server_;
  QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
};

// This test binary run again as a child with `environment`, on the tests `filter` selects.
struct ChildRun {
  bool finished = false;
  int exitCode = -1;
  QByteArray log;
};
inline ChildRun runThisBinary(const QProcessEnvironment& environment, const QString& filter, int timeoutMs = 90000) {
  QProcess child;
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
  ChildRun run;
  if (!child.waitForStarted(10000)) return run;
  run.finished = child.waitForFinished(timeoutMs);
  if (!run.finished) child.kill();
  run.log = child.readAll();
  run.exitCode = run.finished ? child.exitCode() : -1;
  return run;
}

}  // namespace tivro::test
