// Lists, counts and the text search over song details and slide texts.
#include "content_fixture.h"

using namespace tivro;
using namespace tivro::test;

namespace {

QStringList titles(const QList<ContentPresentation>& list) {
  QStringList out;
  for (const ContentPresentation& p : list) out << p.title;
  return out;
}

}  // namespace

class ContentQueriesTest : public ContentTest {
 protected:
  // A presentation row written directly, as imports and older versions leave them.
  void addRaw(const QString& id, const QString& type, const QString& library, qint64 updatedAt,
              std::optional<QString> songJson = std::nullopt, const QString& workspace = "org.default") {
    await(db()->insert(db()->slideDecks(), SlideDecksCompanion::insert(id, id, 1, {.workspaceId = workspace})));
    await(db()->insert(db()->presentations(),
                       PresentationsCompanion::insert(id, id, id, type, 1, updatedAt,
                                                      {.libraryId = library, .workspaceId = workspace, .songJson = songJson})));
  }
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
  addRaw("elsewhere", "song", "lib", 50, std::nullopt, "church.z");
  const SqlContentRepository r = repo();

  const auto inLibrary = firstValue<QList<ContentPresentation>>(
      [&](auto onValue) { return r.watchPresentationsForLibrary("lib", onValue); });
  EXPECT_EQ(titles(inLibrary), (QStringList{"new", "mid", "old"}));
  const auto songs = firstValue<QList<ContentPresentation>>(
      [&](auto onValue) { return r.watchPresentationsOfTypes({PresentationType::song}, onValue); });
  EXPECT_EQ(titles(songs), (QStringList{"new", "old"}));

  const auto types = firstValue<PresentationTypeCounts>([&](auto onValue) { return r.watchPresentationTypeCounts(onValue); });
  // "SONG" reads as a song when counted, though the exact-text list above leaves it out.
  EXPECT_EQ(types, (PresentationTypeCounts{{PresentationType::song, 3}, {PresentationType::presentation, 1}}));
  EXPECT_FALSE(types.contains(PresentationType::scripture));
  const auto libraries =
      firstValue<LibraryPresentationCounts>([&](auto onValue) { return r.watchLibraryPresentationCounts(onValue); });
  EXPECT_EQ(libraries, (LibraryPresentationCounts{{"lib", 3}, {"lib2", 1}}));
}

TEST_F(ContentQueriesTest, ListStreamsFollowWrites) {
  const SqlContentRepository r = repo();
  QList<QStringList> seen;
  SqlWatch watch = r.watchPresentationsForLibrary("lib", [&](QList<ContentPresentation> list) { seen << titles(list); });
  ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
  await(r.createPresentation({.title = "Added", .libraryId = "lib"}));
  ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen.last(), QStringList{"Added"});
}

TEST_F(ContentQueriesTest, SearchFindsSongDetailsAndSlideTextIgnoringAsciiCase) {
  addRaw("hymn", "song", "lib", 1, R"({"v":1,"details":{"author":"Isaac Watts","publisher":"Ärger & Co"}})");
  addRaw("broken", "song", "lib", 1, "{not json");
  addSlideText("broken", "Amazing GRACE");
  addRaw("transient_scripture_deck", "scripture", "lib", 1);
  addSlideText("transient_scripture_deck", "In the beginning");
  addRaw("percent", "presentation", "lib", 1);
  addSlideText("percent", "Give 100% today");
  addRaw("under", "presentation", "lib", 1);
  addSlideText("under", "snake_case");
  addRaw("other", "song", "lib", 1, R"({"details":{"author":"Isaac Watts"}})", "church.y");

  EXPECT_EQ(search("watts"), QSet<QString>{"hymn"});
  EXPECT_EQ(search("  WATTS "), QSet<QString>{"hymn"});
  EXPECT_EQ(search("Ärger"), QSet<QString>{"hymn"});  // typed as stored
  EXPECT_EQ(search("grace"), QSet<QString>{"broken"});
  EXPECT_EQ(search("beginning"), QSet<QString>{"transient_scripture_deck"});
  EXPECT_EQ(search("a"), QSet<QString>{});
  EXPECT_EQ(search("0%"), QSet<QString>{"percent"});
  EXPECT_EQ(search("e_c"), QSet<QString>{"under"});
  EXPECT_EQ(search("e%c"), QSet<QString>{});
  EXPECT_EQ(search("k_c"), QSet<QString>{});
  EXPECT_EQ(search("\\"), QSet<QString>{});
}
