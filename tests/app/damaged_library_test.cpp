// A library file that is damaged when the program starts, made with real bytes on disk and met
// through the start-up's own steps: the operator is told which file, the file as found is kept
// byte for byte (in its place or as the copy the message names), and nothing is written to it
// afterwards. Settings rows whose text cannot be read are reported at start and left as stored.
#include "app/boot/bootstrap.h"
#include "app_test_support.h"
#include "start_in_folder.h"
#include "features/backup/state/restore_controller.h"
#include "features/backup/data/download_queue_records.h"
#include "features/library_scope/data/library_registry_store.h"
#include "features/library_scope/state/library_registry_controller.h"
#include "features/service_workflow/state/recent_presentations_controller.h"
#include "shared/database/app_database_provider.h"
#include "shared/database/library_damage.h"
#include "shared/database/tivro_database.h"
#include "shared/utils/error_words.h"
#include "state/app_layout/app_layout_settings.h"
#include "state/boot/startup_providers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace tivro;
using namespace tivro::test;

namespace {

QByteArray bytesOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray sha256Of(const QString& path) { return QCryptographicHash::hash(bytesOf(path), QCryptographicHash::Sha256).toHex(); }

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

void run(TivroDatabase& db, const QString& sql, SqlParams params = {}) { awaitTask(db.execute(sql, std::move(params))); }

// Enough rows in the slides and playlists tables to fill many pages, and a settings row of
// each kind.
void addContent(TivroDatabase& db, int slides, const QString& tag) {
  run(db, QStringLiteral("INSERT OR IGNORE INTO slide_decks (id, name, workspace_id, updated_at) VALUES ('d', 'Easter', 'org.default', 1)"));
  for (int i = 0; i < slides; ++i)
    run(db, QStringLiteral("INSERT INTO slides (id, deck_id, sort_order, name, aspect_ratio, background_color, "
                           "elements_json, updated_at) VALUES (?1, 'd', ?2, ?3, 1.5, 0, '[]', 1)"),
        {tag + QString::number(i), qint64(i), QStringLiteral("Slide %1 ").arg(i).repeated(8)});
  for (int i = 0; i < slides / 2; ++i)
    run(db, QStringLiteral("INSERT INTO playlists (id, name, workspace_id, created_at, updated_at) VALUES (?1, ?2, 'org.default', 1, 1)"),
        {tag + QStringLiteral("p") + QString::number(i), QStringLiteral("Service %1 ").arg(i).repeated(6)});
}

const char* const kSettingRows[] = {
    "general.settings",
    "shell.layout_settings",
    "remote_control.settings",
    "outputs.display_preferences",
    "workspace.org.default.presentation.settings",
    "workspace.org.default.scripture.settings",
    "workspace.org.default.outputs.stage_display_settings",
    "workspace.org.default.macro.store",
    "workspace.org.default.macro.run_history",
    "workspace.org.default.keyboard_shortcuts.preset_store",
    "workspace.org.default.library.recentPresentations",
    "workspace.org.default.macro.template_pack_store",
    "workspace.org.default.keyboard_shortcuts.overrides",
    "transport.live_on_select",
};

// A library as the program leaves it, after a first start in `folder` (which also leaves the data
// folder's other files).
void makeLibrary(const QString& folder, int slides = 300) {
  Start first = startIn(folder);
  ASSERT_TRUE(first.result) << first.error.toStdString();
  addContent(*first.db(), slides, QStringLiteral("s"));
  first.end();
}

QString libraryPath(const QString& folder) { return QDir(folder).filePath(QStringLiteral("tivro.db")); }

// Reads one value with SQLite itself, outside the program.
qint64 sqliteValue(const QString& path, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  const qint64 value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return value;
}

// Sets (or, for none, deletes) one settings row with SQLite itself, outside the program.
void sqliteSetRow(const QString& path, const QString& key, const std::optional<QByteArray>& value) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  const char* sql = value ? "INSERT OR REPLACE INTO app_settings (key, value, updated_at) VALUES (?1, ?2, 1)"
                          : "DELETE FROM app_settings WHERE key = ?1";
  ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK);
  const QByteArray k = key.toUtf8();
  sqlite3_bind_text(statement, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
  if (value) sqlite3_bind_text(statement, 2, value->constData(), int(value->size()), SQLITE_TRANSIENT);
  EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

// The settings rows whose key starts with `prefix`, as SQLite itself reads them.
QMap<QString, QByteArray> sqliteRows(const QString& path, const QString& prefix) {
  QMap<QString, QByteArray> out;
  sqlite3* db = nullptr;
  sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "SELECT key, value FROM app_settings WHERE substr(key, 1, length(?1)) = ?1", -1, &statement, nullptr);
  const QByteArray p = prefix.toUtf8();
  sqlite3_bind_text(statement, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
  while (sqlite3_step(statement) == SQLITE_ROW)
    out.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))),
               QByteArray(reinterpret_cast<const char*>(sqlite3_column_blob(statement, 1)), sqlite3_column_bytes(statement, 1)));
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return out;
}

// Overwrites the first page of `table` with other bytes.
void corruptRootPage(const QString& path, const char* table) {
  const qint64 root = sqliteValue(path, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'")
                                            .arg(QLatin1String(table))
                                            .toUtf8()
                                            .constData());
  const qint64 pageSize = sqliteValue(path, "PRAGMA page_size");
  QByteArray bytes = bytesOf(path);
  ASSERT_GT(root, 1);
  ASSERT_LE(root * pageSize, bytes.size());
  bytes.replace((root - 1) * pageSize, pageSize, QByteArray(pageSize, char(0xA5)));
  writeBytes(path, bytes);
}

// The journal SQLite leaves beside `path` when the program stops in the middle of a large
// change (the change is then undone here, so `path` itself is as before).
QByteArray journalOfAnUnfinishedChange(const QString& path, QByteArray* fileMidChange = nullptr) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
  // A small cache makes SQLite write changed pages into the file before the end, as a crash finds it.
  sqlite3_exec(db, "PRAGMA cache_size = 2", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "UPDATE slides SET name = name || name", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "UPDATE playlists SET name = upper(name)", nullptr, nullptr, nullptr);
  const QByteArray journal = bytesOf(path + QStringLiteral("-journal"));
  if (fileMidChange) *fileMidChange = bytesOf(path);
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return journal;
}

struct Damage {
  const char* name;
  std::function<void(const QString& folder)> apply;
  // False where the start reads none of the damage: only the check at open finds it.
  bool metByTheStart = true;
  // A sound file with a journal beside it that is not its own: the card keeps the library.
  bool journalRefused = false;
};

const std::vector<Damage>& damages() {
  static const std::vector<Damage> all{
      {"a page of slides", [](const QString& f) { corruptRootPage(libraryPath(f), "slides"); }},
      {"a page of playlists", [](const QString& f) { corruptRootPage(libraryPath(f), "playlists"); }},
      {"a page of app_settings", [](const QString& f) { corruptRootPage(libraryPath(f), "app_settings"); }},
      {"a page of themes, which the start does not read",
       [](const QString& f) {
         // A start first, which files the decks added by hand under a presentation: the start
         // after the damage then has nothing to write.
         startIn(f).end();
         corruptRootPage(libraryPath(f), "themes");
       },
       false},
      {"an empty file beside the library's other files", [](const QString& f) { writeBytes(libraryPath(f), {}); }},
      {"a file truncated to half",
       [](const QString& f) { writeBytes(libraryPath(f), bytesOf(libraryPath(f)).left(bytesOf(libraryPath(f)).size() / 2)); }},
      {"random bytes",
       [](const QString& f) {
         QByteArray noise(qsizetype(bytesOf(libraryPath(f)).size()), Qt::Uninitialized);
         QRandomGenerator generator(90);
         for (char& c : noise) c = char(generator.bounded(256));
         writeBytes(libraryPath(f), noise);
       }},
      {"another library's journal",
       [](const QString& f) {
         QTemporaryDir other;
         makeLibrary(other.path(), 120);
         writeBytes(libraryPath(f) + QStringLiteral("-journal"), journalOfAnUnfinishedChange(libraryPath(other.path())));
       },
       true, true},
      {"a later journal beside an older copy",
       [](const QString& f) {
         const QByteArray older = bytesOf(libraryPath(f));
         Start later = startIn(f);
         ASSERT_TRUE(later.result) << later.error.toStdString();
         addContent(*later.db(), 400, QStringLiteral("later"));
         later.end();
         const QByteArray journal = journalOfAnUnfinishedChange(libraryPath(f));
         writeBytes(libraryPath(f), older);
         writeBytes(libraryPath(f) + QStringLiteral("-journal"), journal);
       },
       true, true},
      {"a later journal that rolls into an older copy soundly",
       [](const QString& f) {
         // One small change after the copy: rolled back over it, the later journal leaves a file
         // that checks sound, but is neither the copy nor the later file.
         const QByteArray older = bytesOf(libraryPath(f));
         sqliteSetRow(libraryPath(f), QStringLiteral("test.later"), QByteArray("1"));
         const QByteArray journal = journalOfAnUnfinishedChange(libraryPath(f));
         writeBytes(libraryPath(f), older);
         writeBytes(libraryPath(f) + QStringLiteral("-journal"), journal);
       },
       true, true},
  };
  return all;
}

// What the operator is told of the damage at a start: the error card when the start's own reads
// met it, else the notice the shell shows once the check of the file at open has its verdict.
// Either way nothing can be written to the file afterwards.
QString damageTold(Start& start) {
  if (!start.result) return start.error;
  std::shared_ptr<TivroDatabase> db = start.db();
  std::optional<SqlDamage> heard;
  db->onDamage([&heard](const SqlDamage& damage) { heard = damage; });
  if (!waitUntil([&] { return heard || db->damage(); })) return {};
  const SqlDamage damage = heard.value_or(*db->damage());
  EXPECT_THROW(run(*db, QStringLiteral("INSERT INTO playlists (id, name, workspace_id, created_at, updated_at) "
                                       "VALUES ('after', 'After', 'org.default', 1, 1)")),
               SqlError);
  start.end();
  return libraryDamageText(damage);
}

// The copy the error card names ("… is kept at <copy>.").
QString keptCopyIn(const QString& text) {
  const qsizetype at = text.indexOf(QStringLiteral(" is kept at "));
  if (at < 0) return {};
  const qsizetype from = at + 12;
  return text.mid(from, text.indexOf(QStringLiteral(". Quit"), from) - from);
}

// The start of the card and its advice: a damaged file is moved out, a journal that is not the
// file's own is, and the file is kept.
struct CardOf {
  QString opening;
  QString advice;
};
CardOf cardOf(const Damage& damage, const QString& path) {
  const QString file = QFileInfo(path).absoluteFilePath();
  if (damage.journalRefused)
    return {QStringLiteral("The journal %1-journal beside the library file %1 doesn’t belong to it, so the library was "
                           "only read and left as found; nothing is written to it. A copy of the file and its journal as found")
                .arg(file),
            QStringLiteral("move the journal %1-journal out of its folder and start again: the library opens as it is")
                .arg(file)};
  return {QStringLiteral("The library file ") + file + QStringLiteral(" is damaged; nothing more is written to it. A copy of it as found"),
          QStringLiteral("move the file out of its folder")};
}

}  // namespace

TEST(DamagedLibrary, IsReportedAtStartKeptAsFoundAndNeverWrittenTo) {
  for (const Damage& damage : damages()) {
    SCOPED_TRACE(damage.name);
    QTemporaryDir data;
    makeLibrary(data.path());
    const QString path = libraryPath(data.path());
    damage.apply(data.path());
    const QByteArray fileAsFound = sha256Of(path);
    const bool journalFound = QFileInfo::exists(path + QStringLiteral("-journal"));
    const QByteArray journalAsFound = sha256Of(path + QStringLiteral("-journal"));
    if (journalFound) {
      ASSERT_GT(QFileInfo(path + QStringLiteral("-journal")).size(), 4096);
    }

    Start start = startIn(data.path());
    if (!damage.metByTheStart) {
      EXPECT_TRUE(start.result) << "the start met damage it does not read: " << start.error.toStdString();
    }
    const QString told = damageTold(start);
    const CardOf card = cardOf(damage, path);
    EXPECT_TRUE(told.startsWith(card.opening)) << told.toStdString();
    EXPECT_EQ(told.contains(QStringLiteral("is damaged")), !damage.journalRefused) << told.toStdString();
    // The copy and the advice before the detail, which is one short line at the end.
    const qsizetype advice = told.indexOf(card.advice);
    const qsizetype detail = told.lastIndexOf(QStringLiteral(" ("));
    EXPECT_GT(advice, 0) << told.toStdString();
    EXPECT_GT(detail, advice) << told.toStdString();
    EXPECT_FALSE(told.contains(u'\n')) << told.toStdString();
    EXPECT_LT(told.size() - detail, 180) << told.toStdString();
    const QString copy = keptCopyIn(told);
    ASSERT_FALSE(copy.isEmpty()) << told.toStdString();
    EXPECT_EQ(sha256Of(copy), fileAsFound) << "the copy is not the file as found";
    if (journalFound) {
      EXPECT_EQ(sha256Of(copy + QStringLiteral("-journal")), journalAsFound) << "the journal as found is not kept";
    }
    // A journal that is not the file's own is never rolled into it.
    EXPECT_EQ(sha256Of(path), fileAsFound) << "the damaged file was written to";
    // A second start finds it again and still writes nothing.
    const QByteArray afterFirst = sha256Of(path);
    Start again = startIn(data.path());
    const QString toldAgain = damageTold(again);
    EXPECT_TRUE(toldAgain.contains(QFileInfo(path).absoluteFilePath())) << toldAgain.toStdString();
    EXPECT_EQ(sha256Of(path), afterFirst) << "written to after the damage was found";
  }
}

// The usual crash: the file half-way through a change, with its own journal beside it. The start
// rolls the change back as SQLite does and opens the library as it was before the change.
TEST(DamagedLibrary, TheFilesOwnJournalAfterACrashIsRolledBack) {
  QTemporaryDir data;
  makeLibrary(data.path());
  const QString path = libraryPath(data.path());
  const qint64 playlists = sqliteValue(path, "SELECT count(*) FROM playlists WHERE name = upper(name)");
  QByteArray fileMidChange;
  const QByteArray journal = journalOfAnUnfinishedChange(path, &fileMidChange);
  writeBytes(path, fileMidChange);
  writeBytes(path + QStringLiteral("-journal"), journal);

  Start start = startIn(data.path());
  ASSERT_TRUE(start.result) << start.error.toStdString();
  std::shared_ptr<TivroDatabase> db = start.db();
  run(*db, QStringLiteral("INSERT INTO playlists (id, name, workspace_id, created_at, updated_at) "
                          "VALUES ('after', 'After', 'org.default', 1, 1)"));
  EXPECT_FALSE(db->damage());
  start.end();
  EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
  EXPECT_EQ(sqliteValue(path, "SELECT count(*) FROM playlists WHERE name = upper(name) AND id <> 'after'"), playlists)
      << "the unfinished change was not rolled back";
  EXPECT_EQ(sqliteValue(path, "SELECT count(*) FROM playlists WHERE id = 'after'"), 1);
}

TEST(DamagedLibrary, AFolderInThePlaceOfTheFileIsNamed) {
  QTemporaryDir data;
  makeLibrary(data.path());
  const QString path = libraryPath(data.path());
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(QDir().mkpath(path));
  Start start = startIn(data.path());
  ASSERT_FALSE(start.result);
  EXPECT_TRUE(start.error.contains(QFileInfo(path).absoluteFilePath() + QStringLiteral(" is a folder")))
      << start.error.toStdString();
  EXPECT_TRUE(QDir(path).isEmpty()) << "something was written into the folder";
}

TEST(DamagedLibrary, UnreadableSettingsRowsAreReportedAtStartAndLeftAsStored) {
  QTemporaryDir data;
  makeLibrary(data.path());
  {
    Start seed = startIn(data.path());
    ASSERT_TRUE(seed.result) << seed.error.toStdString();
    for (const char* key : kSettingRows)
      run(*seed.db(), QStringLiteral("INSERT OR REPLACE INTO app_settings (key, value, updated_at) VALUES (?1, ?2, 1)"),
          {QString::fromLatin1(key), QStringLiteral("{\"cut\": off here")});
    seed.end();
  }
  const QString path = libraryPath(data.path());
  Start start = startIn(data.path());
  ASSERT_TRUE(start.result) << start.error.toStdString();
  const std::vector<BootNotice> notices = start.result->container->read(bootNoticeProvider);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_TRUE(notices.front().text.contains(QFileInfo(path).absoluteFilePath())) << notices.front().text.toStdString();
  for (const char* key : kSettingRows) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(notices.front().text.contains(QString::fromLatin1(key))) << notices.front().text.toStdString();
  }
  drainEvents();
  std::shared_ptr<TivroDatabase> db = start.db();
  for (const char* key : kSettingRows)
    EXPECT_EQ(awaitTask(db->getRawAppSetting(QString::fromLatin1(key))), QStringLiteral("{\"cut\": off here")) << key;
  start.end();
}

// The layout row alone that can't be read: the default layout opens, and the start says why.
TEST(DamagedLibrary, AnUnreadableLayoutRowAloneIsTold) {
  QTemporaryDir data;
  makeLibrary(data.path(), 20);
  const QString path = libraryPath(data.path());
  const QString key = QString::fromLatin1(kLayoutSettingsKey);
  sqliteSetRow(path, key, QByteArray("{\"sidebarWidth\": 2"));
  Start start = startIn(data.path());
  ASSERT_TRUE(start.result) << start.error.toStdString();
  const std::vector<BootNotice> notices = start.result->container->read(bootNoticeProvider);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_TRUE(notices.front().text.contains(key)) << notices.front().text.toStdString();
  start.end();
  EXPECT_EQ(sqliteRows(path, key).value(key), QByteArray("{\"sidebarWidth\": 2"));
}

// A list of libraries that can't be read while a church library is open: that library stays
// open and is named, the operator is told, no switch is made and nothing is written to the list.
TEST(DamagedLibrary, AnUnreadableListOfLibrariesKeepsTheOpenLibraryAndIsTold) {
  QTemporaryDir data;
  makeLibrary(data.path(), 20);
  const QString path = libraryPath(data.path());
  const QByteArray cut("[{\"workspaceId\":\"church.a\",\"label\":\"Gra");
  sqliteSetRow(path, kLibrariesRegistryKey, cut);
  sqliteSetRow(path, kLibrariesActiveKey, QByteArray("church.a"));
  sqliteSetRow(path, kLibrariesPendingKey, QByteArray(R"({"to":"computer"})"));
  const QMap<QString, QByteArray> asStored = sqliteRows(path, QStringLiteral("libraries."));

  Start start = startIn(data.path());
  ASSERT_TRUE(start.result) << start.error.toStdString();
  ProviderContainer& container = *start.result->container;
  const LibraryRegistryState registry = container.read(libraryRegistryProvider);
  EXPECT_EQ(registry.activeWorkspaceId, QStringLiteral("church.a"));
  const std::vector<BootNotice> notices = container.read(bootNoticeProvider);
  const auto told = std::find_if(notices.begin(), notices.end(), [](const BootNotice& n) {
    return n.title == QStringLiteral("The list of libraries couldn’t be read");
  });
  ASSERT_NE(told, notices.end());
  EXPECT_TRUE(told->text.contains(QStringLiteral("libraries.registry"))) << told->text.toStdString();
  EXPECT_TRUE(told->text.contains(QStringLiteral("still open: church.a"))) << told->text.toStdString();
  // The parser's words last and short, without its bracketed code.
  EXPECT_GT(told->text.indexOf(QStringLiteral("parse error")), told->text.indexOf(QStringLiteral("until the list can be read.")))
      << told->text.toStdString();
  EXPECT_FALSE(told->text.contains(QStringLiteral("[json.exception"))) << told->text.toStdString();

  awaitTask(container.read(libraryRegistryProvider.controller()).activate(kComputerWorkspaceId));
  EXPECT_EQ(container.read(libraryRegistryProvider).activeWorkspaceId, QStringLiteral("church.a"));
  drainEvents();
  start.end();
  EXPECT_EQ(sqliteRows(path, QStringLiteral("libraries.")), asStored) << "the list, the active library or the asked switch changed";
}

// A Bible install that fails at the first start (a full disk, say) is told, not only logged.
TEST(DamagedLibrary, AFailedBibleInstallAtTheFirstStartIsTold) {
  QTemporaryDir data;
  Start start = startIn(data.path(), [](std::shared_ptr<TivroDatabase>) -> QCoro::Task<> {
    throw std::runtime_error("database or disk is full");
    co_return;
  });
  ASSERT_TRUE(start.result) << start.error.toStdString();
  const std::vector<BootNotice> notices = start.result->container->read(bootNoticeProvider);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices.front().title, QStringLiteral("Bibles not installed"));
  EXPECT_TRUE(notices.front().text.contains(QStringLiteral("database or disk is full"))) << notices.front().text.toStdString();
  start.end();
}

namespace {

// One stored list and its reader: what is stored in each case, how many items the program reads
// from it, and the program's write that replaces it.
struct StoredList {
  const char* key;
  const char* valid;      // one item (the registry: the computer library and one more)
  const char* wrongKind;  // JSON, of the other kind
  std::function<int(Start&)> count;
  std::function<void(Start&)> write;
};

const std::vector<StoredList>& storedLists() {
  static const std::vector<StoredList> all{
      {"libraries.registry", R"([{"workspaceId":"org.default","label":"This computer"},{"workspaceId":"church.a","label":"A"}])",
       R"({"workspaceId":"church.a","label":"A"})",
       [](Start& s) { return int(awaitTask(LibraryRegistryStore(s.db()).storedRecords()).size()); },
       [](Start& s) {
         awaitTask(LibraryRegistryStore(s.db()).upsert({"church.b", LibraryKind::church, QStringLiteral("b"), "B", 1}));
       }},
      {"backup.download_queue",
       R"([{"ws":"church.a","key":"k","kind":"media","sha":"aa","size":3,"path":"/m/a.png"}])", R"({"ws":"church.a"})",
       [](Start& s) { return int(awaitTask(DownloadQueueStore(s.db()).read()).size()); },
       [](Start& s) {
         awaitTask(DownloadQueueStore(s.db()).write(
             {DownloadEntry{"church.b", "k2", DownloadKind::media, "bb", 4, "/m/b.png", 0, std::nullopt}}));
       }},
      {"backup.not_in_backup", R"({"church.a":["/m/a.png"]})", R"(["/m/a.png"])",
       [](Start& s) { return int(awaitTask(NotInBackupStore(s.db()).read()).size()); },
       [](Start& s) { awaitTask(NotInBackupStore(s.db()).write({{QStringLiteral("church.b"), {QStringLiteral("/m/b.png")}}})); }},
      {"backup.pending_translations", R"([{"org":"a","ws":"church.a","version":"KJV","sha256":"aa","rowCount":3}])",
       R"({"org":"a"})", [](Start& s) { return int(awaitTask(PendingTranslationStore(s.db()).read()).size()); },
       [](Start& s) {
         PendingTranslation due{"b", "church.b", SnapshotTranslation::fromJson(nlohmann::ordered_json::parse(
                                                     R"({"version":"WEB","sha256":"bb","rowCount":4})"))};
         awaitTask(PendingTranslationStore(s.db()).write({due}));
       }},
      {"workspace.org.default.library.recentPresentations", R"(["p1"])", R"({"p1":true})",
       [](Start& s) { return int(s.result->container->read(recentPresentationIdsProvider).size()); },
       [](Start& s) {
         s.result->container->read(recentPresentationIdsProvider.controller()).record(QStringLiteral("p9"));
         // Read through the program: a second connection reading meanwhile would hold its write off.
         std::shared_ptr<TivroDatabase> db = s.db();
         waitUntil([&] {
           return awaitTask(db->getRawAppSetting(QStringLiteral("workspace.org.default.library.recentPresentations"))) ==
                  QStringLiteral("[\"p9\"]");
         });
       }},
  };
  return all;
}

}  // namespace

// The lists the library registry, the cloud backup and the recent presentations keep, as their
// readers meet them in a real library file: nothing stored, one item, text that isn't JSON and
// JSON of the other kind. Loading leaves every row as stored; the
// write that replaces text that couldn't be read first keeps that text, byte for byte, in a row
// of its own, and a readable row is replaced without one.
TEST(DamagedLibrary, StoredListsAreReadAsFoundAndWhatCouldntBeReadIsKeptAsideWhenReplaced) {
  QTemporaryDir data;
  makeLibrary(data.path(), 20);
  const QString path = libraryPath(data.path());
  enum class Stored { absent, valid, notJson, wrongKind };
  for (const Stored stored : {Stored::absent, Stored::valid, Stored::notJson, Stored::wrongKind}) {
    SCOPED_TRACE(int(stored));
    const auto textOf = [stored](const StoredList& list) -> std::optional<QByteArray> {
      switch (stored) {
        case Stored::absent: return std::nullopt;
        case Stored::valid: return QByteArray(list.valid);
        case Stored::notJson: return QByteArray("[{\"cut\": off here");
        case Stored::wrongKind: return QByteArray(list.wrongKind);
      }
      return std::nullopt;
    };
    for (const StoredList& list : storedLists()) {
      for (const QString& key : sqliteRows(path, QString::fromLatin1(list.key)).keys()) sqliteSetRow(path, key, std::nullopt);
      sqliteSetRow(path, QString::fromLatin1(list.key), textOf(list));
    }
    const bool unreadable = stored == Stored::notJson || stored == Stored::wrongKind;

    Start start = startIn(data.path());
    ASSERT_TRUE(start.result) << start.error.toStdString();
    drainEvents();
    for (const StoredList& list : storedLists()) {
      SCOPED_TRACE(list.key);
      const QMap<QString, QByteArray> rows = sqliteRows(path, QString::fromLatin1(list.key));
      // The first start of an empty registry stores the computer library in it.
      const bool registry = list.key == std::string_view("libraries.registry");
      const bool filledAtStart = stored == Stored::absent && registry;
      EXPECT_EQ(rows.size(), stored == Stored::absent && !filledAtStart ? 0 : 1) << "loading wrote a row";
      if (!filledAtStart) {
        EXPECT_EQ(rows.value(QString::fromLatin1(list.key)), textOf(list).value_or(QByteArray())) << "loading changed the row";
      }
      EXPECT_EQ(list.count(start), stored == Stored::valid ? (registry ? 2 : 1) : filledAtStart ? 1 : 0);
    }
    // The recent list shows that it couldn't be read, naming the row, where its items would be.
    ProviderContainer& container = *start.result->container;
    ProviderSubscription shown = container.listen(recentPresentationsProvider, [](const auto&) {});
    ASSERT_TRUE(waitUntil([&] { return !container.read(recentPresentationsProvider).isLoading(); }));
    const AsyncValue<QList<ContentPresentation>> recent = container.read(recentPresentationsProvider);
    if (unreadable) {
      ASSERT_TRUE(recent.error());
      EXPECT_TRUE(errorInWords(recent.error()->exception, {}).contains(QStringLiteral("library.recentPresentations")));
    } else {
      EXPECT_FALSE(recent.error());
    }

    for (const StoredList& list : storedLists()) {
      SCOPED_TRACE(list.key);
      list.write(start);
      const QMap<QString, QByteArray> rows = sqliteRows(path, QString::fromLatin1(list.key));
      EXPECT_NE(rows.value(QString::fromLatin1(list.key)), textOf(list).value_or(QByteArray())) << "not written";
      QList<QByteArray> copies;
      for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        if (it.key().startsWith(QString::fromLatin1(list.key) + QStringLiteral(".unreadable."))) copies << it.value();
      EXPECT_EQ(copies, unreadable ? QList<QByteArray>{*textOf(list)} : QList<QByteArray>{});
    }
    // Saved over, the recent list reads again.
    drainEvents();
    EXPECT_FALSE(container.read(recentPresentationsProvider).error());
    shown = {};
    start.end();
  }
}
