// Closing the program while a long import runs, every way a person or the system closes it and
// in every step of the import: the import stops and is rolled back (or, had it already been
// written, stays whole), the placement is saved and the library closed, the process ends with 0
// within 3 s, and nothing of the import is left: no rows, no presentation without its slides,
// no page pictures, no working folder in the temporary folder.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

#include "program_exit_support.h"
#include "shared/database/tivro_database.h"
#include "support/virtual_x_server.h"

namespace tivro {
namespace {

using namespace exit_road;

// Each close through the window is tried this many times per step: one that is lost now and
// then (a key chord, a click) shows only in repeats.
constexpr int kRepeats = 5;
constexpr int kExitLimitMs = 3000;

qint64 countIn(TivroDatabase& db, const QString& sql) { return test::await(db.select(sql)).value(0, 0).integer(); }

QStringList leftIn(const QString& folder, const QStringList& patterns) {
  QStringList found;
  for (QDirIterator it(folder, patterns, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories); it.hasNext();)
    found << it.next();
  return found;
}

struct Ended {
  bool soon = false;
  qint64 afterMs = 0;
  QString log;
};

// Waits for the end of a program that was just closed.
Ended waitForEnd(QProcess& program, const QByteArray& output) {
  QElapsedTimer clock;
  clock.start();
  Ended ended;
  ended.soon = program.waitForFinished(kExitLimitMs);
  if (!ended.soon) program.waitForFinished(120000);
  ended.afterMs = clock.elapsed();
  ended.log = QString::fromUtf8(output + program.readAll());
  return ended;
}

void expectClosedCleanly(const QProcess& program, const Ended& ended) {
  const std::string tail = ended.log.right(4000).toStdString();
  EXPECT_TRUE(ended.soon) << "still running 3 s after the close was taken";
  // The window stays until the close's work is done: the close is timed from its start.
  const std::optional<qint64> took = closeTookMs(ended.log);
  EXPECT_TRUE(took && *took <= kExitLimitMs) << "the close took " << took.value_or(-1) << " ms: " << tail;
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << tail;
  EXPECT_EQ(program.exitCode(), 0) << tail;
  EXPECT_TRUE(ended.log.contains(u"runner.exitCode=0")) << tail;
  EXPECT_TRUE(ended.log.contains(u"app.closed")) << tail;
  EXPECT_FALSE(ended.log.contains(u"app.closeFailed")) << tail;
}

struct Case {
  WayOut way;
  const char* step;
  int times;
};

// The closes through the window, each `kRepeats` times, and the signals once, in each step.
std::vector<Case> casesFor(std::initializer_list<const char*> steps) {
  std::vector<Case> cases;
  for (const char* step : steps) {
    for (WayOut way : {WayOut::closeButton, WayOut::windowManager, WayOut::altF4}) cases.push_back({way, step, kRepeats});
    cases.push_back({WayOut::sigterm, step, 1});
  }
  return cases;
}

TEST(ProgramExit, QuittingDuringALargeImportLosesNothing) {
  if (isChild()) GTEST_SKIP();
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "xdotool is not installed";
  test::VirtualXServer server;
  ASSERT_EQ(server.start(test::singleScreen()), QString());
  ASSERT_EQ(server.startWindowManager(), QString());
  // While the slides are made on a worker, before any write; and while they are written.
  std::vector<Case> cases = casesFor({"preparing", "writing"});
  cases.push_back({WayOut::sigint, "writing", 1});
  cases.push_back({WayOut::sighup, "writing", 1});
  for (const Case& c : cases) {
    for (int run = 0; run < c.times; ++run) {
      SCOPED_TRACE(testing::Message() << nameOf(c.way) << " while " << c.step << ", run " << run + 1);
      const bool preparing = std::string_view(c.step) == "preparing";
      QTemporaryDir data;
      const QString database = QDir(data.path()).filePath("tivro.db");
      QProcessEnvironment environment = server.environment();
      environment.insert(kImportSlides, "150000");
      QProcess program;
      ASSERT_TRUE(startChild(program, environment, data.path()));
      QByteArray output;
      // The import is writing once the library has grown by megabytes since the window came up.
      qint64 atReveal = -1;
      const bool inStep = waitFor(
          [&] {
            readInto(program, output);
            if (preparing) return output.contains("slides.preparing") || output.contains("import.");
            if (atReveal < 0 && output.contains("startup.revealed")) atReveal = QFileInfo(database).size();
            return (atReveal >= 0 && QFileInfo(database).size() > atReveal + 16 * 1024 * 1024) || output.contains("import.");
          },
          180000);
      if (!inStep) program.kill();
      ASSERT_TRUE(inStep) << output.right(4000).toStdString();
      ASSERT_FALSE(output.contains("import.")) << "the import ended before the quit: " << output.right(3000).toStdString();

      ASSERT_TRUE(closeProgram(c.way, server.environment(), program));
      const Ended ended = waitForEnd(program, output);
      expectClosedCleanly(program, ended);
      std::printf("[ closed   ] %s while %s: ended %lld ms after the window went, %lld ms after the close began\n",
                  nameOf(c.way), c.step, qlonglong(ended.afterMs), qlonglong(closeTookMs(ended.log).value_or(-1)));
      EXPECT_TRUE(ended.log.contains(u"import.failed")) << ended.log.right(3000).toStdString();
      for (const char* left : {"-wal", "-journal"}) EXPECT_FALSE(QFile::exists(database + left)) << left;

      std::unique_ptr<TivroDatabase> db = TivroDatabase::openAtPath(database, [] {});
      EXPECT_EQ(countIn(*db, "SELECT COUNT(*) FROM presentations p WHERE NOT EXISTS "
                             "(SELECT 1 FROM slides s WHERE s.deck_id = p.deck_id)"), 0) << "a presentation without its slides";
      EXPECT_EQ(countIn(*db, "SELECT COUNT(*) FROM presentations WHERE title = 'big15'"), 0) << "the stopped import was rolled back";
      const GeneralSettings stored = test::await(db->getGeneralSettings()).require();
      EXPECT_TRUE(stored.mainWindowPlacement.has_value() && !stored.mainWindowPlacement->isEmpty()) << ended.log.right(3000).toStdString();
      test::await(db->close());
      if (HasFatalFailure()) return;
    }
  }
}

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

// While the pages are rendered, while they are copied into the media folder, and while the
// presentation is written: a close in the first two undoes the import; in the last it may come
// after the write, and then the import stays, whole.
TEST(ProgramExit, QuittingDuringAPdfImportEndsAtOnceAndLeavesNothing) {
  if (isChild()) GTEST_SKIP();
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "xdotool is not installed";
  test::VirtualXServer server;
  ASSERT_EQ(server.start(test::singleScreen()), QString());
  ASSERT_EQ(server.startWindowManager(), QString());
  QTemporaryDir files;
  // Long enough that a close in its first step lands there; the later steps come sooner.
  const QString longPdf = QDir(files.path()).filePath("manual.pdf");
  writePdf(longPdf, 400);
  const QString shortPdf = QDir(files.path()).filePath("short/manual.pdf");
  QDir(files.path()).mkpath("short");
  writePdf(shortPdf, 60);
  for (const Case& c : casesFor({"rendering", "copying", "creating"})) {
    for (int run = 0; run < c.times; ++run) {
      SCOPED_TRACE(testing::Message() << nameOf(c.way) << " while " << c.step << ", run " << run + 1);
      const QByteArray step = QByteArray("pdf.") + c.step;
      QTemporaryDir data;
      QTemporaryDir temporary;
      QProcessEnvironment environment = server.environment();
      environment.insert(kImportPdf, step == "pdf.rendering" ? longPdf : shortPdf);
      environment.insert("TMPDIR", temporary.path());
      QProcess program;
      ASSERT_TRUE(startChild(program, environment, data.path()));
      QByteArray output;
      const bool inStep = waitFor(
          [&] {
            readInto(program, output);
            return output.contains(step) || output.contains("import.");
          },
          180000);
      if (!inStep) program.kill();
      ASSERT_TRUE(inStep) << output.right(4000).toStdString();
      ASSERT_TRUE(closeProgram(c.way, server.environment(), program));
      const Ended ended = waitForEnd(program, output);
      expectClosedCleanly(program, ended);
      // A close that came before the presentation was written undoes the import.
      const qsizetype closing = ended.log.indexOf(u"shell.closing");
      const qsizetype creating = ended.log.indexOf(u"pdf.creating");
      const bool kept = ended.log.contains(u"import.ended");
      const bool beforeWriting = closing >= 0 && (creating < 0 || closing < creating);
      if (beforeWriting) {
        EXPECT_FALSE(kept) << "the import was kept after the close was taken";
      }
      std::printf("[ closed   ] %s while %s: %s, ended %lld ms after the window went, %lld ms after the close began\n",
                  nameOf(c.way), c.step, kept ? "kept whole" : beforeWriting ? "undone" : "undone in its write",
                  qlonglong(ended.afterMs), qlonglong(closeTookMs(ended.log).value_or(-1)));
      EXPECT_EQ(leftIn(temporary.path(), {"tivro_*"}), QStringList());
      std::unique_ptr<TivroDatabase> db = TivroDatabase::openAtPath(QDir(data.path()).filePath("tivro.db"), [] {});
      // Kept whole: every page, its picture and its slide.
      const qint64 pages = kept ? 60 : 0;
      if (!kept) {
        EXPECT_EQ(leftIn(data.path(), {"*.png"}), QStringList());
      }
      EXPECT_EQ(countIn(*db, "SELECT COUNT(*) FROM media_items"), pages);
      EXPECT_EQ(countIn(*db, "SELECT COUNT(*) FROM presentations WHERE title = 'manual'"), kept ? 1 : 0);
      EXPECT_EQ(countIn(*db, "SELECT COUNT(*) FROM slides s JOIN presentations p ON s.deck_id = p.deck_id "
                             "WHERE p.title = 'manual'"), pages);
      test::await(db->close());
      if (HasFatalFailure()) return;
    }
  }
}

// The Cancel on the import card, clicked through XTest while the slides are made: the import
// stops and leaves nothing, the card goes with no failure notice, and the program runs on.
TEST(ProgramExit, CancellingALargeImportLeavesNothingAndRunsOn) {
  if (isChild()) GTEST_SKIP();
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
