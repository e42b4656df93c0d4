// What the start tells of a library file changed outside Tivro with SQLite itself: a table renamed
// away, or a settings row holding broken JSON. The sentence says what is wrong and what happens
// next, SQLite's words last, and the file is left as found.
#include "app_test_support.h"
#include "start_in_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tivro::test {
namespace {

QString tivroDbIn(const QString& folder) { return QDir(folder).filePath(QStringLiteral("tivro.db")); }

QByteArray sha256OfFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

void runSql(const QString& path, const QByteArray& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
  sqlite3_free(message);
  sqlite3_close(db);
}

void renameTable(const QString& path, const QString& table) {
  runSql(path, QStringLiteral("ALTER TABLE %1 RENAME TO %1_gone").arg(table).toUtf8());
}

// The start either can't go on (the presentations are what it reads first) and says so on its
// error card, or goes on and says so in a notice; either way the sentence and the advice come first.
TEST(ToldAtStart, AMissingTableIsNamedWithWhatToDoAndTheDetailLast) {
  struct Case {
    const char* table;
    bool startEnds;
  };
  for (const Case& c : {Case{"presentations", true}, Case{"lyrics_documents", false}, Case{"themes", false},
                        Case{"media_items", false}}) {
    SCOPED_TRACE(c.table);
    QTemporaryDir data;
    {
      Start first = startIn(data.path());
      ASSERT_TRUE(first.result) << first.error.toStdString();
      first.end();
    }
    const QString path = tivroDbIn(data.path());
    renameTable(path, QString::fromLatin1(c.table));
    const QByteArray asFound = sha256OfFile(path);
    Start start = startIn(data.path());
    QString told = start.error;
    EXPECT_EQ(!start.result, c.startEnds) << told.toStdString();
    if (start.result) {
      const std::vector<BootNotice> notices = start.result->container->read(bootNoticeProvider);
      ASSERT_EQ(notices.size(), 1u);
      EXPECT_EQ(notices.front().title, QStringLiteral("Part of your library is missing"));
      told = notices.front().text;
    }
    start.end();
    EXPECT_TRUE(told.startsWith(QStringLiteral("Part of the library file ") + QFileInfo(path).absoluteFilePath()))
        << told.toStdString();
    const qsizetype advice = told.indexOf(QStringLiteral("move the file out of its folder"));
    EXPECT_GT(advice, 0) << told.toStdString();
    EXPECT_GT(told.indexOf(QStringLiteral("(SQLite found: no such table: ") + QString::fromLatin1(c.table)), advice)
        << told.toStdString();
    EXPECT_TRUE(told.endsWith(u')')) << told.toStdString();
    EXPECT_EQ(sha256OfFile(path), asFound) << "the file was written to";
  }
}

// The Recent list is not held like the other rows: the next presentation opened starts it again,
// and the notice says that rather than that its changes aren't saved.
TEST(ToldAtStart, AnUnreadableRecentListSaysWhatHappensNext) {
  const QString recent = QStringLiteral("workspace.org.default.library.recentPresentations");
  for (const bool withAnother : {false, true}) {
    SCOPED_TRACE(withAnother ? "with another row" : "alone");
    QTemporaryDir data;
    {
      Start first = startIn(data.path());
      ASSERT_TRUE(first.result) << first.error.toStdString();
      first.end();
    }
    const QString path = tivroDbIn(data.path());
    runSql(path, QStringLiteral("INSERT OR REPLACE INTO app_settings (key, value, updated_at) VALUES ('%1', '[\"cut', 1)")
                     .arg(recent)
                     .toUtf8());
    if (withAnother)
      runSql(path, "INSERT OR REPLACE INTO app_settings (key, value, updated_at) VALUES ('general.settings', '{\"cut', 1)");
    Start start = startIn(data.path());
    ASSERT_TRUE(start.result) << start.error.toStdString();
    const std::vector<BootNotice> notices = start.result->container->read(bootNoticeProvider);
    start.end();
    ASSERT_EQ(notices.size(), 1u);
    const QString& text = notices.front().text;
    EXPECT_TRUE(text.contains(QStringLiteral("The Recent list (") + recent + u')')) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("The next presentation you open starts a new list; the stored one is kept aside.")))
        << text.toStdString();
    // What isn't saved names the other rows only.
    EXPECT_EQ(text.contains(QStringLiteral("aren’t saved")), withAnother) << text.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("general.settings")), withAnother) << text.toStdString();
  }
}

}  // namespace
}  // namespace tivro::test
