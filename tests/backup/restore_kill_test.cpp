// A restore killed at any moment leaves the library either as it was or as the copy restored,
// never a mix: a child process restores two copies in turn over a library and is killed with
// SIGKILL after a spread of delays; the database it leaves is compared with the three states.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <signal.h>

#include "export_fixture.h"
#include "features/backup/data/library_restorer.h"

using namespace tivro;
using namespace tivro::test;
using namespace Qt::StringLiterals;

namespace {

using Json = nlohmann::ordered_json;

const char* const kChildDir = "TIVRO_RESTORE_KILL_DIR";

// The rows and scoped settings; the ids a restore assigns afresh and the times the database
// stamps on its default libraries are left out.
QStringList workspaceDump(TivroDatabase& db) {
  QStringList out;
  for (const QString& table : restoredTables()) {
    const SqlResult rows = await(db.select(u"SELECT * FROM "_s + table + u" ORDER BY 2, 3, 4"_s));
    const bool freshIds = table == u"lyrics_lines" || table == u"media_items";
    const bool stamped = table == u"libraries";
    for (int r = 0; r < rows.rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < rows.columnCount(); ++c) {
        const QString& column = rows.columnNames()[c];
        if (freshIds && column == u"id") continue;
        if (stamped && (column == u"created_at" || column == u"updated_at")) continue;
        cells.append(rows.value(r, c).toString());
      }
      out.append(table + u": "_s + cells.join(u'|'));
    }
  }
  const SqlResult settings = await(db.select(u"SELECT key, value FROM app_settings WHERE key LIKE 'workspace.%' ORDER BY key"_s));
  for (int r = 0; r < settings.rowCount(); ++r) out.append(settings.value(r, 0).toString() + u'=' + settings.value(r, 1).toString());
  return out;
}

LibrarySnapshot copyNamed(const QString& title, int slides) {
  LibrarySnapshot s;
  s.slideDecks.push_back(Json{{"id", "d1"}, {"name", title.toStdString()}, {"updated_at", 1}});
  for (int i = 0; i < slides; ++i)
    s.slides.push_back(Json{{"id", "s" + std::to_string(i)}, {"deck_id", "d1"}, {"sort_order", i}, {"name", title.toStdString()},
                            {"aspect_ratio", 1.5}, {"background_color", 0}, {"elements_json", "[]"}, {"updated_at", 1}});
  s.presentations.push_back(Json{{"id", "p1"}, {"deck_id", "d1"}, {"title", title.toStdString()}, {"type", "slides"},
                                 {"created_at", 1}, {"updated_at", 1}});
  s.lyricsDocuments.push_back(Json{{"id", "l1"}, {"title", title.toStdString()}, {"updated_at", 1}});
  for (int i = 0; i < slides; ++i)
    s.lyricsLines.push_back(Json{{"doc_id", "l1"}, {"line_order", i}, {"line_text", title.toStdString()}});
  s.settings.insert(u"presentation.settings"_s, u"{\"title\":\""_s + title + u"\"}"_s);
  return s;
}

RestoreTextArgs restoreOf(std::shared_ptr<TivroDatabase> db, const LibrarySnapshot& snapshot, const QString& root) {
  RestoreTextArgs a;
  a.db = std::move(db);
  a.snapshot = std::make_shared<const LibrarySnapshot>(snapshot);
  a.planner = MediaPathPlanner(root);
  a.targetWorkspaceId = kWs;
  return a;
}

void seedOld(TivroDatabase& db) {
  await(db.execute(u"INSERT INTO slide_decks (id, name, workspace_id, updated_at) VALUES ('old', 'Old', ?1, 1)"_s, {kWs}));
  await(db.execute(u"INSERT INTO presentations (id, deck_id, title, workspace_id, type, created_at, updated_at)"
                   u" VALUES ('old-show', 'old', 'Old show', ?1, 'slides', 1, 1)"_s,
                   {kWs}));
  await(db.setRawAppSetting(u"workspace.church.o1.presentation.settings"_s, u"{\"old\":true}"_s));
}

// A data folder whose database holds the old library, closed as the program leaves it.
void seedFolder(const QString& dir) {
  std::shared_ptr<TivroDatabase> db = TivroDatabase::openAtPath(dir + u"/tivro.db"_s, [] {});
  seedOld(*db);
  await(db->close());
}

// The child: restores the two copies in turn until it is killed.
TEST(RestoreKill, Child) {
  const QString dir = qEnvironmentVariable(kChildDir);
  if (dir.isEmpty()) GTEST_SKIP() << "run by RestoreKill.EveryMomentLeavesAWholeLibrary";
  std::shared_ptr<TivroDatabase> db = TivroDatabase::openAtPath(dir + u"/tivro.db"_s, [] {});
  const LibrarySnapshot first = copyNamed(u"First"_s, 400), second = copyNamed(u"Second"_s, 300);
  QFile(dir + u"/started"_s).open(QIODevice::WriteOnly);
  for (int round = 0;; ++round) await(restoreText(restoreOf(db, round % 2 ? second : first, dir)));
}

TEST(RestoreKill, EveryMomentLeavesAWholeLibrary) {
  // The three states a killed restore may leave.
  // Each is read as the next start reads it: opening runs the database's repairs.
  QTemporaryDir reference;
  seedFolder(reference.path());
  const QString path = reference.filePath(u"tivro.db"_s);
  const auto restoredThenReopened = [&](std::optional<LibrarySnapshot> copy) {
    std::shared_ptr<TivroDatabase> db = TivroDatabase::openAtPath(path, [] {});
    if (copy) await(restoreText(restoreOf(db, *copy, reference.path())));
    await(db->close());
    std::shared_ptr<TivroDatabase> again = TivroDatabase::openAtPath(path, [] {});
    const QStringList dump = workspaceDump(*again);
    await(again->close());
    return dump;
  };
  const QStringList old = restoredThenReopened(std::nullopt);
  const QStringList first = restoredThenReopened(copyNamed(u"First"_s, 400));
  const QStringList second = restoredThenReopened(copyNamed(u"Second"_s, 300));
  ASSERT_NE(old, first);
  ASSERT_NE(first, second);

  int sawOld = 0, sawRestored = 0;
  // A slow build (a sanitizer's) restores later: the kills go on until one lands after the commit.
  for (int delayMs = 0; delayMs <= 600 || (sawRestored == 0 && delayMs <= 10000); delayMs += 40) {
    SCOPED_TRACE(delayMs);
    QTemporaryDir dir;
    seedFolder(dir.path());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildDir), dir.path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=RestoreKill.Child"_s});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(dir.filePath(u"started"_s)); }, std::chrono::seconds(20)));
    QThread::msleep(ulong(delayMs));
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished();

    std::shared_ptr<TivroDatabase> after = TivroDatabase::openAtPath(dir.filePath(u"tivro.db"_s), [] {});
    const QStringList now = workspaceDump(*after);
    EXPECT_TRUE(now == old || now == first || now == second) << now.join(u'\n').left(2000).toStdString();
    (now == old ? sawOld : sawRestored) += 1;
    await(after->close());
  }
  EXPECT_GT(sawRestored, 0);
}

}  // namespace
