// What the schema does by itself: delete actions, defaults, keys, and the value forms of rows.
#include "database/database_fixture.h"

#include <nlohmann/json.hpp>

using namespace tivro;
using namespace tivro::test;

namespace {
// Only the columns without a default are filled in. is_built_in is left out on purpose, so
// AbsentMembersTakeTheirSqlDefaults can read back what SQLite puts there.
void addTheme(TivroDatabase& db, const QString& id) {
  await(db.execute(QStringLiteral("INSERT INTO themes (id, name, category, text_style_json, background_json, "
                                  "layout_json, created_at, updated_at) VALUES (?, 'T', 'c', '{}', '{}', '{}', 1, 1)"),
                   {id}));
}

// Callers vary the key and the workspace, the pair that must be unique. The media type and
// metadata text stay absent and take their defaults.
MediaItemsCompanion media(const QString& key, std::optional<QString> workspace) {
  return {.mediaKey = key, .workspaceId = std::move(workspace), .filePath = "/m/" + key, .displayName = key,
          .createdAt = 1, .updatedAt = 1};
}
}  // namespace

TEST_F(DatabaseTest, DeletingADeckTakesItsPresentationAndSlidesAndKeepsTheEntries) {
  addDeckWithPresentation("d1");
  // The second deck is there to show a delete that reaches too far.
  addDeckWithPresentation("d2");
  // The result is 1 although a presentation and two slides go too, because SQLite does not count
  // rows removed by a foreign key action.
  EXPECT_EQ(await(db().deleteWhere(db().slideDecks(), db().slideDecks().id().equals("d1"))), 1);
  EXPECT_EQ(column("SELECT id FROM presentations"), QStringList{"d2"});
  EXPECT_EQ(column("SELECT id FROM slides ORDER BY id"), (QStringList{"d20", "d21"}));
  // Joining text with NULL gives NULL in SQL, so IFNULL is needed to make the emptied reference
  // visible. The entry of d1 survives without its presentation.
  EXPECT_EQ(column("SELECT id || ':' || IFNULL(presentation_id, 'NULL') FROM playlist_entries ORDER BY id"),
            (QStringList{"e_d1:NULL", "e_d2:d2"}));
}

TEST_F(DatabaseTest, SetNullAndCascadeActions) {
  addDeckWithPresentation("d", "lib");
  addTheme(db(), "th");
  // There is one presentation and no WHERE, so this links the only row. The slides are linked the
  // same way.
  await(db().execute(QStringLiteral("UPDATE presentations SET theme_id = 'th'")));
  await(db().execute(QStringLiteral("UPDATE slides SET theme_id = 'th'")));

  await(db().deleteWhere(db().libraries(), db().libraries().id().equals("lib")));
  await(db().deleteWhere(db().themes(), db().themes().id().equals("th")));
  // Both references are cleared and the presentation itself remains: a deleted library or theme
  // must not take content with it.
  EXPECT_EQ(column("SELECT IFNULL(library_id, 'NULL') || IFNULL(theme_id, 'NULL') FROM presentations"),
            QStringList{"NULLNULL"});
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM slides WHERE theme_id IS NULL"), 2);

  // Here the presentation is deleted directly. The test above reaches it through its deck, and the
  // playlist entry must end up the same either way.
  await(db().deleteWhere(db().presentations(), db().presentations().id().equals("d")));
  EXPECT_EQ(column("SELECT IFNULL(presentation_id, 'NULL') FROM playlist_entries"), QStringList{"NULL"});
  // An empty condition deletes every row of the table, and the entries then follow their playlist.
  await(db().deleteWhere(db().playlists(), {}));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM playlist_entries"), 0);

  // The document has to be stored before its lines, since foreign keys are enforced and a line
  // without one would be refused.
  await(db().insert(db().lyricsDocuments(), LyricsDocumentsCompanion::insert("doc", "Song", 1)));
  await(db().batch([&](SqlBatch& b) {
    for (int i = 0; i < 3; ++i)
      b.insert(db().lyricsLines(), {.docId = QStringLiteral("doc"), .lineOrder = i, .lineText = QStringLiteral("la")});
  }));
  await(db().deleteWhere(db().lyricsDocuments(), {}));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM lyrics_lines"), 0);
}

TEST_F(DatabaseTest, AbsentMembersTakeTheirSqlDefaults) {
  addDeckWithPresentation("d");
  addTheme(db(), "th");
  await(db().insert(db().mediaItems(), media("k", std::nullopt)));
  // SQLite turns the number into text when joining, so 'cut' and 320 read as cut320.
  EXPECT_EQ(column("SELECT transition_type || transition_duration_ms FROM presentations"), QStringList{"cut320"});
  EXPECT_EQ(column("SELECT entry_type FROM playlist_entries"), QStringList{"presentation"});
  // The closing bar shows that the metadata is an empty string. Had it been NULL, the whole joined
  // text would be NULL.
  EXPECT_EQ(column("SELECT media_type || '|' || metadata_text || '|' FROM media_items"), QStringList{"image||"});

  const std::vector<ThemeRow> themes = await(db().selectRows(db().themes()));
  ASSERT_EQ(themes.size(), 1u);
  EXPECT_FALSE(themes[0].isBuiltIn);
  EXPECT_EQ(themes[0].toJson()["isBuiltIn"], false);
  // Rows have no promised order without a sort, and the checks below look at the first slide.
  const std::vector<SlideRow> slides = await(db().selectRows(db().slides(), {.orderBy = {{db().slides().sortOrder()}}}));
  ASSERT_EQ(slides.size(), 2u);
  EXPECT_EQ(slides[0].backgroundImage, std::nullopt);
  // The value is 4278190080, above the signed 32-bit range. Reading the column as a 32-bit integer
  // would give -16777216 instead.
  EXPECT_EQ(slides[0].toJson()["backgroundColor"], 0xff000000);
  EXPECT_TRUE(slides[0].toJson()["aspectRatio"].is_number_float());
}

TEST_F(DatabaseTest, MediaKeysAreUniquePerWorkspaceAndIdsAreNeverReused) {
  await(db().insert(db().mediaItems(), media("k", QStringLiteral("org.default"))));
  await(db().insert(db().mediaItems(), media("k", QStringLiteral("church.1"))));
  await(db().insert(db().mediaItems(), media("k", std::nullopt)));
  // SQLite treats NULLs as distinct in a unique constraint, so the same key without a workspace
  // can be stored twice. The insert returns the new row's id.
  const qint64 last = await(db().insert(db().mediaItems(), media("k", std::nullopt)));
  // The same key in a named workspace does clash, and SQLite's own message comes through unchanged
  // with both columns.
  const SqlError duplicate = awaitError(db().insert(db().mediaItems(), media("k", QStringLiteral("org.default"))));
  EXPECT_EQ(duplicate.message(), "UNIQUE constraint failed: media_items.workspace_id, media_items.media_key");

  // The row deleted has the highest id. A plain rowid table could hand that number out again, but
  // AUTOINCREMENT does not, so the next id must be greater.
  await(db().deleteWhere(db().mediaItems(), db().mediaItems().id().equals(last)));
  EXPECT_GT(await(db().insert(db().mediaItems(), media("k2", std::nullopt))), last);

  // A hash update changes the hash and nothing else.
  const std::vector<MediaItemRow> before = await(db().selectRows(db().mediaItems(), {.where = db().mediaItems().id().equals(1)}));
  EXPECT_EQ(await(db().update(db().mediaItems(), {.hash = QStringLiteral("ab")}, db().mediaItems().id().equals(1))), 1);
  std::vector<MediaItemRow> after = await(db().selectRows(db().mediaItems(), {.where = db().mediaItems().id().equals(1)}));
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].hash, QStringLiteral("ab"));
  // The hash was null before the update. Setting it back lets one comparison cover all the other
  // members, the update time included.
  after[0].hash = std::nullopt;
  EXPECT_EQ(after[0], before[0]);
  EXPECT_TRUE(before[0].toJson()["hashCheckedMtimeMs"].is_null());
}

TEST_F(DatabaseTest, AVerseIsHeldOncePerTranslation) {
  await(db().insert(db().bibleVerses(), BibleVersesCompanion::insert("KJV", "John", 3, 16, "first")));
  // The second text for the same verse is dropped without an error, and the first one stays.
  await(db().insert(db().bibleVerses(), BibleVersesCompanion::insert("KJV", "John", 3, 16, "second"),
                    InsertMode::insertOrIgnore));
  await(db().insert(db().bibleVerses(), BibleVersesCompanion::insert("WEB", "John", 3, 16, "other version")));
  // The sample holds John 3:16 as well, so it has to be filtered out for the list to show just the
  // rows of this test.
  EXPECT_EQ(column("SELECT verse_text FROM bible_verses WHERE book = 'John' AND version <> 'Tivro Sample' ORDER BY id"), (QStringList{"first", "other version"}));
}

TEST_F(DatabaseTest, SettingsUpsertRewritesTheRow) {
  const AppSettingsCompanion first = AppSettingsCompanion::insert("general.settings", "{}", 1);
  // An absent rowid yields no column at all, so three entries are expected and not four with a
  // null.
  EXPECT_EQ(first.toColumns(),
            (ColumnMap{{"key", SqlValue("general.settings")}, {"value", SqlValue("{}")}, {"updated_at", SqlValue(1)}}));
  EXPECT_FALSE(first.rowid.isPresent());
  await(db().upsert(db().appSettings(), first));
  await(db().upsert(db().appSettings(),
                    AppSettingsCompanion::insert("general.settings", R"({"a":1})", 2)));
  // Value and time are joined, so {"a":1} and 2 read as one text and show that the upsert replaced
  // both.
  EXPECT_EQ(column("SELECT value || updated_at FROM app_settings WHERE key = 'general.settings'"), QStringList{R"({"a":1}2)"});
}

TEST_F(DatabaseTest, RowValueForms) {
  const PresentationRow row{.id = "p", .deckId = "d", .title = "T", .type = "song", .transitionType = "cut",
                            .transitionDurationMs = 320, .createdAt = 1, .updatedAt = 2};
  // The ordered form of the JSON type keeps members as they were added. The default type sorts
  // them by name, and createdAt would then come before id.
  const nlohmann::ordered_json json = row.toJson();
  for (const char* key : {"notes", "songJson", "externalId", "themeId", "libraryId", "workspaceId"})
    EXPECT_TRUE(json.contains(key) && json[key].is_null()) << key;
  EXPECT_EQ(json.begin().key(), "id");
  EXPECT_TRUE(row.toString().startsWith("PresentationRow(id: p, deckId: d, libraryId: null, title: T"));

  // 1.5 and 1.25 are exact in binary, so rounding plays no part in the comparisons.
  SlideRow a{.id = "s", .deckId = "d", .aspectRatio = 1.5};
  SlideRow b = a;
  EXPECT_EQ(qHash(a), qHash(b));
  b.aspectRatio = 1.25;
  // The rows are compared and not their hashes, because different rows may share a hash.
  EXPECT_NE(a, b);

  // A row can be built with its optional members left out, and they then hold no value.
  const LyricsDocumentRow doc{.id = "l", .title = "T", .updatedAt = 1};
  EXPECT_FALSE(doc.workspaceId.has_value());
  EXPECT_TRUE(SlidesCompanion{}.toString().startsWith("SlidesCompanion(id: Value.absent()"));
  EXPECT_TRUE(SlidesCompanion{}.toString().endsWith("rowid: Value.absent())"));
}
