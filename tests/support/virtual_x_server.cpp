/*
 * Runs Xvfb servers as child processes and runs this test binary again on them. runOnVirtualScreen
 * ties the parts together: it starts a server, optionally a window manager, hands the child an
 * environment that names the display, and judges the child by its log and exit code. Parent and
 * child share nothing but environment variables, which the small query functions read back on the
 * child's side. A server has to be started before its window manager or its environment is asked
 * for, since both rely on the display number that start() learns.
 */
#include "support/virtual_x_server.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace tivro::test {

namespace {

// The marks are compared with "1", so unset or any other value counts as no.
constexpr const char* kDisplayChosen = "TIVRO_TEST_DISPLAY_CHOSEN";
constexpr const char* kInsideScreen = "TIVRO_SCREEN_TEST_CHILD";
constexpr const char* kShots = "TIVRO_TEST_SCREENSHOTS";

}  // namespace

// Without -noreset an X server resets when its last client disconnects, and a short-lived client
// such as xrandr would take its changes with it.
QStringList singleScreen() {
  return {"-screen", "0", "1920x1080x24", "+extension", "GLX", "+extension", "RANDR", "-noreset"};
}

VirtualXServer::VirtualXServer() = default;

// The window manager is a client of the server, so it ends first. Each process gets 5 s to end by
// itself before it is killed, and the last wait collects it. server_ is still null when start()
// found a program missing.
VirtualXServer::~VirtualXServer() {
  if (windowManager_) {
    windowManager_->terminate();
    if (!windowManager_->waitForFinished(5000)) windowManager_->kill();
    windowManager_->waitForFinished(1000);
  }
  if (!server_) return;
  server_->terminate();
  if (!server_->waitForFinished(5000)) server_->kill();
  server_->waitForFinished(1000);
}

// Both programs are looked up before anything starts, so a missing tool leaves no process behind.
// After a later failure the server stays in server_ and the destructor ends it.
QString VirtualXServer::start(const QStringList& arguments, const std::vector<QStringList>& monitors) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (program.isEmpty()) return QStringLiteral("Xvfb is not installed");
  const QString xrandr = QStandardPaths::findExecutable(QStringLiteral("xrandr"));
  if (!monitors.empty() && xrandr.isEmpty()) return QStringLiteral("xrandr is not installed");
  server_ = std::make_unique<QProcess>();
  server_->setProgram(program);
  // Xvfb picks a free display number itself and reports it.
  server_->setArguments(QStringList{"-displayfd", "1", "-nolisten", "tcp"} + arguments);
  // A test that crashes takes its server with it.
  server_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  server_->start();
  if (!server_->waitForStarted(10000)) return QStringLiteral("Xvfb did not start");
  // Without an event loop: the display tests' main starts a server before its application.
  QByteArray number;
  QElapsedTimer waited;
  waited.start();
  // The number may arrive in pieces, and only the newline shows it is whole: "1" could be the
  // start of "12". A server that exits ends the wait early, and its error output becomes the
  // message.
  while (!number.contains('\n') && server_->state() == QProcess::Running && waited.elapsed() < 15000) {
    server_->waitForReadyRead(50);
    number += server_->readAllStandardOutput();
  }
  if (!number.contains('\n')) {
    return QStringLiteral("the server did not report its display: ") + QString::fromLocal8Bit(server_->readAllStandardError());
  }
  // "99\n" becomes ":99". The xrandr calls below need this, as environment() takes the display
  // from here.
  display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
  for (const QStringList& monitor : monitors) {
    QProcess call;
    call.setProcessEnvironment(environment());
    call.start(xrandr, monitor);
    // Each call finishes before the next begins, and the first that fails ends the setup with its
    // own arguments as the message.
    if (!call.waitForFinished(10000) || call.exitCode() != 0) return QStringLiteral("xrandr ") + monitor.join(u' ');
  }
  return {};
}

QString VirtualXServer::startWindowManager() {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
  if (program.isEmpty()) return QStringLiteral("openbox is not installed");
  const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
  if (xprop.isEmpty()) return QStringLiteral("xprop is not installed");
  windowManager_ = std::make_unique<QProcess>();
  windowManager_->setProcessEnvironment(environment());
  windowManager_->setProgram(program);
  windowManager_->setArguments({QStringLiteral("--sm-disable")});
  // The modifier runs in the child before openbox is executed, so the request for SIGTERM on the
  // parent's death is in place from the start.
  windowManager_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  windowManager_->start();
  if (!windowManager_->waitForStarted(10000)) return QStringLiteral("openbox did not start");
  // It manages the screen once it has named its check window on the root.
  QElapsedTimer waited;
  waited.start();
  // Each round asks with a fresh xprop, whose output holds "window id" only once the property is
  // set.
  while (waited.elapsed() < 15000 && windowManager_->state() == QProcess::Running) {
    QProcess ask;
    ask.setProcessEnvironment(environment());
    ask.start(xprop, {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    if (ask.waitForFinished(5000) && ask.readAllStandardOutput().contains("window id")) return {};
    // This is the pause between two questions, and it returns at once if openbox exits.
    windowManager_->waitForFinished(50);
  }
  return QStringLiteral("openbox did not take the screen: ") + QString::fromLocal8Bit(windowManager_->readAllStandardError());
}

// Before start() has succeeded display_ is empty and the result still names the display this
// process was given, if any.
QProcessEnvironment VirtualXServer::environment() const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  if (!display_.isEmpty()) environment.insert(QStringLiteral("DISPLAY"), display_);
  return environment;
}

// The environment is taken by value, so the mark added here stays out of the caller's copy.
ChildRun runThisBinary(QProcessEnvironment environment, const QString& filter, int timeoutMs) {
  environment.insert(QString::fromLatin1(kDisplayChosen), QStringLiteral("1"));
  QProcess child;
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
  ChildRun run;
  // A child that never started is reported by the defaults: not finished, exit code -1, empty log.
  if (!child.waitForStarted(10000)) return run;
  run.finished = child.waitForFinished(timeoutMs);
  if (!run.finished) {
    child.kill();
    // Waiting after the kill lets the last output arrive, so the log of a hanging child shows how
    // far it got.
    child.waitForFinished(5000);
  }
  run.log = child.readAll();
  run.exitCode = run.finished ? child.exitCode() : -1;
  return run;
}

bool displayChosenByParent() { return qEnvironmentVariable(kDisplayChosen) == u"1"; }

// The exit code alone isn't enough: GoogleTest also exits with 0 when the filter matches nothing
// or the test is skipped. The summary line gives the count, "1 test." or "2 tests.".
void expectPassed(const ChildRun& run, int tests) {
  const std::string log = run.log.toStdString();
  ASSERT_TRUE(run.finished) << "the child did not finish: " << log;
  EXPECT_EQ(run.exitCode, 0) << log;
  const QByteArray passed = "[  PASSED  ] " + QByteArray::number(tests) + (tests == 1 ? " test." : " tests.");
  EXPECT_TRUE(run.log.contains(passed)) << log;
}

// The server is declared first, so it outlives the child and ends on every return.
void runOnVirtualScreen(const ScreenLayout& layout, const QString& filter, const QString& shotsSubfolder, int tests) {
  VirtualXServer server;
  const QString failed = server.start(layout.arguments, layout.monitors);
  if (!failed.isEmpty()) {
    ADD_FAILURE() << failed.toStdString();
    return;
  }
  if (layout.windowManager) {
    if (const QString wm = server.startWindowManager(); !wm.isEmpty()) {
      ADD_FAILURE() << wm.toStdString();
      return;
    }
  }
  QTemporaryDir scratch;
  QString shots = qEnvironmentVariable(kShots);
  // Without a folder from outside, the screenshots lie in `scratch` and are deleted when this
  // function returns.
  shots = shots.isEmpty() ? scratch.path() : shots;
  if (!shotsSubfolder.isEmpty()) shots += QLatin1Char('/') + shotsSubfolder;
  QDir().mkpath(shots);
  QProcessEnvironment environment = server.environment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QString::fromLatin1(kInsideScreen), QStringLiteral("1"));
  // The child sees the final folder under the same variable: "/shots" with subfolder "wide"
  // reaches it as "/shots/wide".
  environment.insert(QString::fromLatin1(kShots), shots);
  expectPassed(runThisBinary(environment, filter), tests);
}

bool insideVirtualScreen() { return qEnvironmentVariable(kInsideScreen) == u"1"; }

QString screenshotFolder() { return qEnvironmentVariable(kShots); }

double colourShare(const QImage& image, quint32 argb) {
  // Every image is brought to 192 × 108, whatever its shape, so 20736 pixels are compared.
  const QImage small = image.scaled(192, 108).convertToFormat(QImage::Format_RGB32);
  const QColor wanted = QColor::fromRgba(argb);
  qsizetype near = 0;
  for (int y = 0; y < small.height(); ++y) {
    for (int x = 0; x < small.width(); ++x) {
      const QColor c = small.pixelColor(x, y);
      // The three channel differences are added up, and the sum must stay below 30. For
      // 0xFF224466, which is (34, 68, 102), the pixel (44, 78, 111) differs by 29 and counts,
      // while (44, 78, 112) differs by 30 and doesn't. Alpha is ignored.
      near += std::abs(c.red() - wanted.red()) + std::abs(c.green() - wanted.green()) + std::abs(c.blue() - wanted.blue()) < 30;
    }
  }
  return double(near) / double(small.width() * small.height());
}

}  // namespace tivro::test
