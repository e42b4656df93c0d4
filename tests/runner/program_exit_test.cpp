// The program in a process of its own (this test binary run again, starting the runner and the
// application's entry point as the executable does) on a virtual X server, with NDI output on
// through a stand-in runtime that writes down its calls: a termination signal closes it as the
// window's close does. The placement is saved, the NDI sender and library are let go, the
// database is closed, and the process ends with 0.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <optional>

#include "app/entry/tivro_app.h"
#include "app/boot/library_opener.h"
#include "app/entry/tivro_main.h"
#include "features/document_import/state/document_import_providers.h"
#include "features/left_sidebar/ui/import_dialogs.h"
#include "features/left_sidebar/ui/tivro_left_sidebar.h"
#include "features/output_windows/ndi/ndi_audience_output_controller.h"
#include "platform/async/work_in_flight.h"
#include "platform/channel_test_support.h"
#include "platform/engine/engine_instance.h"
#include "platform/state/provider_scope.h"
#include "runner/runner.h"
#include "shared/database/tivro_database.h"
#include "support/virtual_x_server.h"
#include "program_exit_support.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_route.h"

namespace tivro {
namespace {

using namespace exit_road;

// The library as the program opens it, its close run through `around`.
using CloseAround = QCoro::Task<> (*)(std::function<QCoro::Task<>()> close);
template <CloseAround around>
QCoro::Task<OpenedLibrary> openWithCloseAround(QString path, std::function<void()> onUpgradeStarted) {
  OpenedLibrary library = co_await openLibraryFile(path, std::move(onUpgradeStarted));
  const std::function<QCoro::Task<>()> close = library.close;
  library.close = [close]() -> QCoro::Task<> { return around(close); };
  co_return library;
}

// The close fails once the library has closed, as a disk that fills up at the last write would.
QCoro::Task<> failingAfter(std::function<QCoro::Task<>()> close) {
  co_await close();
  throw std::runtime_error("the disk is full");
}

// The close waits for the test's word first, as a close held up by work still stopping.
QCoro::Task<> heldBefore(std::function<QCoro::Task<>()> close) {
  const QString word = qEnvironmentVariable(kHeldClose);
  const std::function<bool()> held = [word] { return !QFile::exists(word); };
  co_await whileBusy(held, std::chrono::minutes(2));
  co_await close();
}

void seedNdiOn(const QString& dataFolder) {
  std::unique_ptr<TivroDatabase> db = TivroDatabase::openAtPath(QDir(dataFolder).filePath("tivro.db"), [] {});
  GeneralSettings general = test::await(db->getGeneralSettings()).require();
  general.ndiOutput.audienceEnabled = true;
  test::await(db->setGeneralSettings(general));
  test::await(db->close());
}

QString ndiCallsIn(const QString& dataFolder) { return QDir(dataFolder).filePath("ndi-calls.txt"); }

// The child's environment with NDI output on, through the stand-in runtime that writes its calls
// down beside the library.
QProcessEnvironment withNdiOn(QProcessEnvironment environment, const QString& dataFolder) {
  seedNdiOn(dataFolder);
  environment.insert("NDI_RUNTIME_PATH", TIVRO_FAKE_NDI_RUNTIME);
  environment.insert("FAKE_NDI_CALLS", ndiCallsIn(dataFolder));
  return environment;
}

// Reads the child's output until `ready`; a child that never gets there is ended.
bool waitUntilReady(QProcess& program, QByteArray& output, const std::function<bool()>& ready) {
  const bool got = waitFor(
      [&] {
        readInto(program, output);
        return ready();
      },
      90000);
  if (!got) program.kill();
  return got;
}

// The start-up has finished once the window was revealed; the child waits for that line.
std::atomic<bool> revealed = false;
QtMessageHandler previousHandler = nullptr;

void watchForReveal(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(u"startup.revealed")) revealed = true;
  if (previousHandler) previousHandler(type, context, message);
}

QCoro::Task<> importAndSay(std::shared_ptr<TextDocumentImportService> service, QStringList texts) {
  try {
    qInfo("slides.preparing");
    QCoro::Task<DocumentImportResult> importing =
        service->importParsedSlides({}, {.filePath = QStringLiteral("/texts/big15.txt")}, texts, QString());
    const DocumentImportResult result = co_await std::move(importing);
    qInfo("import.ended slides=%d", result.slideCount);
  } catch (const std::exception& e) {
    qInfo("import.failed %s", e.what());
  }
}

// As the import card shows it, which stays up until the process ends.
void startLargeImport(TivroApp* app, ProviderContainer& container, int slides) {
  auto* progress = new ImportProgressValue(
      {.stage = DocumentImportStage::preparing, .message = QStringLiteral("Preparing import…")}, app);
  showZa4ImportProgress(app, progress);
  QStringList texts;
  texts.reserve(slides);
  for (int i = 0; i < slides; ++i)
    texts << QStringLiteral("Verse %1 of the long import\nwith a second line to it").arg(i);
  importAndSay(container.read(textDocumentImportServiceProvider), std::move(texts));
}

// As the sidebar runs it, Cancel and all; says where the Cancel is and how the flow ended.
void startCancellableImport(TivroApp* app, ProviderContainer& container, int slides) {
  QStringList texts;
  texts.reserve(slides);
  for (int i = 0; i < slides; ++i) texts << QStringLiteral("Verse %1 of the long import").arg(i);
  std::shared_ptr<TextDocumentImportService> service = container.read(textDocumentImportServiceProvider);
  const ImportWork work = [service, texts](DocumentImportProgressCallback onProgress,
                                           WorkerStop stop) -> QCoro::Task<std::optional<DocumentImportResult>> {
    qInfo("slides.preparing");
    // Made before the await: GCC 12 destroys a braced temporary inside an awaited expression twice.
    QCoro::Task<DocumentImportResult> importing = service->importParsedSlides(
        std::move(onProgress), {.filePath = QStringLiteral("/texts/big15.txt"), .stop = std::move(stop)}, texts, QString());
    co_return co_await std::move(importing);
  };
  QPointer<TivroApp> window = app;
  [](QPointer<TivroLeftSidebar> sidebar, ImportWork work, QPointer<TivroApp> window) -> QCoro::Task<> {
    co_await TivroLeftSidebar::runImportTask(sidebar, work);
    qInfo("import.flowEnded cards=%d", window ? int(Za4Route::openRoutes(window).size()) : -1);
  }(app->findChild<TivroLeftSidebar*>(), work, window);
  auto* poll = new QTimer(app);
  QObject::connect(poll, &QTimer::timeout, app, [app, poll] {
    // The card lies over the whole window, which holds the app.
    auto* cancel = app->window()->findChild<Za4Button*>(QStringLiteral("za4-import-progress-cancel"));
    Za4Route* route = cancel ? Za4Route::of(cancel) : nullptr;
    if (!route || route->progress() < 0.999 || !cancel->isVisible()) return;
    const QPoint at = cancel->mapToGlobal(cancel->rect().center());
    qInfo("cancel.at %d %d", at.x(), at.y());
    poll->deleteLater();
  });
  poll->start(50);
}

QCoro::Task<> importPdfAndSay(std::shared_ptr<DocumentSlideImportService> service, QString path,
                              QPointer<ImportProgressValue> progress) {
  std::optional<DocumentImportStage> told;
  const auto onProgress = [&told, progress](const DocumentImportProgress& value) {
    if (progress) progress->setValue(value);
    // A step is told once it is under way: the first page rendered, the first page copied.
    const bool begun = value.stage == DocumentImportStage::creatingPresentation || value.current > 0;
    if (told == value.stage || !begun) return;
    told = value.stage;
    if (value.stage == DocumentImportStage::rasterizingPages) qInfo("pdf.rendering");
    if (value.stage == DocumentImportStage::importingPageAssets) qInfo("pdf.copying");
    if (value.stage == DocumentImportStage::creatingPresentation) qInfo("pdf.creating");
  };
  try {
    // Made before the await: GCC 12 destroys a temporary inside an awaited expression twice.
    QCoro::Task<DocumentImportResult> importing = service->importDocument(onProgress, {.filePath = path});
    const DocumentImportResult result = co_await std::move(importing);
    qInfo("import.ended slides=%d", result.slideCount);
  } catch (const std::exception& e) {
    qInfo("import.failed %s", e.what());
  }
}

// The child: the program as the executable starts it; once it is up, NDI output runs as when
// the operator opens its settings page. It runs until something ends it, and then nothing keeps
// the window's state alive.
TEST(ProgramExitChild, RunsUntilEnded) {
  if (!isChild()) GTEST_SKIP() << "runs in the child of ProgramExit";
  previousHandler = qInstallMessageHandler(watchForReveal);
  std::weak_ptr<ProviderContainer> state;
  {
    TivroMainOptions options;
    if (qEnvironmentVariableIsSet(kFailingClose)) options.boot.openLibrary = openWithCloseAround<failingAfter>;
    if (qEnvironmentVariableIsSet(kHeldClose)) options.boot.openLibrary = openWithCloseAround<heldBefore>;
    runner::Runner runner(runner::Project{}, [options](EngineInstance& engine) { tivroMain(engine, options); });
    ASSERT_TRUE(runner.start());
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* app = runner.engine() ? runner.engine()->rootView()->findChild<TivroApp*>() : nullptr;
      if (!app || !revealed) return;
      // The cancellable import runs from the sidebar, as the operator starts it.
      if (qEnvironmentVariableIsSet(kImportCancellable) && !app->findChild<TivroLeftSidebar*>()) return;
      state = ProviderScope::findShared(app);
      poll.stop();
      if (const QString pdf = qEnvironmentVariable(kImportPdf); !pdf.isEmpty()) {
        auto* progress = new ImportProgressValue(
            {.stage = DocumentImportStage::preparing, .message = QStringLiteral("Preparing import…")}, app);
        showZa4ImportProgress(app, progress);
        importPdfAndSay(app->container().read(documentSlideImportServiceProvider), pdf, progress);
      } else if (const int slides = qEnvironmentVariableIntValue(kImportSlides); slides > 0 &&
                 qEnvironmentVariableIsSet(kImportCancellable)) {
        startCancellableImport(app, app->container(), slides);
      } else if (slides > 0) {
        startLargeImport(app, app->container(), slides);
      } else {
        app->container().read(ndiAudienceOutputControllerProvider);
      }
    });
    poll.start(50);
    // The code the executable would end with; a failed close fails this test with it.
    const int code = runner.exec();
    qInfo("runner.exitCode=%d", code);
    EXPECT_EQ(code, 0);
  }
  EXPECT_TRUE(state.expired());
}

// The signal comes once NDI sends (the shell is up), or as soon as the window is revealed, when
// the shell may not be there yet to decide the close.
TEST(ProgramExit, ATerminationSignalClosesAsTheWindowDoes) {
  if (isChild()) GTEST_SKIP();
  test::VirtualXServer server;
  ASSERT_EQ(server.start(test::singleScreen()), QString());
  enum class Moment { sending, revealed };
  for (const auto& [signalNumber, moment] : {std::pair{SIGTERM, Moment::sending}, std::pair{SIGINT, Moment::sending},
                                             std::pair{SIGHUP, Moment::sending}, std::pair{SIGTERM, Moment::revealed}}) {
    SCOPED_TRACE(signalNumber);
    SCOPED_TRACE(moment == Moment::sending ? "once NDI sends" : "at the reveal");
    QTemporaryDir data;
    const QString calls = ndiCallsIn(data.path());
    QProcess program;
    ASSERT_TRUE(startChild(program, withNdiOn(server.environment(), data.path()), data.path()));
    QByteArray output;
    const bool ready = waitUntilReady(program, output, [&] {
      return moment == Moment::revealed ? output.contains("startup.revealed") : callsIn(calls).contains("send_create");
    });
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

// Pixels of the closing card, which nothing else on the screen is drawn in.
qsizetype closingCardPixels(const QImage& screen) {
  qsizetype found = 0;
  for (int y = 0; y < screen.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
    for (int x = 0; x < screen.width(); ++x) found += (line[x] & 0xFFFFFF) == 0x16191F;
  }
  return found;
}

// A close that takes a while shows the closing card over the main window, and both stay on the
// screen until the work has stopped; then the window goes and the process ends.
TEST(ProgramExit, TheClosingCardStaysOverTheWindowUntilTheWorkHasStopped) {
  if (isChild()) GTEST_SKIP();
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "xdotool is not installed";
  test::VirtualXServer server;
  ASSERT_EQ(server.start(test::singleScreen()), QString());
  ASSERT_EQ(server.startWindowManager(), QString());
  QTemporaryDir data;
  const QString word = QDir(data.path()).filePath("stopped");
  QProcessEnvironment environment = withNdiOn(server.environment(), data.path());
  environment.insert(kHeldClose, word);
  QProcess program;
  ASSERT_TRUE(startChild(program, environment, data.path()));
  QByteArray output;
  // NDI sends once the shell is up, which decides the close.
  const bool up = waitUntilReady(program, output, [&] { return callsIn(ndiCallsIn(data.path())).contains("send_create"); });
  ASSERT_TRUE(up) << output.right(4000).toStdString();
  const QString window = mainWindow(server.environment());
  ASSERT_FALSE(window.isEmpty());
  ASSERT_LT(closingCardPixels(screenOf(server.environment())), 1000) << "the card before the close";

  ::kill(pid_t(program.processId()), SIGTERM);
  // The card is 420 x 96; most of it is its fill.
  const bool carded = waitFor(
      [&] {
        readInto(program, output);
        return closingCardPixels(screenOf(server.environment())) > 420 * 96 / 2 || program.state() == QProcess::NotRunning;
      },
      30000);
  const QImage shot = screenOf(server.environment());
  const bool windowStayed = isShown(server.environment(), window);
  const bool running = program.state() == QProcess::Running;
  QFile(word).open(QIODevice::WriteOnly);
  ASSERT_TRUE(program.waitForFinished(30000));
  const std::string log = QString::fromUtf8(output + program.readAll()).right(4000).toStdString();
  EXPECT_TRUE(carded && running) << "no closing card while the close was held up: " << log;
  EXPECT_TRUE(windowStayed) << "the window went before the work had stopped";
  EXPECT_GT(closingCardPixels(shot), 420 * 96 / 2);
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << log;
  EXPECT_EQ(program.exitCode(), 0) << log;
}

// A close that fails says why and ends the process with 1, not with the 0 of a clean close.
TEST(ProgramExit, AFailedCloseEndsWithOneAndSaysWhy) {
  if (isChild()) GTEST_SKIP();
  test::VirtualXServer server;
  ASSERT_EQ(server.start(test::singleScreen()), QString());
  QTemporaryDir data;
  QProcessEnvironment environment = server.environment();
  environment.insert(kFailingClose, "1");
  QProcess program;
  ASSERT_TRUE(startChild(program, environment, data.path()));
  QByteArray output;
  const bool revealed = waitUntilReady(program, output, [&] { return output.contains("startup.revealed"); });
  ASSERT_TRUE(revealed) << output.right(4000).toStdString();
  ::kill(pid_t(program.processId()), SIGTERM);
  ASSERT_TRUE(program.waitForFinished(30000));
  const QString log = QString::fromUtf8(output + program.readAll());
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << log.right(4000).toStdString();
  EXPECT_NE(program.exitCode(), 0) << log.right(4000).toStdString();
  EXPECT_TRUE(log.contains(u"runner.exitCode=1")) << log.right(4000).toStdString();
  EXPECT_TRUE(log.contains(u"app.closeFailed")) << log.right(4000).toStdString();
  EXPECT_TRUE(log.contains(u"the disk is full")) << log.right(4000).toStdString();
}

}  // namespace
}  // namespace tivro
