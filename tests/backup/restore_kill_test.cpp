// A restore killed at any moment leaves the library either as it was or as the copy restored,
// never a mix: a child process restores over a library and is killed with SIGKILL after a
// spread of delays; the database it leaves is compared with the states it may leave. The
// restorer alone over two copies in turn; then the whole way a newer copy comes in, media
// included, followed by the next start that works off the stored download queue.
#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <signal.h>

#include "restore_fixture.h"

using namespace tivro;
using namespace tivro::test;
using namespace Qt::StringLiterals;

namespace {

using Json = nlohmann::ordered_json;

const char* const kChildDir = "TIVRO_RESTORE_KILL_DIR";

// The rows and scoped settings; the ids a restore assigns afresh, the times the database
// stamps on its default libraries and the modification time a media file was last hashed at
// (a copied folder's own) are left out.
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
        if (column == u"hash_checked_mtime_ms") continue;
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
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(dir.filePath(u"started"_s)); }));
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


const char* const kChildService = "TIVRO_RESTORE_KILL_SERVICE";
const char* const kChildMarks = "TIVRO_RESTORE_KILL_MARKS";

// A copy of a folder with the files' modification times, as a copy of the whole data folder
// would be: the hash stamps of its media rows still hold.
void copyFolder(const QString& from, const QString& to) {
  QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString source = it.next();
    const QString target = to + source.mid(from.size());
    QDir().mkpath(QFileInfo(target).absolutePath());
    ASSERT_TRUE(QFile::copy(source, target)) << source.toStdString();
    QFile copied(target);
    ASSERT_TRUE(copied.open(QIODevice::ReadWrite));
    ASSERT_TRUE(copied.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime));
  }
}

void emptyFolder(const QString& path) {
  for (const QFileInfo& entry : QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
    if (entry.isDir()) {
      QDir(entry.filePath()).removeRecursively();
    } else {
      QFile::remove(entry.filePath());
    }
  }
}

// The files under a data folder's media root, by path, as the SHA-256 of their bytes.
QHash<QString, QString> mediaFiles(const QString& folder) {
  QHash<QString, QString> out;
  QDirIterator it(folder + u"/media"_s, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    out.insert(path, sha256Of(readFile(path)));
  }
  return out;
}

// The child: a computer holding a backed-up copy of the church library while the cloud holds a
// newer one. Started, it takes the newer copy by itself and fetches its media, until killed.
TEST(RestoreKill, FollowingChild) {
  const QString dir = qEnvironmentVariable(kChildDir), service = qEnvironmentVariable(kChildService),
                marks = qEnvironmentVariable(kChildMarks);
  if (dir.isEmpty() || service.isEmpty()) GTEST_SKIP() << "run by RestoreKillTest.AKilledFollowLeavesTheOldLibraryOrTheNewOneWithItsMedia";
  const std::shared_ptr<TivroDatabase> db = TivroDatabase::openAtPath(dir + u"/tivro.db"_s, [] {});
  const auto secrets = std::make_shared<MemorySecretStore>();
  const std::vector<Override> account{accountBaseUrlProvider.overrideWithValue(QUrl(service)),
                                      secureSecretStoreProvider.overrideWithValue(secrets)};
  ProviderContainer container(computerOverrides(account, db, u"new-laptop"_s, dir));
  signInChurch(container);
  QFile(marks + u"/started"_s).open(QIODevice::WriteOnly);
  container.read(backupEngineProvider.controller()).start();
  RestoreController& restorer = *container.read(restoreControllerProvider);
  restorer.start();
  ASSERT_TRUE(waitUntil([&] { return restorer.state().textDone && restorer.queue().empty() && !restorer.pumping(); }, 60s));
  QFile(marks + u"/done"_s).open(QIODevice::WriteOnly);
  waitUntil([] { return false; }, 60s);
}

// Computer A backs the church library up twice. B restored the first copy with its media; the
// cloud's head is the second: a picture edited in place (so its planned path on B is where B's
// old file is), a picture dropped, a large video added, other titles.
class RestoreKillTest : public RestoreTest {
 protected:
  void aHolds(const QString& key, const QString& name, const QString& type, const QByteArray& bytes) {
    const QString path = a->dir.filePath(u"m/"_s + name);
    writeFile(path, bytes);
    a->sql(u"INSERT INTO media_items (media_key, workspace_id, media_type, file_path, display_name, created_at, updated_at)"
           u" SELECT ?1, ?2, ?3, ?4, ?1, 1, 2 WHERE NOT EXISTS (SELECT 1 FROM media_items WHERE media_key = ?1)"_s,
           {key, kChurchWs, type, path});
  }
  void twoCopies() {
    QDir().mkpath(a->dir.filePath(u"m"_s));
    aHolds(u"k-same"_s, u"same.png"_s, u"image"_s, patternBytes(20'000, 31));
    aHolds(u"k-changed"_s, u"changed.png"_s, u"image"_s, patternBytes(30'000, 32));
    aHolds(u"k-dropped"_s, u"dropped.jpg"_s, u"image"_s, patternBytes(10'000, 33));
    a->sql(u"INSERT INTO slide_decks (id, name, workspace_id, updated_at) VALUES ('d1', 'Easter', ?1, 10)"_s, {kChurchWs});
    a->sql(u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299)"
           u" INSERT INTO slides (id, deck_id, sort_order, name, aspect_ratio, background_color, background_image, elements_json, updated_at)"
           u" SELECT 's' || i, 'd1', i, 'He is risen', 1.7777777777777777, 4278190080, CASE i WHEN 0 THEN ?1 END, '[]', 11 FROM n"_s,
           {a->dir.filePath(u"m/changed.png"_s)});
    // In a library of its own, as the program files every show: the next start's repairs then
    // change nothing of the restored copy.
    a->sql(u"INSERT INTO libraries (id, name, workspace_id, sort_order, created_at, updated_at) VALUES ('l1', 'Easter', ?1, 0, 1, 1)"_s,
           {kChurchWs});
    a->sql(u"INSERT INTO presentations (id, deck_id, library_id, title, workspace_id, type, created_at, updated_at)"
           u" VALUES ('p1', 'd1', 'l1', 'Easter Sunday', ?1, 'slides', 1, 1)"_s,
           {kChurchWs});
    backUpA();
    startB();
    ASSERT_EQ(await(b->restorer().restoreLatest()), RestoreOutcome::done);
    ASSERT_TRUE(mediaSettled());
    advance(0ms);

    aHolds(u"k-changed"_s, u"changed.png"_s, u"image"_s, patternBytes(31'000, 34));
    aHolds(u"k-video"_s, u"new.mp4"_s, u"video"_s, patternBytes(3'000'000, 35));
    a->sql(u"DELETE FROM media_items WHERE media_key = 'k-dropped'"_s);
    a->sql(u"UPDATE presentations SET title = 'Easter Sunday, again', updated_at = 3"_s);
    a->sql(u"UPDATE slides SET name = 'He is risen indeed', updated_at = 12"_s);
    const qsizetype before = service().snapshotsOf(kEmail).size();
    await(a->engine().requestRun());
    ASSERT_TRUE(waitUntil([&] { return service().snapshotsOf(kEmail).size() > before && !a->engine().passRunning(); }));
  }
};

TEST_F(RestoreKillTest, AKilledFollowLeavesTheOldLibraryOrTheNewOneWithItsMedia) {
  twoCopies();
  ASSERT_FALSE(HasFatalFailure());
  b->close();
  const QString folder = b->dir.path();
  QTemporaryDir saved, marks;
  copyFolder(folder, saved.path());
  const QHash<QString, QString> oldFiles = mediaFiles(folder);
  b->open();
  const QStringList old = workspaceDump(*b->db);
  b->close();
  const qsizetype snapshots = service().snapshotsOf(kEmail).size();

  // B's folder as it was, a child started on it and killed after `delay`, or once done; answers
  // the time from its start to done.
  const auto runChild = [&](std::optional<std::chrono::milliseconds> delay) -> qint64 {
    emptyFolder(folder);
    copyFolder(saved.path(), folder);
    emptyFolder(marks.path());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildDir), folder);
    env.insert(QString::fromLatin1(kChildService), service().baseUrl().toString());
    env.insert(QString::fromLatin1(kChildMarks), marks.path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=RestoreKill.FollowingChild"_s});
    EXPECT_TRUE(child.waitForStarted());
    // The fake answers the child from this event loop.
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(marks.filePath(u"started"_s)); }));
    QElapsedTimer running;
    running.start();
    if (delay) {
      waitUntil([] { return false; }, *delay);
    } else {
      EXPECT_TRUE(waitUntil([&] { return QFile::exists(marks.filePath(u"done"_s)); }, 30s));
    }
    const qint64 took = running.elapsed();
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished();
    return took;
  };
  // The next start over what the child left: its rows as found, and once the stored queue is
  // worked off, every file a media row names holds the row's bytes, every other file is one the
  // old library had, unchanged, and no download left anything behind.
  const auto nextStart = [&] {
    b->open();
    const QStringList found = workspaceDump(*b->db);
    b->signIn();
    b->restorer().start();
    advance(0ms);
    await(b->restorer().queueLoaded());
    EXPECT_TRUE(waitUntil([&] { return b->restorer().queue().empty() && !b->restorer().pumping(); }));
    EXPECT_TRUE(waitUntil([&] { return !await(b->db->getRawAppSetting(QString::fromLatin1(kDownloadQueueKey))); }));
    EXPECT_EQ(workspaceDump(*b->db), found);
    const SqlResult rows = await(b->db->select(u"SELECT file_path, hash FROM media_items WHERE hash IS NOT NULL"_s));
    QSet<QString> named;
    for (int r = 0; r < rows.rowCount(); ++r) {
      const QString path = rows.value(r, 0).toString();
      named.insert(path);
      EXPECT_EQ(sha256Of(readFile(path)), rows.value(r, 1).toString()) << path.toStdString();
    }
    const QHash<QString, QString> files = mediaFiles(folder);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
      EXPECT_FALSE(it.key().endsWith(u".part"_s) || it.key().endsWith(u".incoming"_s)) << it.key().toStdString();
      if (!named.contains(it.key())) {
        EXPECT_EQ(oldFiles.value(it.key()), it.value()) << it.key().toStdString();
      }
    }
    b->close();
    return found;
  };

  const qint64 full = runChild(std::nullopt);
  const QStringList restored = nextStart();
  ASSERT_TRUE(restored != old);
  ASSERT_EQ(service().snapshotsOf(kEmail).size(), snapshots);

  // Kills spread over the time the whole follow took, then on past it until one lands after the
  // new text was written (a child may be slower than the first).
  const int spread = 12;
  int sawOld = 0, sawRestored = 0;
  for (int i = 0; i <= spread || (sawRestored == 0 && i <= 4 * spread); ++i) {
    const auto delay = std::chrono::milliseconds(full * i / spread);
    SCOPED_TRACE(delay.count());
    runChild(delay);
    const QStringList now = nextStart();
    EXPECT_TRUE(now == old || now == restored) << now.join(u'\n').left(3000).toStdString();
    (now == old ? sawOld : sawRestored) += 1;
  }
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawRestored, 0);
  EXPECT_EQ(service().snapshotsOf(kEmail).size(), snapshots);
}

}  // namespace
