// Seed bundles reach the verse table through one importer: checked first, written whole or not
// at all, in canonical order.
#include "scripture_fixture.h"

#include <QFile>

using namespace tivro;
using namespace tivro::test;
using namespace Qt::StringLiterals;

namespace {

// Any other exception type passes through and fails the test. The marker in angle brackets is no
// real message, so text that decodes against expectation shows up as a plain mismatch.
QString decodingError(const std::string& text) {
  try {
    BibleSeedBundle::fromText(QByteArray::fromStdString(text));
  } catch (const BibleFormatError& e) {
    return e.message();
  }
  return u"<decoded>"_s;
}

// The importer's BibleFormatError comes out of `await`, so it can be caught here like one thrown
// directly. Faults of another type, such as a database error, are not turned into text.
QString importError(BibleTranslationImporter& importer, BibleSeedBundle bundle) {
  try {
    await(importer.importBundle(std::move(bundle)));
  } catch (const BibleFormatError& e) {
    return e.message();
  }
  return u"<imported>"_s;
}

// Time stands still unless a test assigns `now`, so the time stored with an install can be
// compared exactly: 1000 at first, 2000 once a test moves it.
class FixedClock final : public Clock {
 public:
  qint64 nowMs() const override { return now; }
  qint64 now = 1000;
};

}  // namespace

TEST(BibleSeedBundle, ReadsLenientTextAndStrictNumbers) {
  // Text fields take numbers as their text (12 becomes "12", 5 becomes "5") and null as empty.
  // Number fields drop the fraction, 3.7 to 3, and take null as 0. Entries that are not objects,
  // the 7 and "skipped", are passed over without an error, which leaves one translation with one
  // row.
  const BibleSeedBundle bundle = BibleSeedBundle::fromText(R"({"translations": [7, {
      "id": 12, "version": "KJV", "display_name": null, "bundled": "true", "public_domain": true,
      "rows": [{"book": "Ps", "chapter": 3.7, "verse": null, "verse_text": 5}, "skipped"]}]})");
  ASSERT_EQ(bundle.translations.size(), 1u);
  const BibleTranslationSeed& t = bundle.translations.front();
  EXPECT_EQ(t.id, "12");
  EXPECT_EQ(t.displayName, "");
  EXPECT_FALSE(t.bundled);  // only the JSON value true counts
  EXPECT_TRUE(t.publicDomain);
  ASSERT_EQ(t.rows.size(), 1u);
  EXPECT_EQ(t.rows[0], (BibleSeedVerseRow{"Ps", 3, 0, "5"}));

  // Only the top level has to be an object. A missing list, or one of the wrong type, counts as no
  // translations.
  EXPECT_TRUE(BibleSeedBundle::fromText("{}").translations.empty());
  EXPECT_TRUE(BibleSeedBundle::fromText(R"({"translations": {}})").translations.empty());
  const QString notObject = u"Bible seed bundle must be a JSON object."_s;
  for (const char* text : {"[]", "\"text\""}) EXPECT_EQ(decodingError(text), notObject) << text;
  // A number past any double is the parser's out_of_range, refused like any text that is not JSON.
  for (const char* text : {"{nope", "", "1e999", R"({"translations":[{"rows":[{"chapter":-1e999}]}]})"})
    EXPECT_TRUE(decodingError(text).startsWith(u"Bible seed bundle is not valid JSON ("_s)) << text;
  // Numbers of another type, not finite or beyond 32 bits fail rather than being cut.
  for (const char* number : {"\"3\"", "true", "[3]", "4294967296", "2147483648", "-2147483649", "1e300", "-1e19"}) {
    // The number is pasted in as raw JSON, so "\"3\"" arrives as a string and 2147483648 as an
    // integer one past the largest 32-bit value.
    const std::string text = R"({"translations":[{"version":"V","rows":[{"book":"Ps","chapter":)" +
                             std::string(number) + R"(,"verse":1,"verse_text":"x"}]}]})";
    EXPECT_EQ(decodingError(text), u"Bible seed bundle has an unreadable \"chapter\" value."_s) << number;
  }
  // The smallest 32-bit value itself is accepted; one less, -2147483649, is refused above.
  EXPECT_EQ(BibleSeedBundle::fromText(R"({"translations":[{"rows":[{"chapter":-2147483648}]}]})")
                .translations[0].rows[0].chapter, std::numeric_limits<int>::min());
}

class BibleImport : public BibleDatabaseTest {
 protected:
  // The import sets the index's insert trigger aside; a verse written afterwards must be found.
  bool laterVersesAreIndexed(const char* word) {
    // This insert goes round the importer, so only the table's own trigger can put the verse in
    // the index.
    await(db()->execute(u"INSERT INTO bible_verses(version, book, chapter, verse, verse_text) VALUES ('Later', 'John', 1, 1, ?)"_s,
                        {QString::fromLatin1(word)}));
    // Exactly one match is wanted, so the word must not occur in any verse already indexed.
    return scalar(u"SELECT COUNT(*) FROM bible_verses_fts WHERE bible_verses_fts MATCH ?"_s, {QString::fromLatin1(word)}) == 1;
  }
};

// A damaged Bible file fails with its path named, and the start's install writes nothing.
TEST_F(BibleImport, ADamagedBibleFileIsNamedAndInstallsNothing) {
  const QString path = dir.filePath(u"bibles.json"_s);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The text breaks off inside a string, as a file cut short while being written would.
  file.write(R"({"translations": [{"version": "KJV", "rows": [{"book": "Gen)");
  file.close();
  QString error;
  try {
    await(BibleTranslationImporter::loadAssetBundle(path));
  } catch (const BibleFormatError& e) {
    error = e.message();
  }
  EXPECT_TRUE(error.startsWith(u"The Bible file "_s + path + u" couldn’t be read: Bible seed bundle is not valid JSON"_s))
      << error.toStdString();

  // The counts are compared with what the new database holds already, not with zero.
  const qint64 verses = scalar(u"SELECT COUNT(*) FROM bible_verses"_s);
  const qint64 settings = scalar(u"SELECT COUNT(*) FROM app_settings"_s);
  BibleTranslationImporter importer(db(), ScriptureBookCatalog::instance(), std::make_shared<FixedClock>());
  // Unlike `loadAssetBundle`, the start's install must not throw on the same damaged file; an
  // exception out of `await` would fail the test here.
  await(importer.ensureBundledPublicDomainTranslationsInstalled(path));
  EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM bible_verses"_s), verses);
  EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM app_settings"_s), settings);
}

TEST_F(BibleImport, MapsSpellingsAndWritesCanonicalOrder) {
  auto clock = std::make_shared<FixedClock>();
  BibleTranslationImporter importer(db(), ScriptureBookCatalog::instance(), clock);
  // Nine rows go in and seven come out. The second Genesis 1:1 is a duplicate and GEN 1:3 holds
  // nothing but white space, so both are left out. The rest are out of order and spell their books
  // in different ways.
  const Json rows = Json::array({
      verseRow("Exodus", 1, 1, "Now these are the names"),
      verseRow("Song of Songs", 1, 1, "The song of songs"),
      verseRow("First Kings", 1, 1, "Now king David"),
      verseRow("1 Sam.", 2, 1, "And Hannah prayed"),
      verseRow("Ps", 23, 1, "The LORD is my shepherd;\n\tI shall  not want."),
      verseRow("genesis", 1, 2, "And the earth"),
      verseRow("Genesis", 1, 1, "In the beginning"),
      verseRow("Genesis", 1, 1, "A second copy"),
      verseRow("GEN", 1, 3, " \t\n "),
  });
  const BibleImportSummary summary = await(importer.importBundle(bundleOf(Json::array({translation(" T1 ", rows)}))));
  EXPECT_EQ(summary.versions, QStringList{"T1"});

  // Sorting by id gives the order in which the rows were written, so this checks the writing order
  // itself and not a sort done by the query.
  EXPECT_EQ(column(u"SELECT book || ' ' || chapter || ':' || verse FROM bible_verses WHERE version = 'T1' ORDER BY id"_s),
            (QStringList{"Genesis 1:1", "Genesis 1:2", "Exodus 1:1", "1 Samuel 2:1", "1 Kings 1:1", "Psalm 23:1",
                         "Song of Solomon 1:1"}));
  // Runs of spaces, tabs and line breaks inside a verse shrink to one space.
  EXPECT_EQ(column(u"SELECT verse_text FROM bible_verses WHERE version = 'T1' AND book = 'Psalm'"_s),
            QStringList{"The LORD is my shepherd; I shall not want."});
  // Of two rows for the same verse, the first in the bundle wins.
  EXPECT_EQ(column(u"SELECT verse_text FROM bible_verses WHERE version = 'T1' AND book = 'Genesis' AND verse = 1"_s),
            QStringList{"In the beginning"});
  const std::optional<BibleTranslationInstall> install = installOf(u"T1"_s);
  ASSERT_TRUE(install);
  // The empty display name falls back to the version, and the padding around " T1 " and " Tests "
  // is gone. The count is that of the seven rows written, not the nine given.
  EXPECT_EQ(*install, (BibleTranslationInstall{"T1", "T1", "Tests", true, true, 7, 1000}));
  EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM bible_verses_fts WHERE bible_verses_fts MATCH 'shepherd'"_s), 1);
  EXPECT_TRUE(laterVersesAreIndexed("afterwards"));
}

TEST_F(BibleImport, ABadRowFailsTheWholeImportBeforeAnyWrite) {
  BibleTranslationImporter importer(db());
  const Json good = translation("Good", Json::array({verseRow("John", 3, 16, "For God so loved")}));
  // "First Kings" is a known spelling in the test above, yet "I Samuel" is not. The row for 0:1
  // has blank text, which alone would only be skipped, so the numbers must be checked before blank
  // verses are dropped.
  const struct {
    Json bad;
    QString message;
  } cases[] = {
      {translation("T2", Json::array({verseRow("John", 1, 1, "x"), verseRow("Tobit", 1, 1, "x")})),
       u"Unknown Bible book \"Tobit\" in T2."_s},
      {translation("T2", Json::array({verseRow("I Samuel", 1, 1, "x")})), u"Unknown Bible book \"I Samuel\" in T2."_s},
      {translation("T2", Json::array({verseRow("John", 0, 1, "  ")})), u"Invalid chapter/verse 0:1 in T2."_s},
      {translation("T2", Json::array({verseRow("John", 1, -4, "x")})), u"Invalid chapter/verse 1:-4 in T2."_s},
      {translation("  ", Json::array({verseRow("John", 1, 1, "x")})), u"Bible translation version is required."_s},
  };
  const qint64 sampleRows = scalar(u"SELECT COUNT(*) FROM bible_verses"_s);
  for (const auto& c : cases) {
    // The good translation stands first in the bundle. An importer that checked and wrote one
    // translation at a time would already have stored it when the bad one failed.
    EXPECT_EQ(importError(importer, bundleOf(Json::array({good, c.bad}))), c.message);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM bible_verses"_s), sampleRows);
    EXPECT_FALSE(installOf(u"Good"_s));
  }
}

TEST_F(BibleImport, AReimportInsertsNothingAndLeavesTheIndexAlone) {
  auto clock = std::make_shared<FixedClock>();
  BibleTranslationImporter importer(db(), ScriptureBookCatalog::instance(), clock);
  const auto bundle = [](const char* text) {
    return bundleOf(Json::array({translation("T1", Json::array({verseRow("John", 3, 16, text)}), "Test One")}));
  };
  await(importer.importBundle(bundle("For God so loved the world")));
  // Empty the index: only a rebuild would fill it again.
  await(db()->execute(u"INSERT INTO bible_verses_fts(bible_verses_fts) VALUES('delete-all')"_s));
  clock->now = 2000;
  await(importer.importBundle(bundle("A changed text")));
  // No match means that an import which adds no rows also skips the rebuild.
  EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM bible_verses_fts WHERE bible_verses_fts MATCH 'world'"_s), 0);
  // A verse already stored keeps its text; the changed text under the same reference is ignored.
  EXPECT_EQ(column(u"SELECT verse_text FROM bible_verses WHERE version = 'T1'"_s),
            QStringList{"For God so loved the world"});
  // The install record is still refreshed: its time moves from 1000 to 2000. Its count stays 1,
  // the rows the translation has, although the second import inserted none.
  EXPECT_EQ(*installOf(u"T1"_s), (BibleTranslationInstall{"T1", "Test One", "Tests", true, true, 1, 2000}));

  // Having nothing to import is not an error and yields an empty summary, whether the list is
  // empty or absent.
  EXPECT_EQ(await(importer.importBundle(bundleOf(Json::array()))), BibleImportSummary{});
  EXPECT_EQ(await(importer.importBundle(BibleSeedBundle::fromText("{}"))), BibleImportSummary{});
}

TEST_F(BibleImport, AFaultInALateBatchLeavesNoRowsAndNoRecord) {
  BibleTranslationImporter importer(db());
  Json first = Json::array();
  for (int v = 1; v <= 40; ++v) first.push_back(verseRow("Genesis", 1, v, "first"));
  Json second = Json::array();
  // Verse numbers are not held against the real length of a chapter, so 1300 verses in one psalm
  // are accepted and give enough rows to fail far into the writing.
  for (int v = 1; v <= 1300; ++v) second.push_back(verseRow("Psalm", 119, v, "verse"));
  // ABORT undoes only the statement that failed. The rows of T1 and the first 1200 of T2 vanish
  // only if the importer rolls back its whole transaction. A TEMP trigger is seen by its own
  // connection alone, so it must be created through the database the importer uses.
  await(db()->execute(
      u"CREATE TEMP TRIGGER fail_late BEFORE INSERT ON bible_verses WHEN new.version = 'T2' AND new.verse = 1201 "
      u"BEGIN SELECT RAISE(ABORT, 'injected fault'); END"_s));
  EXPECT_ANY_THROW(await(importer.importBundle(bundleOf(Json::array({translation("T1", first), translation("T2", second)})))));
  EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM bible_verses WHERE version IN ('T1', 'T2')"_s), 0);
  EXPECT_FALSE(installOf(u"T1"_s));
  EXPECT_FALSE(installOf(u"T2"_s));
  // The index's insert trigger has to be back in force after a failed import too, not only after a
  // finished one.
  EXPECT_TRUE(laterVersesAreIndexed("rolledback"));

  await(db()->execute(u"DROP TRIGGER temp.fail_late"_s));
  // The same importer and the same rows now succeed, so the failed run left nothing behind that
  // blocks a second try.
  await(importer.importBundle(bundleOf(Json::array({translation("T1", first), translation("T2", second)}))));
  EXPECT_EQ(installOf(u"T2"_s)->rowCount, 1300);
}
