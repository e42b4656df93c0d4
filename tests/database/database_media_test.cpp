// Media search through the full-text index, the media queries, and the Bible install records.
#include "database/database_fixture.h"

using namespace tivro;
using namespace tivro::test;

namespace {

class MediaTest : public DatabaseTest {
 protected:
  // The path comes from the key, so two rows added with the same key share one file. Empty words
  // or thumbnail leave their column unset instead of storing an empty string.
  qint64 add(const QString& key, const QString& name, std::optional<QString> workspace = std::nullopt,
             const QString& words = {}, const QString& thumbnail = {}) {
    MediaItemsCompanion c{.mediaKey = key, .filePath = "/media/" + key, .displayName = name,
                          .createdAt = qint64(1), .updatedAt = qint64(1)};
    c.workspaceId = workspace;
    if (!words.isEmpty()) c.metadataText = words;
    if (!thumbnail.isEmpty()) c.thumbnailPath = thumbnail;
    return await(db().insert(db().mediaItems(), c));
  }
  // Keeps the order of the hits, so a test can check the ranking through front().
  QStringList search(const QString& query, int limit = 20, std::optional<QString> workspace = std::nullopt) {
    QStringList keys;
    for (const MediaSearchHit& hit : await(db().searchMedia(query, limit, workspace))) keys << hit.mediaKey;
    return keys;
  }
  void slide(const QString& id, const QString& deck, std::optional<QString> background) {
    SlidesCompanion s = SlidesCompanion::insert(id, deck, 0, "S", 1.0, 0, "[]", 1);
    s.backgroundImage = background;
    await(db().insert(db().slides(), s));
  }
};

}  // namespace

TEST_F(MediaTest, SearchNeedsEveryWordAsAPrefixAndSurvivesOddCharacters) {
  add("sun", "Sunrise over the lake", std::nullopt, "image png");
  add("moon", "Moonrise", std::nullopt, "video mp4 lake");
  add("church", "Sunrise chapel", QStringLiteral("church.a"));
  add("quote", "The \"best\" shot");

  // The chapel row also starts with "Sunrise" but belongs to a workspace. A search without a
  // workspace finds only rows that have none.
  EXPECT_EQ(search("  sun  "), QStringList{"sun"});
  QStringList lake = search("lake");
  lake.sort();
  EXPECT_EQ(lake, (QStringList{"moon", "sun"}));
  // Both words must match within one row, each from its beginning: "sun" fits Sunrise and "lak"
  // fits lake. In the next search each word has a match, but in different rows.
  EXPECT_EQ(search("sun lak"), QStringList{"sun"});
  EXPECT_EQ(search("sun moon"), QStringList{});
  EXPECT_EQ(search("sunrise", 20, QStringLiteral(" church.a ")), QStringList{"church"});
  EXPECT_EQ(search("   "), QStringList{});
  // These are quotes, operators and column filters of the full-text query language, and wildcards
  // of LIKE. Passed on unescaped, several would be syntax errors. Only the absence of an exception
  // is checked, since some may well find rows.
  for (const char* odd : {"\"best", "best\"", "\"", "AND OR NOT", "sun*", "(lake", "NEAR(", "-x", "col:val", "'", "%_"}) {
    EXPECT_NO_THROW(search(QString::fromUtf8(odd))) << odd;
  }
  EXPECT_EQ(search("\"best\""), QStringList{"quote"});
  // The word stands only in the metadata text, so that column is indexed along with the name.
  EXPECT_EQ(search("video"), QStringList{"moon"});
}

TEST_F(MediaTest, SearchHonoursTheLimitAndFollowsUpdatesAndDeletes) {
  // All eight names contain the word, so the limit of 5 has something to cut. k3 repeats it and
  // must therefore rank first.
  for (int i = 0; i < 8; ++i) add(QStringLiteral("k%1").arg(i), i == 3 ? "hymn hymn hymn" : QStringLiteral("hymn %1").arg(i));
  EXPECT_EQ(search("hymn", 5).size(), 5);
  EXPECT_EQ(search("hymn", 5).front(), "k3");

  // Id 1 is k0, the first row inserted into the new file. The index must gain the new name and
  // lose the old one.
  await(db().updateMediaItemById(1, {.displayName = QStringLiteral("Anthem")}));
  EXPECT_EQ(search("anthem"), QStringList{"k0"});
  EXPECT_FALSE(search("hymn").contains("k0"));
  // The keys are trimmed, blanks dropped and duplicates merged, so four entries delete one row and
  // the count is 1.
  EXPECT_EQ(await(db().deleteMediaItemsByKeys({" k1 ", "k1", "", "  "}, std::nullopt)), 1);
  EXPECT_FALSE(search("hymn").contains("k1"));
}

// What an open finds missing of the search objects it makes again, an index over existing rows
// rebuilt; what it finds there it keeps.
TEST_F(MediaTest, AnOpenMakesMissingSearchObjectsAgainAndKeepsTheOthers) {
  add("sun", "Sunrise over the lake");
  // Comparing the SQL text as well as the names shows that each object comes back with the same
  // definition.
  const QString objects = "SELECT type || ' ' || name || ' ' || sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY name";
  const QStringList complete = column(objects);
  await(db().execute("DROP TRIGGER media_items_ad"));
  await(db().execute("DROP TABLE media_items_fts"));
  await(db().execute("DROP TRIGGER bible_verses_au"));
  // Closes the database, so that the next db() call opens the file again. Without this the dropped
  // objects would stay missing.
  db_.reset();
  EXPECT_EQ(column(objects), complete);
  // The row was written before its index was dropped, so a new but empty index would not find it.
  EXPECT_EQ(search("sunrise"), QStringList{"sun"});
  await(db().deleteMediaItemsByKeys({"sun"}, std::nullopt));
  EXPECT_EQ(search("sunrise"), QStringList{});
  // A command to the full-text table written as an insert. It adds no row and fails if the index
  // is inconsistent.
  await(db().execute("INSERT INTO media_items_fts(media_items_fts) VALUES ('integrity-check')"));
}

TEST_F(MediaTest, UsageCountsBackgroundReferencesPerWantedKey) {
  await(db().insert(db().slideDecks(), SlideDecksCompanion::insert("d1", "D", 1, {.workspaceId = QStringLiteral("w")})));
  await(db().insert(db().slideDecks(), SlideDecksCompanion::insert("d2", "D", 1)));
  // Both fields name img once trimmed, and each reference counts, so this one slide adds 2.
  slide("a", "d1", R"({"imageMediaKey":" img ","videoMediaKey":"img"})");
  slide("b", "d1", R"({"videoMediaKey":"vid"})");
  // Text that is not JSON, an array and a missing background count as no reference and must not
  // fail the query.
  slide("c", "d1", "not json");
  slide("d", "d1", "[1]");
  slide("e", "d1", std::nullopt);
  slide("f", "d2", R"({"imageMediaKey":"img"})");

  // The two spellings of img become one entry, the blank key is dropped, and a key without
  // references is still reported, with 0.
  const MediaUsageByKey inW = await(db().summarizeMediaUsage({" img", "img ", "vid", "none", " "}, QStringLiteral("w")));
  const MediaUsageByKey expected{{"img", {2}}, {"vid", {1}}, {"none", {0}}};
  EXPECT_EQ(inW, expected);
  // No workspace means all decks here, unlike in search and delete: 2 from slide a and 1 from
  // slide f.
  const MediaUsageByKey everywhere = await(db().summarizeMediaUsage({"img"}, std::nullopt));
  EXPECT_EQ(everywhere, (MediaUsageByKey{{"img", {3}}}));
  EXPECT_TRUE(await(db().summarizeMediaUsage({"  "}, std::nullopt)).empty());
}

TEST_F(MediaTest, DeletesAndUpdatesTouchOnlyTheirRows) {
  add("m", "M");
  add("m", "M", QStringLiteral("w"));
  EXPECT_EQ(await(db().deleteMediaItemsByKeys({}, std::nullopt)), 0);
  // Without a workspace the delete takes only the row that has none, so the row of w with the same
  // key stays.
  EXPECT_EQ(await(db().deleteMediaItemsByKeys({"m"}, std::nullopt)), 1);
  EXPECT_EQ(column("SELECT workspace_id FROM media_items"), QStringList{"w"});

  EXPECT_FALSE(await(db().updateMediaItemById(0, {.hash = QStringLiteral("h")})));
  EXPECT_FALSE(await(db().updateMediaItemById(99, {.hash = QStringLiteral("h")})));
  EXPECT_TRUE(await(db().updateMediaItemById(2, {.hash = QStringLiteral("h")})));
  // The 1 is the updated_at given at insertion: the update writes the given fields and does not
  // stamp the time.
  EXPECT_EQ(column("SELECT hash || updated_at FROM media_items"), QStringList{"h1"});
}

TEST_F(MediaTest, FilesOnlyOneWorkspaceUsesAreListedAsStored) {
  add("a", "A", QStringLiteral("w"), {}, "/thumbs/a.jpg");
  add("b", "B", QStringLiteral("w"), {}, "/thumbs/shared.jpg");
  add("a", "A", std::nullopt);  // the same file without a workspace
  add("c", "C", QStringLiteral("other"), {}, "/thumbs/shared.jpg");
  add("d", "D", QStringLiteral("w"), {}, "/thumbs/a.jpg");
  // /media/a is left out because a row without a workspace uses it, and shared.jpg because another
  // workspace does. The thumbnail a.jpg serves two rows, both of w, so it is listed, and once.
  EXPECT_EQ(await(db().mediaFilePathsOnlyIn(QStringLiteral(" w "))),
            (QStringList{"/thumbs/a.jpg", "/media/b", "/media/d"}));
  EXPECT_TRUE(await(db().mediaFilePathsOnlyIn(std::nullopt)).isEmpty());
}

TEST_F(DatabaseTest, BibleInstallRecordsAreReadLeniently) {
  const auto record = [](const char* version, const char* name) {
    return BibleTranslationInstall{version, name, "test", true, true, 31102, 5};
  };
  EXPECT_EQ(await(db().getVisibleBibleVersions()), QStringList{"Tivro Sample"});
  await(db().upsertBibleTranslationInstall(record("KJV", "King James")));
  // The record's key ignores the case of the version, so this replaces the KJV record instead of
  // adding a second one.
  await(db().upsertBibleTranslationInstall(record("kjv", "King James Version")));
  // The sample's name in other letters is another translation (stored here under another key).
  await(db().setRawAppSetting(QStringLiteral("bible.translation.x"), R"({"version":"tivro sample","display_name":"another sample"})"));
  EXPECT_EQ(scalar("SELECT updated_at FROM app_settings WHERE key = 'bible.translation.kjv'"), 5);
  await(db().setRawAppSetting(QStringLiteral("bible.translation.web"), R"({"version":"WEB","row_count":3.9})"));
  // A row count given as a string drops the whole record, as broken JSON does, while the fraction
  // 3.9 above is cut to 3.
  await(db().setRawAppSetting(QStringLiteral("bible.translation.bad"), R"({"version":"BAD","row_count":"3"})"));
  await(db().setRawAppSetting(QStringLiteral("bible.translation.broken"), "{"));

  const auto all = await(db().getBibleTranslationInstalls());
  QStringList names;
  for (const auto& install : all) names << install.displayName + "/" + install.version;
  // Sorted by display name without regard to case: a case-sensitive order would put "another
  // sample" last. A missing name reads as empty and comes first.
  EXPECT_EQ(names, (QStringList{"/WEB", "another sample/tivro sample", "King James Version/kjv", "Tivro Sample/Tivro Sample"}));
  EXPECT_EQ(all[0].rowCount, 3);
  EXPECT_FALSE(all[0].isBundled);
  // The sample was visible while it stood alone and is hidden once others are installed. The match
  // is exact, so "tivro sample" stays.
  EXPECT_EQ(await(db().getVisibleBibleVersions()), (QStringList{"WEB", "tivro sample", "kjv"}));
  EXPECT_EQ(await(db().countBibleVersesForVersion(QStringLiteral("Tivro Sample"))), 3);
  EXPECT_EQ(await(db().countBibleVersesForVersion(QStringLiteral("tivro sample"))), 0);
}
