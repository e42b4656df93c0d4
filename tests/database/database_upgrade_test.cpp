// Opening files of every older version: each ends at version 12 with every current column and
// keeps its rows; a failed upgrade leaves the file as it was.
#include "database/database_fixture.h"
#include "database/legacy_files.h"

using namespace tivro;
using namespace tivro::test;

namespace {

QStringList columnsOf(TivroDatabase& db, const QString& table) {
  const SqlResult r = await(db.select(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}));
  QStringList names;
  for (int i = 0; i < r.rowCount(); ++i) names << r.value(i, 0).text();
  return names;
}

qint64 countOf(TivroDatabase& db, const QString& sql) { return await(db.select(sql)).value(0, 0).integer(); }

// Sorted so that the comparisons with literal lists do not depend on the order in which the search
// returns its hits.
QStringList keysOf(const std::vector<MediaSearchHit>& hits) {
  QStringList keys;
  for (const MediaSearchHit& h : hits) keys << h.mediaKey;
  keys.sort();
  return keys;
}

}  // namespace

TEST_F(DatabaseTest, EveryOlderVersionUpgradesToTheCurrentSchemaAndKeepsItsRows) {
  for (int version : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
    SCOPED_TRACE(version);
    // A new folder for each version, so no pass opens a file that an earlier pass has already
    // upgraded.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("tivro.db"));
    writeLegacyFile(file, version);
    int upgrades = 0;
    auto database = TivroDatabase::openAtPath(file, [&] { ++upgrades; });
    EXPECT_EQ(countOf(*database, QStringLiteral("PRAGMA user_version")), 12);
    EXPECT_EQ(upgrades, 1);

    // This checks one direction only: a missing column fails, while an extra one left over from an
    // older schema would pass.
    for (const SqlTable* table : database->allSchemaEntities()) {
      const QStringList actual = columnsOf(*database, table->actualTableName());
      for (const ColumnRef& c : table->columns())
        EXPECT_TRUE(actual.contains(c.name())) << table->actualTableName().toStdString() << "." << c.name().toStdString();
    }
    // Three is the default row count of LegacyRows, so these counts show that nothing was lost or
    // duplicated.
    EXPECT_EQ(countOf(*database, QStringLiteral("SELECT COUNT(*) FROM slides")), 3);
    EXPECT_EQ(countOf(*database, QStringLiteral("SELECT COUNT(*) FROM media_items")), 3);
    EXPECT_EQ(countOf(*database, QStringLiteral("SELECT COUNT(*) FROM lyrics_lines")), 3);
    EXPECT_EQ(countOf(*database, QStringLiteral("SELECT COUNT(*) FROM bible_verses WHERE version = 'KJV'")), 3);
    // Every listed deck has its presentation, every presentation a library.
    EXPECT_EQ(countOf(*database, QStringLiteral("SELECT COUNT(*) FROM presentations")), 3);
    EXPECT_EQ(countOf(*database, QStringLiteral("SELECT COUNT(*) FROM presentations WHERE library_id IS NULL")), 0);
    // Version 1 had neither playlists nor libraries, so there are no old rows to look for. The
    // pattern counts only the sample ids libraries_0 to libraries_2; an id such as library_default
    // does not match it.
    if (version >= 2) {
      EXPECT_EQ(countOf(*database, QStringLiteral("SELECT COUNT(*) FROM playlist_entries")), 3);
      EXPECT_EQ(countOf(*database, QStringLiteral("SELECT COUNT(*) FROM libraries WHERE id LIKE 'libraries_%'")), 3);
    }
    // The media index holds the rows that were there before the upgrade.
    const auto legacy = await(database->searchMedia(QStringLiteral("sunrise"), 10));
    // A search without a workspace finds the rows that have none. Files before version 6 lack the
    // workspace column, so their three media rows end up there. From version 6 on, only row 0 has
    // no workspace, and rows 1 and 2 belong to church.a.
    const auto church = await(database->searchMedia(QStringLiteral("sunrise"), 10, QStringLiteral("church.a")));
    EXPECT_EQ(keysOf(legacy), version >= 6 ? QStringList{"media_0"} : (QStringList{"media_0", "media_1", "media_2"}));
    EXPECT_EQ(keysOf(church), version >= 6 ? (QStringList{"media_1", "media_2"}) : QStringList{});
    // Files before version 10 start with two insert triggers of their own, so one left behind
    // under another name would raise this count.
    const qint64 triggers = countOf(*database, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'"));
    EXPECT_EQ(triggers, 18);  // three per full-text table, three per source of the text search
  }
}

// Version 7 is the last one whose media key is unique on its own. Sample row n gets the automatic
// id n + 1, so row 2 must still have id 3 after the rebuild, and its hash time, a column added in
// version 9, must be empty.
TEST_F(DatabaseTest, TheMediaRebuildKeepsIdsAndScopesKeysToTheirWorkspace) {
  writeLegacyFile(path(), 7);
  const auto rows = await(db().selectRows(db().mediaItems()));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].id, 3);
  EXPECT_EQ(rows[2].displayName, "Sunrise photo 2");
  EXPECT_FALSE(rows[2].hashCheckedMtimeMs.has_value());
  // The old table held each key once; now the same key may live in another workspace.
  MediaItemsCompanion copy{.mediaKey = QStringLiteral("media_1"), .workspaceId = QStringLiteral("church.b"),
                           .filePath = QStringLiteral("/m/1.png"), .displayName = QStringLiteral("Copy"),
                           .createdAt = qint64(1), .updatedAt = qint64(1)};
  // media_1 already exists in church.a, so the insert succeeds only if uniqueness covers workspace
  // and key together. The id 4 shows that numbering goes on after the three kept rows.
  EXPECT_EQ(await(db().insert(db().mediaItems(), copy)), 4);
}

TEST_F(DatabaseTest, AColumnAnEarlierUpgradeAlreadyAddedIsLeftAlone) {
  writeLegacyFile(path(), 5);
  {
    // The column is added while the file stays stamped as version 5, so the step to version 6
    // meets a column that is already there. SQLite rejects adding a column twice, which would fail
    // the whole upgrade.
    SqlDatabase raw({path(), 5, {}, {}});
    await(raw.execute(QStringLiteral("ALTER TABLE libraries ADD COLUMN workspace_id TEXT NULL")));
    await(raw.close());
  }
  EXPECT_EQ(scalar("PRAGMA user_version"), 12);
  EXPECT_EQ(columnsOf(db(), QStringLiteral("libraries")).count("workspace_id"), 1);
}

TEST_F(DatabaseTest, AFileOfANewerProgramKeepsItsVersionAndRows) {
  writeLegacyFile(path(), 13);
  int upgrades = 0;
  // The callback runs once here as well, although the version stays at 13, so its count does not
  // prove that the schema was changed.
  db_ = open([&] { ++upgrades; });
  EXPECT_EQ(scalar("PRAGMA user_version"), 13);
  EXPECT_EQ(upgrades, 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM media_items"), 3);
  EXPECT_EQ(keysOf(await(db().searchMedia(QStringLiteral("photo"), 10))), QStringList{"media_0"});
}

TEST_F(DatabaseTest, AFailedUpgradeLeavesTheFileAtItsVersionUnchanged) {
  writeLegacyFile(path(), 2);
  {
    SqlDatabase raw({path(), 2, {}, {}});
    // The step to version 3 adds columns to slides, so without that table the upgrade has to fail.
    await(raw.execute(QStringLiteral("DROP TABLE slides")));
    await(raw.close());
  }
  // The failure of the upgrade arrives through the first statement awaited on the database.
  const SqlError e = awaitError(db().select(QStringLiteral("SELECT 1")));
  EXPECT_TRUE(e.message().contains("slides")) << e.message().toStdString();
  // The failed database is let go first, so that the checks below read the file through a separate
  // connection.
  db_.reset();

  SqlDatabase raw({path(), 2, {}, {}});
  EXPECT_EQ(await(raw.select(QStringLiteral("PRAGMA user_version"))).value(0, 0).integer(), 2);
  // The themes table first appears in version 3; finding it here would mean that part of the
  // failed upgrade was kept.
  const SqlResult themes = await(raw.select(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'themes'")));
  EXPECT_EQ(themes.value(0, 0).integer(), 0);
  const SqlResult presentations = await(raw.select(QStringLiteral("SELECT COUNT(*) FROM presentations")));
  // The sample file has two presentations for three decks. A third would be the upgrade's repair
  // of deck 2, kept despite the failure.
  EXPECT_EQ(presentations.value(0, 0).integer(), 2);
  await(raw.close());
}
