/*
 * Checks the diagnostics log in three places: the text that formatLogLine builds, the lines that
 * logEvent and logError hand to Qt's message handler, and the files that rotation leaves on disk.
 * The message handler and the log file belong to the whole process, so the tests put back the
 * previous handler and close the file before they compare results.
 */
#include "platform/log/log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace tivro;

namespace {

// Global because a Qt message handler is a plain function pointer and can't capture anything.
QStringList capturedLines;

void captureMessages(QtMsgType, const QMessageLogContext&, const QString& message) { capturedLines << message; }

// A file that can't be opened reads as empty text, so an EXPECT_FALSE on its contents also holds
// when the file is missing.
QString fileText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

TEST(DiagnosticsLog, FormatsOneLineRecords) {
  struct Case {
    LogFields fields;
    const char* line;
  };
  // A single word stays bare; empty text and text with a space, a quote or an equals sign get
  // quotes.
  const Case cases[] = {
      {{{"step", "openingLibrary"}, {"ms", 12}}, "[boot.step] step=openingLibrary ms=12"},
      {{{"ok", true}, {"ratio", 0.25}, {"none", nullptr}, {"big", qint64(1) << 40}},
       "[boot.step] ok=true ratio=0.25 none=null big=1099511627776"},
      {{{"message", "Tivro couldn't open"}, {"empty", ""}}, "[boot.step] message=\"Tivro couldn't open\" empty=\"\""},
      {{{"error", "line one\nline \"two\"\\"}}, "[boot.step] error=\"line one\\nline \\\"two\\\"\\\\\""},
      {{{"key", "a=b"}, {"ü", QStringLiteral("straße")}}, "[boot.step] key=\"a=b\" ü=straße"},
      {{{"accessToken", redacted}, {"password", redacted}}, "[boot.step] accessToken=<redacted> password=<redacted>"},
      {{}, "[boot.step]"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatLogLine(u"boot.step", c.fields), QString::fromUtf8(c.line));

  const QString longText(2000, u'x');
  const QString line = formatLogLine(u"import", {{"text", longText}});
  EXPECT_LT(line.size(), 600);  // long texts are cut, never dumped whole
  EXPECT_TRUE(line.endsWith(u'…'));
}

TEST(DiagnosticsLog, WritesToTheDebugLog) {
  capturedLines.clear();
  const QtMessageHandler previous = qInstallMessageHandler(captureMessages);
  logEvent(u"boot.step", {{"step", "starting"}});
  logError(u"boot.failed", std::make_exception_ptr(std::runtime_error("disk full")), {{"step", "openingLibrary"}});
  qInstallMessageHandler(previous);
  EXPECT_EQ(capturedLines,
            (QStringList{"[boot.step] step=starting", "[boot.failed] step=openingLibrary error=\"disk full\""}));
}

TEST(DiagnosticsLog, FileRotatesThroughItsGenerations) {
  QTemporaryDir dir;
  const QString path = dir.filePath("logs/tivro.log");
  ASSERT_TRUE(configureLogFile(path, {.maxBytes = 400, .generations = 2}));
  // Without time stamps these lines already take 950 bytes; with them they outgrow three files of
  // 400, so index 0 has to fall off.
  for (int i = 0; i < 40; ++i) logEvent(u"media.import", {{"index", i}});
  qWarning("a Qt warning\nwith two lines");
  closeLogFile();
  logEvent(u"after.close");

  // The two generations count the older files only, so the current one makes three.
  const QStringList files = QDir(dir.filePath("logs")).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(files, (QStringList{"tivro.log", "tivro.log.1", "tivro.log.2"}));
  for (const auto& name : files) EXPECT_LE(QFile(dir.filePath("logs/" + name)).size(), 400) << name.toStdString();

  const QString newest = fileText(path);
  EXPECT_TRUE(newest.contains("[media.import] index=39\n"));
  EXPECT_TRUE(newest.contains(" W default: a Qt warning\\nwith two lines\n"));
  EXPECT_FALSE(newest.contains("after.close"));
  EXPECT_FALSE(fileText(path + ".2").contains("index=0\n"));  // the oldest generation is gone
  EXPECT_TRUE(fileText(path + ".1").contains("[media.import] index="));
  EXPECT_TRUE(newest.section(u' ', 0, 0).endsWith(u'Z'));  // UTC time stamp first

  // tivro.log is a regular file, so nothing can be created beneath it.
  EXPECT_FALSE(configureLogFile(dir.filePath("logs/tivro.log/inside-a-file")));
}
