// The database file: made on the first statement at schema version 12 with its twelve tables
// in creation order and their exact definitions.
#include "database/database_fixture.h"
#include "database/legacy_files.h"

#include <QDir>
#include <QFile>

using namespace tivro;
using namespace tivro::test;

namespace {
// The definitions as the schema gives them, written out independently of the table classes.
const std::vector<std::pair<QString, QString>> kTables{
    {"app_settings", R"(("key" TEXT NOT NULL, "value" TEXT NOT NULL, "updated_at" INTEGER NOT NULL, PRIMARY KEY ("key")))"},
    {"slide_decks",
     R"(("id" TEXT NOT NULL, "name" TEXT NOT NULL, "workspace_id" TEXT NULL, "updated_at" INTEGER NOT NULL, )"
     R"("template_id" TEXT NULL, PRIMARY KEY ("id")))"},
    {"libraries",
     R"(("id" TEXT NOT NULL, "name" TEXT NOT NULL, "workspace_id" TEXT NULL, "sort_order" INTEGER NULL, )"
     R"("color_value" INTEGER NULL, "icon_name" TEXT NULL, "created_at" INTEGER NOT NULL, )"
     R"("updated_at" INTEGER NOT NULL, PRIMARY KEY ("id")))"},
    {"themes",
     R"(("id" TEXT NOT NULL, "name" TEXT NOT NULL, "category" TEXT NOT NULL, "text_style_json" TEXT NOT NULL, )"
     R"("background_json" TEXT NOT NULL, "layout_json" TEXT NOT NULL, )"
     R"("is_built_in" INTEGER NOT NULL DEFAULT 0 CHECK ("is_built_in" IN (0, 1)), "created_at" INTEGER NOT NULL, )"
     R"("updated_at" INTEGER NOT NULL, PRIMARY KEY ("id")))"},
    {"presentations",
     R"(("id" TEXT NOT NULL, "deck_id" TEXT NOT NULL REFERENCES slide_decks (id) ON DELETE CASCADE, )"
     R"("library_id" TEXT NULL REFERENCES libraries (id) ON DELETE SET NULL, "title" TEXT NOT NULL, )"
     R"("workspace_id" TEXT NULL, "type" TEXT NOT NULL, "notes" TEXT NULL, "song_json" TEXT NULL, )"
     R"("external_id" TEXT NULL, "transition_type" TEXT NOT NULL DEFAULT 'cut', )"
     R"("transition_duration_ms" INTEGER NOT NULL DEFAULT 320, )"
     R"("theme_id" TEXT NULL REFERENCES themes (id) ON DELETE SET NULL, "created_at" INTEGER NOT NULL, )"
     R"("updated_at" INTEGER NOT NULL, PRIMARY KEY ("id"), UNIQUE(deck_id)))"},
    {"playlists",
     R"(("id" TEXT NOT NULL, "name" TEXT NOT NULL, "external_id" TEXT NULL, "workspace_id" TEXT NULL, )"
     R"("created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, PRIMARY KEY ("id")))"},
    {"playlist_entries",
     R"(("id" TEXT NOT NULL, "playlist_id" TEXT NOT NULL REFERENCES playlists (id) ON DELETE CASCADE, )"
     R"("workspace_id" TEXT NULL, "presentation_id" TEXT NULL REFERENCES presentations (id) ON DELETE SET NULL, )"
     R"("sort_order" INTEGER NOT NULL, "label_override" TEXT NULL, "snapshot_json" TEXT NULL, )"
     R"("entry_type" TEXT NOT NULL DEFAULT 'presentation', "arrangement_id" TEXT NULL, )"
     R"("created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, PRIMARY KEY ("id")))"},
    {"slides",
     R"(("id" TEXT NOT NULL, "deck_id" TEXT NOT NULL REFERENCES slide_decks (id) ON DELETE CASCADE, )"
     R"("sort_order" INTEGER NOT NULL, "name" TEXT NOT NULL, "aspect_ratio" REAL NOT NULL, )"
     R"("background_color" INTEGER NOT NULL, "background_image" TEXT NULL, "elements_json" TEXT NOT NULL, )"
     R"("theme_id" TEXT NULL REFERENCES themes (id) ON DELETE SET NULL, "theme_override_json" TEXT NULL, )"
     R"("updated_at" INTEGER NOT NULL, "template_id" TEXT NULL, "notes" TEXT NULL, PRIMARY KEY ("id")))"},
    {"lyrics_documents",
     R"(("id" TEXT NOT NULL, "title" TEXT NOT NULL, "workspace_id" TEXT NULL, "source" TEXT NULL, )"
     R"("updated_at" INTEGER NOT NULL, PRIMARY KEY ("id")))"},
    {"lyrics_lines",
     R"(("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
     R"("doc_id" TEXT NOT NULL REFERENCES lyrics_documents (id) ON DELETE CASCADE, )"
     R"("line_order" INTEGER NOT NULL, "line_text" TEXT NOT NULL))"},
    {"bible_verses",
     R"(("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "version" TEXT NOT NULL, "book" TEXT NOT NULL, )"
     R"("chapter" INTEGER NOT NULL, "verse" INTEGER NOT NULL, "verse_text" TEXT NOT NULL, )"
     R"(UNIQUE(version, book, chapter, verse)))"},
    {"media_items",
     R"(("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "media_key" TEXT NOT NULL, "workspace_id" TEXT NULL, )"
     R"("media_type" TEXT NOT NULL DEFAULT 'image', "file_path" TEXT NOT NULL, "source_path" TEXT NULL, )"
     R"("display_name" TEXT NOT NULL, "mime_type" TEXT NULL, "metadata_text" TEXT NOT NULL DEFAULT '', )"
     R"("hash" TEXT NULL, "size_bytes" INTEGER NULL, "width_px" INTEGER NULL, "height_px" INTEGER NULL, )"
     R"("duration_ms" INTEGER NULL, "thumbnail_path" TEXT NULL, "created_at" INTEGER NOT NULL, )"
     R"("updated_at" INTEGER NOT NULL, "hash_checked_mtime_ms" INTEGER NULL, UNIQUE ("workspace_id", "media_key")))"},
};
}  // namespace

// Opening is lazy: openAtPath returns a usable object without touching the disk, and the first
// awaited statement makes the folders, the file and the schema. The checks therefore depend on
// their order around that first select.
TEST_F(DatabaseTest, AFreshPathIsTouchedOnlyByTheFirstStatement) {
  // Neither of the two folders exists yet, so the open has to make both of them before SQLite can
  // create the file.
  const QString nested = dir.filePath(QStringLiteral("Tivro/Tivro/tivro.db"));
  bool upgraded = false;
  auto database = TivroDatabase::openAtPath(nested, [&] { upgraded = true; });
  // This must stay ahead of the first select, which makes the folder and would turn the check
  // false.
  EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("Tivro"))).exists());
  // No file exists at this point, so the 12 comes from the program. The user_version read further
  // down is the number written into the file.
  EXPECT_EQ(database->schemaVersion(), 12);

  const SqlResult version = await(database->select(QStringLiteral("PRAGMA user_version")));
  EXPECT_TRUE(QFile::exists(nested));
  EXPECT_EQ(version.value(0, 0).integer(), 12);
  // Making a new file is not an upgrade, so the callback stays silent even though the file went
  // from nothing to version 12.
  EXPECT_FALSE(upgraded);

  // The filters drop what is not one of the twelve: SQLite's own tables (AUTOINCREMENT brings in
  // sqlite_sequence), the full-text tables with their shadow tables, and the search documents
  // table. Ordering by rowid gives the order in which the tables were created.
  const SqlResult tables = await(database->select(QStringLiteral(
      "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
      "AND name NOT LIKE '%fts%' AND name <> 'text_search_docs' ORDER BY rowid")));
  // A different count has to stop the test here, because the loop uses the row number as an index
  // into kTables.
  ASSERT_EQ(tables.rowCount(), int(kTables.size()));
  for (int i = 0; i < tables.rowCount(); ++i) {
    EXPECT_EQ(tables.value(i, 0).text(), kTables[std::size_t(i)].first);
    // SQLite stores the statement without its IF NOT EXISTS and final semicolon, so the text
    // expected here has neither, while the statement checked in the next test has both.
    EXPECT_EQ(tables.value(i, 1).text(),
              "CREATE TABLE \"" + kTables[std::size_t(i)].first + "\" " + kTables[std::size_t(i)].second);
  }
  // SQLite keeps this switch per connection and not in the file, so it says whether this open
  // turned it on. Without it the REFERENCES clauses, with their CASCADE and SET NULL actions,
  // would do nothing.
  const SqlResult foreignKeys = await(database->select(QStringLiteral("PRAGMA foreign_keys")));
  EXPECT_EQ(foreignKeys.value(0, 0).integer(), 1);
}

TEST_F(DatabaseTest, EachTableWritesItsCreateStatementInCreationOrder) {
  // The list's order matters because a table that others reference comes before them: slide_decks,
  // libraries and themes precede presentations, and playlists precedes playlist_entries.
  const std::vector<const SqlTable*> tables = db().allSchemaEntities();
  ASSERT_EQ(tables.size(), kTables.size());
  for (std::size_t i = 0; i < tables.size(); ++i) {
    EXPECT_EQ(tables[i]->actualTableName(), kTables[i].first);
    // IF NOT EXISTS lets creation run over a file that already holds the table, which
    // CreationKeepsATableThatIsAlreadyThere relies on.
    EXPECT_EQ(tables[i]->createTableStatement(),
              "CREATE TABLE IF NOT EXISTS \"" + kTables[i].first + "\" " + kTables[i].second + ";");
  }
  // Comparing addresses shows that the accessor hands out one lasting table object and not a new
  // one for each call.
  EXPECT_EQ(&db().slides(), &db().slides());
  // Nothing above ran a statement, so the table descriptions must be available without an open
  // file.
  EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(DatabaseTest, AnIncompleteCompanionIsRefusedBeforeAnySqlRuns) {
  // The companion lacks createdAt and updatedAt, which are NOT NULL and have no default. The other
  // absent members are nullable columns or the rowid, so the message lists two problems and not
  // seven.
  const SqlError e = awaitError(db().insert(db().libraries(), {.id = QStringLiteral("l"), .name = QStringLiteral("L")}));
  EXPECT_EQ(e.kind(), SqlErrorKind::invalidData);
  // The whole text is compared, so a change to how a companion prints itself, to the member order
  // or to the final line break fails here.
  EXPECT_EQ(e.message(),
            QString::fromUtf8("Sorry, LibrariesCompanion(id: Value(l), name: Value(L), workspaceId: Value.absent(), "
                              "sortOrder: Value.absent(), colorValue: Value.absent(), iconName: Value.absent(), "
                              "createdAt: Value.absent(), updatedAt: Value.absent(), rowid: Value.absent()) cannot "
                              "be used for that because: \n"
                              "\u2022 createdAt: This value was required, but isn't present\n"
                              "\u2022 updatedAt: This value was required, but isn't present\n"));
  EXPECT_FALSE(QFile::exists(path())) << "not even the file was opened";

  // The insert form always passes; a null for a NOT NULL column fails on update too.
  await(db().insert(db().libraries(), LibrariesCompanion::insert("l", "L", 1, 2)));
  // The name is present and holds null, which is not the same as absent. An update lets absent
  // members pass, leaving their columns alone, but checks the present ones against NOT NULL.
  const SqlError update = awaitError(db().update(db().libraries(), {.name = std::nullopt}, db().libraries().id().equals("l")));
  EXPECT_EQ(update.kind(), SqlErrorKind::invalidData);
  // The refused update must leave the row inserted above as it was.
  EXPECT_EQ(column("SELECT name FROM libraries WHERE id = 'l'"), QStringList{"L"});
}

TEST_F(DatabaseTest, OlderFilesStartTheUpgradeAndNewerOnesKeepTheirVersion) {
  // A file stored at 5 ends at 12, the current version. One stored at 15 is above it and must
  // still say 15 after the open, so that the number is not lowered.
  struct Case {
    int stored;
    qint64 after;
  };
  for (const Case c : {Case{5, 12}, Case{15, 15}}) {
    // Each case gets its own folder, so the second open cannot meet the file that the first one
    // left behind.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("tivro.db"));
    writeLegacyFile(file, c.stored);
    int upgrades = 0;
    // The callback counts its calls instead of setting a flag, which lets the test catch a second
    // call during the same open.
    auto database = TivroDatabase::openAtPath(file, [&] { ++upgrades; });
    const SqlResult version = await(database->select(QStringLiteral("PRAGMA user_version")));
    EXPECT_EQ(version.value(0, 0).integer(), c.after) << "stored " << c.stored;
    // Both directions call it once: it reports that the stored version differs from 12, not that
    // the version was raised.
    EXPECT_EQ(upgrades, 1);
  }
}

TEST_F(DatabaseTest, CreationKeepsATableThatIsAlreadyThere) {
  {
    // This raw connection works on the fixture's path before db() is first used, so the real open
    // later finds app_settings in place. It is closed first, so that the two connections do not
    // overlap.
    SqlDatabase raw({path(), 0, {}, {}});
    await(raw.execute(AppSettingsTable::tableInfo().createTableStatement()));
    await(raw.execute(QStringLiteral("INSERT INTO app_settings VALUES ('kept', 'v', 1)")));
    await(raw.close());
  }
  // Had creation dropped and remade the table, the row would be gone and the list empty.
  EXPECT_EQ(column("SELECT value FROM app_settings WHERE key = 'kept'"), QStringList{"v"});
  // One table was there already and the open adds the other eleven, so the count is the same as in
  // a new file.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                   "AND name NOT LIKE '%fts%' AND name <> 'text_search_docs'"),
            12);
}

TEST_F(DatabaseTest, ADecksSlidesAreFoundByTheirDeckWithoutReadingTheTable) {
  // SQLite describes how it would run the query without running it, so no slides are needed.
  const SqlResult plan = await(db().select(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM slides WHERE deck_id = 'd'")));
  ASSERT_EQ(plan.rowCount(), 1);
  // Column 3 of a query plan row is its readable detail text. It names the index in use, whereas a
  // full scan would name the table alone.
  const QString detail = plan.value(0, 3).toString();
  EXPECT_TRUE(detail.contains(QStringLiteral("slides_by_deck"))) << detail.toStdString();
}
