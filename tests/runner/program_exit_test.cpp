// The program in a process of its own (this test binary run again, starting the runner and the
// application's entry point as the executable does) on a virtual X server, with NDI output on
// through a stand-in runtime that writes down its calls: a termination signal closes it as the
// window's close does. The placement is saved, the NDI sender and library are let go, the
// database is closed, and the process ends with 0.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

#include "app/entry/tivro_app.h"
#include "app/entry/tivro_main.h"
#include "features/output_windows/ndi/ndi_audience_output_controller.h"
#include "platform/channel_test_support.h"
#include "platform/engine/engine_instance.h"
#include "platform/state/provider_scope.h"
#include "runner/runner.h"
#include "shared/database/tivro_database.h"
#include "support/virtual_x_server.h"

namespace tivro {
namespace {

constexpr const char* kChildMarker = "TIVRO_PROGRAM_EXIT_CHILD";

QStringList callsIn(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

bool waitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QThread::msleep(50);
  }
  return true;
}

void seedNdiOn(const QString& dataFolder) {
  std::unique_ptr<TivroDatabase> db = TivroDatabase::openAtPath(QDir(dataFolder).filePath("tivro.db"), [] {});
  GeneralSettings general = test::await(db->getGeneralSettings()).require();
  general.ndiOutput.audienceEnabled = true;
  test::await(db->setGeneralSettings(general));
  test::await(db->close());
}

// The start-up has finished once the window was revealed; the child waits for that line.
std::atomic<bool> revealed = false;
QtMessageHandler previousHandler = nullptr;

void watchForReveal(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(u"startup.revealed")) revealed = true;
  if (previousHandler) previousHandler(type, context, message);
}

// The child: the program as the executable starts it; once it is up, NDI output runs as when
// the operator opens its settings page. It runs until something ends it, and then nothing keeps
// the window's state alive.
TEST(ProgramExitChild, RunsUntilEnded) {
  if (qEnvironmentVariable(kChildMarker) != u"1") GTEST_SKIP() << "runs in the child of ProgramExit";
  previousHandler = qInstallMessageHandler(watchForReveal);
  std::weak_ptr<ProviderContainer> state;
  {
    runner::Runner runner(runner::Project{}, [](EngineInstance& engine) { tivroMain(engine); });
    ASSERT_TRUE(runner.start());
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* app = runner.engine() ? runner.engine()->rootView()->findChild<TivroApp*>() : nullptr;
      if (!app || !revealed) return;
      state = ProviderScope::findShared(app);
      app->container().read(ndiAudienceOutputControllerProvider);
      poll.stop();
    });
    poll.start(50);
    EXPECT_EQ(runner.exec(), 0);
  }
  EXPECT_TRUE(state.expired());
}

// The signal comes once NDI sends (the shell is up), or as soon as the window is revealed, when
// the shell may not be there yet to decide the close.
TEST(ProgramExit, ATerminationSignalClosesAsTheWindowDoes) {
  if (qEnvironmentVariable(kChildMarker) == u"1") GTEST_SKIP();
  test::VirtualXServer server;
  ASSERT_EQ(server.start(test::singleScreen()), QString());
  enum class Moment { sending, revealed };
  for (const auto& [signalNumber, moment] : {std::pair{SIGTERM, Moment::sending}, std::pair{SIGINT, Moment::sending},
                                             std::pair{SIGHUP, Moment::sending}, std::pair{SIGTERM, Moment::revealed}}) {
    SCOPED_TRACE(signalNumber);
    SCOPED_TRACE(moment == Moment::sending ? "once NDI sends" : "at the reveal");
    QTemporaryDir data;
    seedNdiOn(data.path());
    const QString calls = QDir(data.path()).filePath("ndi-calls.txt");
    QProcessEnvironment environment = server.environment();
    environment.insert(kChildMarker, "1");
    environment.insert("TIVRO_DATA_DIR", data.path());
    environment.insert("NDI_RUNTIME_PATH", TIVRO_FAKE_NDI_RUNTIME);
    environment.insert("FAKE_NDI_CALLS", calls);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ProgramExitChild.*"});
    ASSERT_TRUE(program.waitForStarted(10000));
    QByteArray output;
    const bool ready = waitFor(
        [&] {
          program.waitForReadyRead(10);
          output += program.readAll();
          return moment == Moment::revealed ? output.contains("startup.revealed")
                                            : callsIn(calls).contains("send_create");
        },
        90000);
    if (!ready) program.kill();
    ASSERT_TRUE(ready) << output.right(4000).toStdString();

    ::kill(pid_t(program.processId()), signalNumber);
    ASSERT_TRUE(program.waitForFinished(30000)) << program.readAll().right(4000).toStdString();
    const std::string log = (output + program.readAll()).right(4000).toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << log;
    EXPECT_EQ(program.exitCode(), 0) << log;
    EXPECT_FALSE(QString::fromStdString(log).contains(u"getPlacement failed")) << log;
    if (moment == Moment::sending) {
      const QStringList made = callsIn(calls);
      EXPECT_TRUE(made.contains("send_destroy")) << made.join(' ').toStdString();
      EXPECT_EQ(made.value(made.size() - 1), "destroy") << made.join(' ').toStdString();
    }
    // The database was closed: its log went back into the file.
    EXPECT_FALSE(QFile::exists(QDir(data.path()).filePath("tivro.db-wal")));
    std::unique_ptr<TivroDatabase> db = TivroDatabase::openAtPath(QDir(data.path()).filePath("tivro.db"), [] {});
    const GeneralSettings stored = test::await(db->getGeneralSettings()).require();
    EXPECT_TRUE(stored.mainWindowPlacement.has_value() && !stored.mainWindowPlacement->isEmpty()) << log;
    test::await(db->close());
  }
}

}  // namespace
}  // namespace tivro
