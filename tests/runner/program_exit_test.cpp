// The program in a process of its own (this test binary run again, starting the runner and the
// application's entry point as the executable does) on a virtual X server, with NDI output on
// through a stand-in runtime that writes down its calls: a termination signal closes it as the
// window's close does. The placement is saved, the NDI sender and library are let go, the
// database is closed, and the process ends with 0.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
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
#include "platform/channel_test_support.h"
#include "platform/engine/engine_instance.h"
#include "platform/state/provider_scope.h"
#include "runner/runner.h"
#include "shared/database/tivro_database.h"
#include "support/virtual_x_server.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_route.h"

namespace tivro {
namespace {

constexpr const char* kChildMarker = "TIVRO_PROGRAM_EXIT_CHILD";
// Set for the child: once up, it imports this many text slides, as Import text… of a large file
// does, and says how the import ended.
constexpr const char* kImportSlides = "TIVRO_PROGRAM_EXIT_IMPORT";
// Set for the child: its library closes, and then the close fails, as a disk that fills up at
// the last write would make it.
constexpr const char* kFailingClose = "TIVRO_PROGRAM_EXIT_FAILING_CLOSE";
// Set for the child with the import: it runs as the sidebar runs it, under the card with its
// Cancel, and the child says where that Cancel is once the card is up.
constexpr const char* kImportCancellable = "TIVRO_PROGRAM_EXIT_CANCELLABLE";
// Set for the child: once up, it imports the PDF at this path as Import slides… does.
constexpr const char* kImportPdf = "TIVRO_PROGRAM_EXIT_PDF";

QCoro::Task<OpenedLibrary> openWithFailingClose(QString path, std::function<void()> onUpgradeStarted) {
  OpenedLibrary library = co_await openLibraryFile(path, std::move(onUpgradeStarted));
  const std::function<QCoro::Task<>()> close = library.close;
  library.close = [close]() -> QCoro::Task<> {
    return [](std::function<QCoro::Task<>()> closing) -> QCoro::Task<> {
      co_await closing();
      throw std::runtime_error("the disk is full");
    }(close);
  };
  co_return library;
}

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

// Starts the child on the data folder: the program, in this test binary, on the X server.
bool startChild(QProcess& program, QProcessEnvironment environment, const QString& dataFolder) {
  environment.insert(kChildMarker, "1");
  environment.insert("TIVRO_DATA_DIR", dataFolder);
  environment.insert("QT_QPA_PLATFORM", "xcb");
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ProgramExitChild.*"});
  return program.waitForStarted(10000);
}

void readInto(QProcess& program, QByteArray& output) {
  program.waitForReadyRead(10);
  output += program.readAll();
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
    co_return co_await service->importParsedSlides(
        std::move(onProgress), {.filePath = QStringLiteral("/texts/big15.txt"), .stop = std::move(stop)}, texts, QString());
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
  bool told = false;
  const auto onProgress = [&told, progress](const DocumentImportProgress& value) {
    if (progress) progress->setValue(value);
    if (!told && value.stage == DocumentImportStage::rasterizingPages && value.current > 0) {
      told = true;
      qInfo("pdf.rendering");
    }
  };
  try {
    const DocumentImportResult result = co_await service->importDocument(onProgress, {.filePath = path});
    qInfo("import.ended slides=%d", result.slideCount);
  } catch (const std::exception& e) {
    qInfo("import.failed %s", e.what());
  }
}

// The child: the program as the executable starts it; once it is up, NDI output runs as when
// the operator opens its settings page. It runs until something ends it, and then nothing keeps
// the window's state alive.
TEST(ProgramExitChild, RunsUntilEnded) {
  if (qEnvironmentVariable(kChildMarker) != u"1") GTEST_SKIP() << "runs in the child of ProgramExit";
  previousHandler = qInstallMessageHandler(watchForReveal);
  std::weak_ptr<ProviderContainer> state;
  {
    TivroMainOptions options;
    if (qEnvironmentVariableIsSet(kFailingClose)) options.boot.openLibrary = openWithFailingClose;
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
    environment.insert("NDI_RUNTIME_PATH", TIVRO_FAKE_NDI_RUNTIME);
    environment.insert("FAKE_NDI_CALLS", calls);
    QProcess program;
    ASSERT_TRUE(startChild(program, environment, data.path()));
    QByteArray output;
    const bool ready = waitFor(
        [&] {
          readInto(program, output);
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

// A close that fails says why and ends the process with 1, not with the 0 of a clean close.
TEST(ProgramExit, AFailedCloseEndsWithOneAndSaysWhy) {
  if (qEnvironmentVariable(kChildMarker) == u"1") GTEST_SKIP();
  test::VirtualXServer server;
  ASSERT_EQ(server.start(test::singleScreen()), QString());
  QTemporaryDir data;
  QProcessEnvironment environment = server.environment();
  environment.insert(kFailingClose, "1");
  QProcess program;
  ASSERT_TRUE(startChild(program, environment, data.path()));
  QByteArray output;
  const bool revealed = waitFor(
      [&] {
        readInto(program, output);
        return output.contains("startup.revealed");
      },
      90000);
  if (!revealed) program.kill();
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

enum class WayOut { sigterm, sigint, sighup, windowClosed, closeButton };

// What xdotool printed, when it ran to its end with success.
std::optional<QString> xdotool(const QProcessEnvironment& environment, const QStringList& arguments) {
  QProcess tool;
  tool.setProcessEnvironment(environment);
  tool.start(QStringLiteral("xdotool"), arguments);
  if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit) return std::nullopt;
  // search answers 1 when it finds nothing
  if (tool.exitCode() != 0 && !(arguments.first() == u"search" && tool.exitCode() == 1)) return std::nullopt;
  return QString::fromUtf8(tool.readAllStandardOutput());
}

QStringList visibleTivroWindows(const QProcessEnvironment& environment) {
  const std::optional<QString> ids = xdotool(environment, {"search", "--onlyvisible", "--name", "^Tivro$"});
  return ids ? ids->split(u'\n', Qt::SkipEmptyParts) : QStringList();
}

// The window's close button as the operator reaches it: the window manager's Alt+F4. The close
// counts as taken once the main window is unmapped (the closing card that may follow is a window
// of its own). openbox loads its key bindings at the first key press an X server sees, and a
// chord pressed in that moment goes nowhere: a harmless key goes first, and a chord the window
// manager did not act on is pressed again.
bool closeWindowWithKeys(const QProcessEnvironment& environment) {
  const std::optional<QString> found = xdotool(environment, {"search", "--sync", "--onlyvisible", "--name", "^Tivro$"});
  if (!found) return false;
  const QString window = found->split(u'\n', Qt::SkipEmptyParts).value(0);
  if (window.isEmpty() || !xdotool(environment, {"key", "--clearmodifiers", "shift"})) return false;
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (!xdotool(environment, {"windowactivate", "--sync", window, "key", "--clearmodifiers", "alt+F4"})) {
      // The window went between the search and the key: the close was taken.
      if (!visibleTivroWindows(environment).contains(window)) return true;
      continue;
    }
    if (waitFor([&] { return !visibleTivroWindows(environment).contains(window); }, 10000)) return true;
  }
  return false;
}

// The × of the window's own title bar, at its top right corner (46 x 44), clicked through XTest
// while a card is up over the window; taken once the main window is unmapped.
bool closeWithTheWindowsButton(const QProcessEnvironment& environment) {
  const std::optional<QString> found = xdotool(environment, {"search", "--sync", "--onlyvisible", "--name", "^Tivro$"});
  if (!found) return false;
  const QString window = found->split(u'\n', Qt::SkipEmptyParts).value(0);
  const std::optional<QString> shape = xdotool(environment, {"getwindowgeometry", "--shell", window});
  if (window.isEmpty() || !shape) return false;
  QHash<QString, int> g;
  for (const QString& line : shape->split(u'\n', Qt::SkipEmptyParts)) g.insert(line.section(u'=', 0, 0), line.section(u'=', 1).toInt());
  const QString x = QString::number(g.value(QStringLiteral("X")) + g.value(QStringLiteral("WIDTH")) - 23);
  const QString y = QString::number(g.value(QStringLiteral("Y")) + 22);
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!xdotool(environment, {"mousemove", "--sync", x, y, "click", "1"})) return false;
    if (waitFor([&] { return !visibleTivroWindows(environment).contains(window); }, 10000)) return true;
  }
  return false;
}

// Quitting while a large import writes: the import is stopped and rolled back, the placement is
// saved and the library closed; the process ends with 0 only then, leaving no journal behind and
// no presentation without its slides.
TEST(ProgramExit, QuittingDuringALargeImportLosesNothing) {
  if (qEnvironmentVariable(kChildMarker) == u"1") GTEST_SKIP();
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "xdotool is not installed";
  test::VirtualXServer server;
  ASSERT_EQ(server.start(test::singleScreen()), QString());
  ASSERT_EQ(server.startWindowManager(), QString());
  const struct {
    const char* name;
    WayOut way;
    bool whilePreparing = false;  // while the slides are made on a worker, before any write
  } ways[] = {{"SIGTERM while preparing", WayOut::sigterm, true},
              {"window closed while preparing", WayOut::windowClosed, true},
              {"close button while preparing", WayOut::closeButton, true},
              {"close button", WayOut::closeButton},
              {"SIGTERM", WayOut::sigterm},
              {"SIGINT", WayOut::sigint},
              {"SIGHUP", WayOut::sighup},
              {"window closed", WayOut::windowClosed}};
  for (const auto& w : ways) {
    SCOPED_TRACE(w.name);
    QTemporaryDir data;
    const QString database = QDir(data.path()).filePath("tivro.db");
    QProcessEnvironment environment = server.environment();
    environment.insert(kImportSlides, "150000");
    QProcess program;
    ASSERT_TRUE(startChild(program, environment, data.path()));
    QByteArray output;
    // The import is writing once the library has grown by megabytes since the window came up.
    qint64 atReveal = -1;
    const bool writing = waitFor(
        [&] {
          readInto(program, output);
          if (w.whilePreparing) return output.contains("slides.preparing") || output.contains("import.");
          if (atReveal < 0 && output.contains("startup.revealed")) atReveal = QFileInfo(database).size();
          return (atReveal >= 0 && QFileInfo(database).size() > atReveal + 16 * 1024 * 1024) || output.contains("import.");
        },
        180000);
    if (!writing) program.kill();
    ASSERT_TRUE(writing) << output.right(4000).toStdString();
    ASSERT_FALSE(output.contains("import.")) << "the import ended before the quit: " << output.right(3000).toStdString();

    if (w.way == WayOut::windowClosed) {
      ASSERT_TRUE(closeWindowWithKeys(server.environment()));
    } else if (w.way == WayOut::closeButton) {
      ASSERT_TRUE(closeWithTheWindowsButton(server.environment()));
    } else {
      const int number = w.way == WayOut::sigterm ? SIGTERM : w.way == WayOut::sigint ? SIGINT : SIGHUP;
      ::kill(pid_t(program.processId()), number);
    }
    // Work on the pool is stopped with the rest: the process does not wait out the slide making.
    const bool endedSoon = w.whilePreparing && program.waitForFinished(3000);
    if (w.whilePreparing) {
      EXPECT_TRUE(endedSoon) << "still running 3 s after the close was taken";
    }
    if (!endedSoon) {
      ASSERT_TRUE(program.waitForFinished(120000)) << program.readAll().right(4000).toStdString();
    }
    const QString log = QString::fromUtf8(output + program.readAll());
    const std::string tail = log.right(4000).toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << tail;
    EXPECT_EQ(program.exitCode(), 0) << tail;
    EXPECT_TRUE(log.contains(u"runner.exitCode=0")) << tail;
    EXPECT_TRUE(log.contains(u"import.failed")) << tail;
    EXPECT_TRUE(log.contains(u"app.closed")) << tail;
    EXPECT_FALSE(log.contains(u"app.closeFailed")) << tail;
    for (const char* left : {"-wal", "-journal"}) EXPECT_FALSE(QFile::exists(database + left)) << left;

    std::unique_ptr<TivroDatabase> db = TivroDatabase::openAtPath(database, [] {});
    const SqlResult halves = test::await(db->select(
        "SELECT title FROM presentations p WHERE NOT EXISTS (SELECT 1 FROM slides s WHERE s.deck_id = p.deck_id)"));
    EXPECT_EQ(halves.rowCount(), 0) << "a presentation without its slides";
    const SqlResult big = test::await(db->select("SELECT COUNT(*) FROM presentations WHERE title = 'big15'"));
    EXPECT_EQ(big.value(0, 0).integer(), 0) << "the stopped import was rolled back";
    const GeneralSettings stored = test::await(db->getGeneralSettings()).require();
    EXPECT_TRUE(stored.mainWindowPlacement.has_value() && !stored.mainWindowPlacement->isEmpty()) << tail;
    test::await(db->close());
  }
}

}  // namespace
}  // namespace tivro

namespace tivro {
namespace {

// A PDF of `pages` US Letter pages, each with a little on it.
void writePdf(const QString& path, int pages) {
  QPdfWriter writer(path);
  writer.setResolution(72);
  writer.setPageSize(QPageSize(QPageSize::Letter));
  QPainter painter(&writer);
  for (int i = 0; i < pages; ++i) {
    if (i > 0) writer.newPage();
    painter.fillRect(QRectF(40, 40, 200, 120), QColor::fromHsv((i * 37) % 360, 200, 220));
    painter.drawText(QPointF(60, 240), QStringLiteral("Page %1").arg(i + 1));
  }
}

qint64 countIn(TivroDatabase& db, const QString& sql) { return test::await(db.select(sql)).value(0, 0).integer(); }

// Closing while the pages of a long PDF are rendered: the import stops at the next page, the
// process ends within 3 s with 0, and no page picture, media row or presentation of it stays.
TEST(ProgramExit, QuittingDuringAPdfImportEndsAtOnceAndLeavesNothing) {
  if (qEnvironmentVariable(kChildMarker) == u"1") GTEST_SKIP();
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "xdotool is not installed";
  test::VirtualXServer server;
  ASSERT_EQ(server.start(test::singleScreen()), QString());
  ASSERT_EQ(server.startWindowManager(), QString());
  QTemporaryDir files;
  const QString pdf = QDir(files.path()).filePath("manual.pdf");
  writePdf(pdf, 400);
  for (const auto& [name, way] : {std::pair{"SIGTERM", WayOut::sigterm}, std::pair{"window closed", WayOut::windowClosed},
                                  std::pair{"close button", WayOut::closeButton}}) {
    SCOPED_TRACE(name);
    QTemporaryDir data;
    QProcessEnvironment environment = server.environment();
    environment.insert(kImportPdf, pdf);
    QProcess program;
    ASSERT_TRUE(startChild(program, environment, data.path()));
    QByteArray output;
    const bool rendering = waitFor(
        [&] {
          readInto(program, output);
          return output.contains("pdf.rendering") || output.contains("import.");
        },
        180000);
    if (!rendering) program.kill();
    ASSERT_TRUE(rendering) << output.right(4000).toStdString();
    ASSERT_FALSE(output.contains("import.")) << output.right(3000).toStdString();

    if (way == WayOut::windowClosed) {
      ASSERT_TRUE(closeWindowWithKeys(server.environment()));
    } else if (way == WayOut::closeButton) {
      ASSERT_TRUE(closeWithTheWindowsButton(server.environment()));
    } else {
      ::kill(pid_t(program.processId()), SIGTERM);
    }
    const bool endedSoon = program.waitForFinished(3000);
    EXPECT_TRUE(endedSoon) << "still running 3 s after the close was taken";
    if (!endedSoon) {
      ASSERT_TRUE(program.waitForFinished(120000));
    }
    const QString log = QString::fromUtf8(output + program.readAll());
    const std::string tail = log.right(4000).toStdString();
    EXPECT_EQ(program.exitCode(), 0) << tail;
    EXPECT_TRUE(log.contains(u"app.closed")) << tail;
    QStringList pictures;
    for (QDirIterator it(data.path(), {"*.png"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
      pictures << it.next();
    EXPECT_TRUE(pictures.isEmpty()) << pictures.join(' ').toStdString();
    std::unique_ptr<TivroDatabase> db = TivroDatabase::openAtPath(QDir(data.path()).filePath("tivro.db"), [] {});
    EXPECT_EQ(countIn(*db, "SELECT COUNT(*) FROM media_items"), 0);
    EXPECT_EQ(countIn(*db, "SELECT COUNT(*) FROM presentations WHERE title = 'manual'"), 0);
    test::await(db->close());
  }
}

// The Cancel on the import card, clicked through XTest while the slides are made: the import
// stops and leaves nothing, the card goes with no failure notice, and the program runs on.
TEST(ProgramExit, CancellingALargeImportLeavesNothingAndRunsOn) {
  if (qEnvironmentVariable(kChildMarker) == u"1") GTEST_SKIP();
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "xdotool is not installed";
  test::VirtualXServer server;
  ASSERT_EQ(server.start(test::singleScreen()), QString());
  ASSERT_EQ(server.startWindowManager(), QString());
  QTemporaryDir data;
  QProcessEnvironment environment = server.environment();
  environment.insert(kImportSlides, "150000");
  environment.insert(kImportCancellable, "1");
  QProcess program;
  ASSERT_TRUE(startChild(program, environment, data.path()));
  QByteArray output;
  const bool shown = waitFor(
      [&] {
        readInto(program, output);
        return output.contains("cancel.at") || output.contains("import.");
      },
      180000);
  if (!shown) program.kill();
  ASSERT_TRUE(shown) << output.right(4000).toStdString();
  ASSERT_FALSE(output.contains("import.")) << output.right(3000).toStdString();
  const QString line = QString::fromUtf8(output).section(QStringLiteral("cancel.at "), 1).section(u'\n', 0, 0);
  const QString x = line.section(u' ', 0, 0), y = line.section(u' ', 1, 1).trimmed();
  ASSERT_TRUE(xdotool(server.environment(), {"mousemove", "--sync", x, y, "click", "1"}));
  const bool ended = waitFor(
      [&] {
        readInto(program, output);
        return output.contains("import.flowEnded");
      },
      120000);
  if (!ended) program.kill();
  ASSERT_TRUE(ended) << output.right(4000).toStdString();
  EXPECT_TRUE(output.contains("import.flowEnded cards=0")) << output.right(3000).toStdString();

  ::kill(pid_t(program.processId()), SIGTERM);
  ASSERT_TRUE(program.waitForFinished(30000));
  const QString log = QString::fromUtf8(output + program.readAll());
  EXPECT_EQ(program.exitCode(), 0) << log.right(4000).toStdString();
  std::unique_ptr<TivroDatabase> db = TivroDatabase::openAtPath(QDir(data.path()).filePath("tivro.db"), [] {});
  EXPECT_EQ(countIn(*db, "SELECT COUNT(*) FROM presentations WHERE title = 'big15'"), 0);
  EXPECT_EQ(countIn(*db, "SELECT COUNT(*) FROM presentations p WHERE NOT EXISTS "
                         "(SELECT 1 FROM slides s WHERE s.deck_id = p.deck_id)"), 0);
  test::await(db->close());
}

}  // namespace
}  // namespace tivro
