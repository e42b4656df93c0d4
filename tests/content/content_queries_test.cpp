// Lists, counts and the text search over song details and slide texts.
#include "content_fixture.h"

#include <nlohmann/json.hpp>

using namespace tivro;
using namespace tivro::test;

namespace {

// Keeps the order of the list, so comparing the result also checks the sorting.
QStringList titles(const QList<ContentPresentation>& list) {
  QStringList out;
  for (const ContentPresentation& p : list) out << p.title;
  return out;
}

}  // namespace

// Adds raw rows and two libraries to the database fixture, so a test can store type names and JSON
// that the repository would not have to produce itself.
class ContentQueriesTest : public ContentTest {
 protected:
  // A presentation row written directly, as imports and older versions leave them.
  void addRaw(const QString& id, const QString& type, const QString& library, qint64 updatedAt,
              std::optional<QString> songJson = std::nullopt, const QString& workspace = "org.default") {
    // The deck goes in before the presentation that uses it. Both share one id, which also serves
    // as the title, so titles can be compared with ids and addSlideText can take the
    // presentation's id as its deck.
    await(db()->insert(db()->slideDecks(), SlideDecksCompanion::insert(id, id, 1, {.workspaceId = workspace})));
    await(db()->insert(db()->presentations(),
                       PresentationsCompanion::insert(id, id, id, type, 1, updatedAt,
                                                      {.libraryId = library, .workspaceId = workspace, .songJson = songJson})));
  }
  // Searches in org.default, so rows written for another workspace must not appear.
  QSet<QString> search(const QString& query) { return await(repo().searchPresentationIdsByText(query)); }
  void SetUp() override {
    await(db()->insert(db()->libraries(), LibrariesCompanion::insert("lib", "L", 1, 1, {.workspaceId = QStringLiteral("org.default")})));
    await(db()->insert(db()->libraries(), LibrariesCompanion::insert("lib2", "M", 1, 1, {.workspaceId = QStringLiteral("org.default")})));
  }
};

TEST_F(ContentQueriesTest, ListsAndCountsLeaveInternalDecksOut) {
  addRaw("old", "song", "lib", 10);
  addRaw("new", "song", "lib", 30);
  addRaw("mid", "presentation", "lib", 20);
  addRaw("transient_scripture_deck", "scripture", "lib", 40);
  addRaw("scripture_template_1", "scripture", "lib", 40);
  addRaw("shouting", "SONG", "lib2", 5);
  // Uses the same library id as the others and the newest time, so only the workspace check keeps
  // it out of the results.
  addRaw("elsewhere", "song", "lib", 50, std::nullopt, "church.z");
  const SqlContentRepository r = repo();

  const auto inLibrary = firstValue<QList<ContentPresentation>>(
      [&](auto onValue) { return r.watchPresentationsForLibrary("lib", onValue); });
  // Newest first, by update times 30, 20 and 10. The two internal scripture decks have time 40 and
  // would lead the list if they were not left out.
  EXPECT_EQ(titles(inLibrary), (QStringList{"new", "mid", "old"}));
  const auto songs = firstValue<QList<ContentPresentation>>(
      [&](auto onValue) { return r.watchPresentationsOfTypes({PresentationType::song}, onValue); });
  EXPECT_EQ(titles(songs), (QStringList{"new", "old"}));

  const auto types = firstValue<PresentationTypeCounts>([&](auto onValue) { return r.watchPresentationTypeCounts(onValue); });
  // "SONG" reads as a song when counted, though the exact-text list above leaves it out.
  EXPECT_EQ(types, (PresentationTypeCounts{{PresentationType::song, 3}, {PresentationType::presentation, 1}}));
  // The only scripture rows are internal decks, and a type without counted rows has no key at all
  // rather than a zero.
  EXPECT_FALSE(types.contains(PresentationType::scripture));
  const auto libraries =
      firstValue<LibraryPresentationCounts>([&](auto onValue) { return r.watchLibraryPresentationCounts(onValue); });
  // Three in lib are old, new and mid; the internal decks and the other workspace's row are not
  // counted.
  EXPECT_EQ(libraries, (LibraryPresentationCounts{{"lib", 3}, {"lib2", 1}}));
}

TEST_F(ContentQueriesTest, ListStreamsFollowWrites) {
  const SqlContentRepository r = repo();
  QList<QStringList> seen;
  // The list is declared before the watch and is therefore destroyed after it, so the callback's
  // captured reference stays valid while the watch exists.
  SqlWatch watch = r.watchPresentationsForLibrary("lib", [&](QList<ContentPresentation> list) { seen << titles(list); });
  // The first, empty answer has to arrive before the write. Otherwise the first answer could
  // already contain the new row, and the count of two might not be reached.
  ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
  await(r.createPresentation({.title = "Added", .libraryId = "lib"}));
  ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen.last(), QStringList{"Added"});
}

TEST_F(ContentQueriesTest, SearchFindsSongDetailsAndSlideTextIgnoringAsciiCase) {
  addRaw("hymn", "song", "lib", 1, R"({"v":1,"details":{"author":"Isaac Watts","publisher":"Ärger & Co"}})");
  // Broken song JSON must not make the search fail; this song is still found through its slide.
  addRaw("broken", "song", "lib", 1, "{not json");
  addSlideText("broken", "Amazing GRACE");
  addRaw("transient_scripture_deck", "scripture", "lib", 1);
  addSlideText("transient_scripture_deck", "In the beginning");
  addRaw("percent", "presentation", "lib", 1);
  addSlideText("percent", "Give 100% today");
  addRaw("under", "presentation", "lib", 1);
  addSlideText("under", "snake_case");
  // Has the same author as hymn but belongs to another workspace, so a search for watts must not
  // return it.
  addRaw("other", "song", "lib", 1, R"({"details":{"author":"Isaac Watts"}})", "church.y");

  EXPECT_EQ(search("watts"), QSet<QString>{"hymn"});
  EXPECT_EQ(search("  WATTS "), QSet<QString>{"hymn"});
  EXPECT_EQ(search("Ärger"), QSet<QString>{"hymn"});  // typed as stored
  EXPECT_EQ(search("grace"), QSet<QString>{"broken"});
  // The internal deck is hidden from the lists but can be found by its text.
  EXPECT_EQ(search("beginning"), QSet<QString>{"transient_scripture_deck"});
  // A single character gives no results, although several stored texts contain an a.
  EXPECT_EQ(search("a"), QSet<QString>{});
  // The LIKE wildcards are taken literally: 0% finds the text with 100%, and e_c finds snake_case.
  EXPECT_EQ(search("0%"), QSet<QString>{"percent"});
  EXPECT_EQ(search("e_c"), QSet<QString>{"under"});
  // As a wildcard this pattern would match snake_case, so the empty answer shows that the percent
  // sign is literal.
  EXPECT_EQ(search("e%c"), QSet<QString>{});
  EXPECT_EQ(search("k_c"), QSet<QString>{});
  EXPECT_EQ(search("\\"), QSet<QString>{});
}

namespace {

// Words with accents, cases, LIKE wildcards, quotes and backslashes, as libraries hold them.
const QStringList kWords{"Grace", "GRACE", "amazing", "Ärger", "ärger", "Café", "CAFÉ", "naïve", "100%", "50_50",
                         "snake_case", "say \"amen\"", "back\\slash", "Ω-mega", "x", "ab", "Watts", "wAtTs",
                         "日本語", "héllo wörld", "%_%", "o'clock"};

// A small generator with a fixed seed: each run produces the same words, so a failing query can be
// reproduced.
struct Lcg {
  quint32 state = 12345;
  // The unsigned state wraps on overflow by design. The low eight bits are dropped because they
  // repeat quickly in such a generator. The bound must be above zero, as it is used as a divisor.
  int next(int bound) {
    state = state * 1103515245u + 12345u;
    return int((state >> 8) % quint32(bound));
  }
  QString phrase(int words) {
    QStringList out;
    for (int i = 0; i < words; ++i) out << kWords[next(int(kWords.size()))];
    return out.join(u' ');
  }
};

}  // namespace

// The index answers exactly as the plain scan does, before and after edits, and when it was
// built at open over a library that had none.
TEST_F(ContentQueriesTest, IndexedSearchAnswersAsThePlainScan) {
  Lcg random;
  QStringList texts;
  QStringList acrossTexts;  // the end of one text of a slide, a line feed, the start of the next
  // Builds a repeating mix from the index: each fourth row is a song with valid details, the one
  // after it has broken JSON, and the other two have none. Each fifth row, starting at 4, goes to
  // the second workspace; row 4 is therefore both a song and in church.y.
  const auto addSong = [&](const QString& id, int i) {
    std::optional<QString> song;
    switch (i % 4) {
      case 0: {
        // Elements of a braced list are evaluated left to right, so the generator is drawn from in
        // a fixed order. The number and the nested object check values that are not plain
        // top-level strings.
        nlohmann::ordered_json details{{"author", random.phrase(2).toStdString()},
                                       {"publisher", random.phrase(1).toStdString()},
                                       {"copyrightYear", 1990 + i},
                                       {"nested", {{"k", random.phrase(1).toStdString()}}}};
        song = QString::fromStdString(nlohmann::ordered_json{{"v", 1}, {"details", details}}.dump());
        break;
      }
      case 1: song = QStringLiteral("{not json ") + random.phrase(1); break;  // invalid: found only by slides
      default: break;
    }
    addRaw(id, i % 4 == 0 ? "song" : "presentation", "lib", i, song, i % 5 == 4 ? "church.y" : "org.default");
  };
  // Builds the elements of one slide and records each text, so that queries can later be cut from
  // what is really stored.
  const auto elements = [&](int count) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int e = 0; e < count; ++e) {
      const QString text = random.phrase(1 + random.next(4));
      // Has to run before the new text is appended, while last() is still the previous text of the
      // same slide. The result spans two texts, where the index and the scan could easily
      // disagree.
      if (e > 0) acrossTexts << texts.last().right(2) + u'\n' + text.left(2);
      texts << text;
      list.push_back({{"id", "t" + std::to_string(e)}, {"type", "text"}, {"text", text.toStdString()}});
    }
    // An element without text has to be tolerated by both ways of searching.
    list.push_back({{"id", "img"}, {"type", "image"}});
    return QString::fromStdString(list.dump());
  };
  const auto addSlide = [&](const QString& deck, const QString& id, int count) {
    await(db()->insert(db()->slides(),
                       SlidesCompanion::insert(id, deck, 0, "Slide", 16.0 / 9, 0xff000000, elements(count), 1)));
  };
  for (int i = 0; i < 120; ++i) {
    const QString id = i == 7 ? QStringLiteral("transient_scripture_deck") : QStringLiteral("p%1").arg(i);
    addSong(id, i);
    // A row has zero, one or two slides, by its index modulo 3, and slide s holds s + 1 texts. Row
    // 8 gets p8_s0 with one text and p8_s1 with two.
    for (int s = 0; s < i % 3; ++s) addSlide(id, QStringLiteral("%1_s%2").arg(id).arg(s), 1 + s);
  }
  QStringList queries{"a", "ab", "Ä", "gr", "%", "_", "%_", "0%", "0_", "_5", "e_c", "\\", "\"", "\"amen\"",
                      "GRACE", "grÄce", "ärg", "ÄRG", "café", "CAFÉ", "ΩΩ", "日本", "日本語", "ïve", "1991",
                      "k\":", "not json", "o'c", " mega ", "-mega", "hello", "héllo w"};
  queries << acrossTexts.first() << acrossTexts.last();
  for (int q = 0; q < 60; ++q) {
    const QString text = texts[random.next(int(texts.size()))];
    const int length = 1 + random.next(6);
    // The start is limited so that the piece fits in the text. For a text shorter than the length,
    // such as one character with length 6, the bound is raised to 1, the start is 0 and mid
    // returns the whole text.
    QString part = text.mid(random.next(std::max(1, int(text.size()) - length + 1)), length);
    // Changing case on each third query exercises case handling, accented letters included.
    if (q % 3 == 0) part = part.toUpper();
    queries << part;
  }
  // The scan serves as the reference, so no expected ids are needed for the random data. Queries
  // are captured by reference, so ones added later take part in later rounds.
  const auto compare = [&](const char* when) {
    SCOPED_TRACE(when);
    for (const QString& workspace : {QStringLiteral("org.default"), QStringLiteral("church.y")}) {
      const SqlContentRepository r = repo(workspace);
      for (const QString& query : queries) {
        const QSet<QString> scanned = await(r.scanPresentationIdsByText(query));
        EXPECT_EQ(await(r.searchPresentationIdsByText(query)), scanned) << query.toStdString();
      }
    }
  };
  compare("built with the library");
  // Two empty answers would also agree, so this makes sure that there are real matches.
  EXPECT_FALSE(await(repo().searchPresentationIdsByText("Grace")).isEmpty()) << "the comparison finds something";

  // Edits and deletes after the index was built.
  await(db()->execute("UPDATE slides SET elements_json = ? WHERE id = 'p2_s0'", {elements(2)}));
  await(db()->execute("UPDATE slides SET elements_json = '[]' WHERE id = 'p5_s0'"));
  await(db()->execute("UPDATE presentations SET song_json = ? WHERE id = 'p8'",
                      {QStringLiteral(R"({"details":{"author":"Brand New Author"}})")}));
  await(db()->execute("UPDATE presentations SET song_json = NULL WHERE id = 'p4'"));
  // Row 11 has two slides, and both go while its presentation stays.
  await(db()->execute("DELETE FROM slides WHERE deck_id = 'p11'"));
  // Row 12 has no slides and row 16 has one, so presentations are deleted both with and without
  // slide text behind them.
  await(db()->execute("DELETE FROM presentations WHERE id IN ('p12', 'p16')"));
  // Replaces a row with itself. SQLite does not fire delete triggers for the row REPLACE removes
  // unless recursive triggers are on, so a stale or second document could remain; the count below
  // requires exactly one.
  await(db()->execute("INSERT OR REPLACE INTO slides SELECT * FROM slides WHERE id = 'p13_s0'"));
  addSlide("p14", "p14_s9", 3);
  // Only the presentation rows change. Row 20 has two slides, whose texts must now be found in the
  // other workspace though the slides were not written.
  await(db()->execute("UPDATE presentations SET workspace_id = 'church.y' WHERE id IN ('p20', 'p21')"));
  // Moves the only slide of row 1 to row 3, which had none, so the answer has to change from one
  // presentation to the other.
  await(db()->execute("UPDATE slides SET deck_id = 'p3' WHERE id = 'p1_s0'"));
  queries << "brand new" << "AUTHOR";
  compare("after edits");
  EXPECT_EQ(await(repo().searchPresentationIdsByText("brand new")), QSet<QString>{"p8"});
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM text_search_docs WHERE owner = 'p13_s0'"), 1);

  // A file from before the index: it is built when the file opens.
  await(db()->execute("DROP TRIGGER presentations_search_ai"));
  // The triggers go before the tables they keep up to date, which leaves the file with no trace of
  // the index.
  for (const char* trigger : {"presentations_search_ad", "presentations_search_au", "slides_search_ai",
                              "slides_search_ad", "slides_search_au"})
    await(db()->execute(QStringLiteral("DROP TRIGGER %1").arg(trigger)));
  await(db()->execute("DROP TABLE text_search_docs_fts"));
  await(db()->execute("DROP TABLE text_search_docs"));
  // Lets go of the fixture's database, so the next call to db() opens the same file again, and
  // that is when the index is built.
  db_.reset();
  compare("built at open");
  EXPECT_EQ(await(repo().searchPresentationIdsByText("brand new")), QSet<QString>{"p8"});

  // Documents of an earlier form (texts as written, no workspace or deck beside them) are made again.
  await(db()->execute("DROP TABLE text_search_docs"));
  await(db()->execute("CREATE TABLE text_search_docs (id INTEGER PRIMARY KEY, kind TEXT NOT NULL, owner TEXT NOT NULL, "
                      "body TEXT NOT NULL, UNIQUE(kind, owner))"));
  db_.reset();
  compare("made again at open");
  // This is a command to the full-text table and not a new row: it has the table check its own
  // index and raises an error if the index is inconsistent.
  await(db()->execute("INSERT INTO text_search_docs_fts(text_search_docs_fts) VALUES ('integrity-check')"));
}
