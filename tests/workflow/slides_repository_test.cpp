// Decks and slides on a real database file: order, times, ownership and the background column.
#include "features/slides/data/sql_slides_repository.h"
#include "features/slides/data/stored_background_image.h"
#include "features/slides/models/slide_templates.h"
#include "platform/async/errors.h"
#include "platform/async/fake_time.h"
#include "support/sql_failure.h"
#include "support/task_wait.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tivro;
using namespace tivro::test;

namespace {

// Each test gets its own database file in a temporary folder. Repositories for different
// workspaces share that one database, so tests can set one library against another and look at the
// raw rows beside what the repository returns.
class SlidesRepoTest : public ::testing::Test {
 protected:
  // Opened on first use and then kept, so all repositories and direct queries of a test meet in
  // the same database.
  std::shared_ptr<TivroDatabase> db() {
    if (!db_) db_ = TivroDatabase::openAtPath(dir.filePath(QStringLiteral("tivro.db")), [] {});
    return db_;
  }
  SqlSlidesRepository repo(const QString& workspace = QStringLiteral("org.default")) { return {db(), workspace}; }
  // Returns the first column of each row as text, in the order the query gives. Numbers are
  // therefore compared as strings, such as "5002".
  QStringList column(const QString& sql, SqlParams params = {}) {
    const SqlResult r = await(db()->select(sql, std::move(params)));
    QStringList values;
    for (int i = 0; i < r.rowCount(); ++i) values << r.value(i, 0).toString();
    return values;
  }
  // The text serves as name and as id. create makes a slide with content of its own, and the id is
  // then overwritten so that tests can refer to it.
  static Slide named(const QString& id, qint64 order) {
    Slide s = Slide::create(id, order);
    s.id = id;
    return s;
  }
  // Returns the message of a StateError, or "no error" if the task finishes, so that a missing
  // refusal shows up in the comparison. Other exceptions pass through and fail the test.
  QString stateError(QCoro::Task<> task) {
    try {
      await(std::move(task));
    } catch (const StateError& e) {
      return QString::fromUtf8(e.what());
    }
    return QStringLiteral("no error");
  }

  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db_;
};

// Joins id and order, as in "a:0", so one comparison checks both the sequence and the numbering.
QStringList ids(const SlideDeck& deck) {
  QStringList out;
  for (const Slide& s : deck.slides) out << s.id + ":" + QString::number(s.order);
  return out;
}

}  // namespace

TEST_F(SlidesRepoTest, DeckOrdersAreRenumberedOnUpsertAndDelete) {
  const SqlSlidesRepository r = repo();
  // The orders 5, 2, 9 disagree with the list on purpose. The position in the list wins: a, b, c
  // become 0, 1, 2, not b, a, c.
  await(r.upsertDeck({"d", "Deck", {named("a", 5), named("b", 2), named("c", 9)}, 1, std::nullopt}));
  EXPECT_EQ(ids(*await(r.getDeck("d"))), (QStringList{"a:0", "b:1", "c:2"}));
  EXPECT_EQ(column("SELECT title || ':' || type FROM presentations WHERE id = 'd'"), QStringList{"Deck:presentation"});

  const qint64 before = await(r.getDeck("d"))->updatedAt;
  // An id that isn't in the deck changes nothing, and the deck's time must not move either.
  await(r.deleteSlide("d", "nope"));
  EXPECT_EQ(await(r.getDeck("d"))->updatedAt, before);
  await(r.deleteSlide("d", "b"));
  // Deleting b closes the gap: c moves from 1 to 0 + 1 = 1 in the new count, where it had been 2.
  EXPECT_EQ(ids(*await(r.getDeck("d"))), (QStringList{"a:0", "c:1"}));

  // updateSlide keeps the stored position whatever the slide says.
  Slide moved = named("c", 40);
  moved.name = "Renamed";
  // The slide claims position 40, but only its new name gets through.
  await(r.updateSlide("d", moved));
  EXPECT_EQ(ids(*await(r.getDeck("d"))), (QStringList{"a:0", "c:1"}));
  EXPECT_EQ(await(r.getSlide("c"))->name, "Renamed");
}

TEST_F(SlidesRepoTest, DuplicatesLandAfterTheirSourceWithNewIds) {
  const SqlSlidesRepository r = repo();
  await(r.upsertDeck({"d", "Deck", {named("a", 0), named("b", 1), named("c", 2)}, 1, std::nullopt}));
  const Slide copy = await(r.duplicateSlide("d", "b"));
  const SlideDeck deck = *await(r.getDeck("d"));
  // The copy of b (order 1) takes order 2, and c is pushed from 2 to 3.
  EXPECT_EQ(ids(deck), (QStringList{"a:0", "b:1", copy.id + ":2", "c:3"}));
  EXPECT_EQ(copy.name, "b (Copy)");
  EXPECT_TRUE(copy.id.startsWith("slide_"));
  EXPECT_TRUE(copy.elements.first().id().startsWith("element_"));
  // The elements get new ids as well, so the copy shares none with its source.
  EXPECT_NE(copy.elements.first().id(), deck.slides[1].elements.first().id());
  // duplicateSlide returns a slide, while stateError takes a task without a value, hence the
  // wrapping coroutine. The lambda lives until the end of this full expression, which covers the
  // await inside stateError, so its captures stay valid.
  EXPECT_EQ(stateError([&]() -> QCoro::Task<> { co_await r.duplicateSlide("d", "missing"); }()),
            "Slide not found for duplicate operation.");
}

TEST_F(SlidesRepoTest, TouchingADeckAlwaysMovesItsTimeForward) {
  auto clock = std::make_shared<FakeClock>(5000);
  const SqlSlidesRepository r(db(), QStringLiteral("org.default"), clock);
  await(r.upsertDeck({"d", "Deck", {named("a", 0)}, 1, std::nullopt}));
  // Puts the stored time on the very value the clock shows, the case where taking the clock's time
  // would leave the deck unchanged.
  await(db()->execute(QStringLiteral("UPDATE slide_decks SET updated_at = 5000")));
  // The clock stands at the stored millisecond.
  await(r.updateSlide("d", named("a", 0)));
  await(r.updateSlide("d", named("a", 0)));
  // Two touches at clock time 5000 give 5001 and then 5002, one past the stored time on each. The
  // presentation row has to carry the same time.
  EXPECT_EQ(column("SELECT updated_at FROM slide_decks"), QStringList{"5002"});
  EXPECT_EQ(column("SELECT updated_at FROM presentations WHERE id = 'd'"), QStringList{"5002"});
}

TEST_F(SlidesRepoTest, CreatingASlideOnAMissingDeckMakesTheDeckAndItsPresentation) {
  const SqlSlidesRepository r = repo();
  const Slide s = await(r.createSlide("fresh", QStringLiteral("Item 1")));
  EXPECT_EQ(s.order, 0);
  EXPECT_EQ(column("SELECT name FROM slide_decks WHERE id = 'fresh'"), QStringList{"Untitled Deck"});
  EXPECT_EQ(column("SELECT title FROM presentations WHERE id = 'fresh'"), QStringList{"Untitled Deck"});
  // The deck exists by now, so the second slide is added after the first.
  EXPECT_EQ(await(r.createSlide("fresh")).order, 1);

  // An unlisted deck gets no presentation; a deck following an empty template gets a plain slide.
  await(r.createSlide("slide_template_x"));
  // The id alone marks this deck as unlisted. The slide is still created; just the presentation
  // row is left out.
  EXPECT_TRUE(column("SELECT id FROM presentations WHERE id = 'slide_template_x'").isEmpty());
  await(r.upsertDeck({"t", "Uses", {}, 1, QStringLiteral("slide_template_empty")}));
  EXPECT_EQ(await(r.createSlide("t")).templateId, std::nullopt);
}

TEST_F(SlidesRepoTest, ForeignDecksAreRefusedOrInvisible) {
  await(repo("church.a").upsertDeck({"theirs", "Theirs", {named("x", 0)}, 1, std::nullopt}));
  // The same owner also stores the transient scripture deck, whose id is treated differently at
  // the end of this test.
  await(repo("church.a").upsertDeck({"transient_scripture_deck", "Scripture", {named("v", 0)}, 1, std::nullopt}));
  const SqlSlidesRepository mine = repo();
  // Reading another library's deck or slide looks exactly like reading one that doesn't exist.
  EXPECT_EQ(await(mine.getDeck("theirs")), std::nullopt);
  EXPECT_EQ(await(mine.getSlide("x")), std::nullopt);
  const QString message = "Deck theirs belongs to another library.";
  // Storing or creating in a foreign deck fails with a message, while the delete and update below
  // finish without an error and without effect.
  EXPECT_EQ(stateError(mine.upsertDeck({"theirs", "Mine now", {}, 1, std::nullopt})), message);
  EXPECT_EQ(stateError([&]() -> QCoro::Task<> { co_await mine.createSlide("theirs"); }()), message);
  await(mine.deleteSlide("theirs", "x"));
  await(mine.updateSlide("theirs", named("x", 0)));
  EXPECT_EQ(column("SELECT name FROM slide_decks WHERE id = 'theirs'"), QStringList{"Theirs"});
  // The count shows that neither the delete nor the refused upsert with an empty slide list
  // removed the slide.
  EXPECT_EQ(column("SELECT COUNT(*) FROM slides WHERE deck_id = 'theirs'"), QStringList{"1"});

  await(mine.upsertDeck({"transient_scripture_deck", "Scripture", {named("w", 0)}, 1, std::nullopt}));
  // This one id is the exception to the ownership rule: storing the deck moves it to the workspace
  // that wrote it.
  EXPECT_EQ(column("SELECT workspace_id FROM slide_decks WHERE id = 'transient_scripture_deck'"), QStringList{"org.default"});
}

TEST(BackgroundColumn, EveryStoredFormReadsBackWhole) {
  SlideBackground videoOnly;
  // The blanks around the path are there to be trimmed; the written value is "/v.mp4".
  videoOnly.videoPath = " /v.mp4 ";
  const auto written = nlohmann::ordered_json::parse(encodeBackgroundColumn(videoOnly)->toStdString());
  EXPECT_TRUE(written["path"].is_null());
  EXPECT_TRUE(written["imageMediaKey"].is_null());
  EXPECT_EQ(written["fit"], "fill");
  EXPECT_EQ(written["videoPath"], "/v.mp4");
  // All ten keys are written even when most have no value, so absent ones appear as null.
  EXPECT_EQ(written.size(), 10u);
  // A background with nothing set gives no column text at all, not an object full of nulls.
  EXPECT_EQ(encodeBackgroundColumn(SlideBackground{}), std::nullopt);

  SlideBackground image;
  image.imagePath = "/a.png";
  image.imageFit = SlideBackgroundImageFit::stretch;
  image.imageMargin = 0.2;
  // The colour is handed in because the decoded media doesn't carry it. Without it the round trip
  // could not equal the source.
  EXPECT_EQ(decodeBackgroundMedia(encodeBackgroundColumn(image)).toBackground(image.colorValue), image);

  struct Case {
    const char* column;
    std::optional<QString> path;
    SlideBackgroundImageFit fit;
    double margin;
  };
  // The image keys are read under two sets of names, and "path" wins over "imagePath" when both
  // are there. A margin of 0.9 is cut to 0.45. Text that isn't JSON is taken as a path, blank text
  // as nothing, and a margin of the wrong type drops the path along with it.
  for (const Case& c : {Case{R"({"imagePath":"/b.png","imageFit":"stretch","imageMargin":0.9})", "/b.png",
                             SlideBackgroundImageFit::stretch, 0.45},
                        Case{R"({"path":"/c.png","imagePath":"/d.png","fit":"fitToScreen","margin":0.1})", "/c.png",
                             SlideBackgroundImageFit::fitToScreen, 0.1},
                        Case{"media/old.png", "media/old.png", SlideBackgroundImageFit::fill, 0},
                        Case{R"({"path":"/e.png","margin":"wide"})", std::nullopt, SlideBackgroundImageFit::fill, 0},
                        Case{"  ", std::nullopt, SlideBackgroundImageFit::fill, 0}}) {
    const StoredBackgroundImage read = decodeBackgroundMedia(QString::fromUtf8(c.column));
    EXPECT_EQ(read.imagePath, c.path) << c.column;
    EXPECT_EQ(read.imageFit, c.fit) << c.column;
    EXPECT_EQ(read.margin, c.margin) << c.column;
  }
}

// Every kind of stored elements and background text, read as what it is. A slide whose stored
// parts cannot be read carries them as found and says so; storing its deck again keeps them
// byte for byte, and a write that brings elements or a background in their place is refused.
TEST_F(SlidesRepoTest, DamagedSlidePartsAreShownAsUnreadableAndNeverWrittenOver) {
  struct Case {
    const char* name;
    const char* column;  // "elements_json" or "background_image"
    std::optional<QString> stored;
    bool readable;
  };
  // Blank elements and a bare background path count as readable, though neither is JSON. 1e400 is
  // well-formed JSON but too large for a double, so the whole element list counts as unreadable.
  const Case cases[] = {
      {"no elements", "elements_json", QStringLiteral("  "), true},
      {"valid elements", "elements_json", QStringLiteral(R"([{"type":"text","id":"t1","text":"Welcome"}])"), true},
      {"elements not JSON", "elements_json", QStringLiteral(R"([{"type":"text","id":"t1","text":"Welc)"), false},
      {"elements not a list", "elements_json", QStringLiteral(R"({"type":"text","id":"t1"})"), false},
      {"element of the wrong type", "elements_json", QStringLiteral(R"([{"type":"text","id":"t1","fontSize":"big"}])"), false},
      {"number beyond any double", "elements_json", QStringLiteral(R"([{"type":"text","id":"t1","fontSize":1e400}])"), false},
      {"no background", "background_image", std::nullopt, true},
      {"valid background", "background_image", QStringLiteral(R"({"path":"/a.png","fit":"stretch"})"), true},
      {"bare path", "background_image", QStringLiteral("media/old.png"), true},
      {"background not JSON", "background_image", QStringLiteral(R"({"path":"/a.png","fi)"), false},
      {"background not an object", "background_image", QStringLiteral(R"(["/a.png"])"), false},
  };
  const SqlSlidesRepository r = repo();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one database, so the deck and slide ids carry the case's name to keep them
    // apart.
    const QString deckId = QStringLiteral("deck ") + QString::fromUtf8(c.name);
    Slide first = named("a " + deckId, 0);
    // The problem text is expected to quote this name further down.
    first.name = QStringLiteral("Welcome");
    await(r.upsertDeck({deckId, "Deck", {first, named("b " + deckId, 1)}, 1, std::nullopt}));
    // The column's name can't be a bound parameter in SQL, so it is put into the text, while the
    // value is bound. Writing directly is the way to plant damage the repository would not store
    // itself.
    const QString update = QStringLiteral("UPDATE slides SET %1 = ?1 WHERE id = ?2").arg(QString::fromUtf8(c.column));
    await(db()->execute(update, {c.stored ? SqlValue(*c.stored) : SqlValue(), first.id}));
    // Reads the raw column afresh on each call and keeps NULL apart from empty text, so it can be
    // compared with c.stored.
    const auto stored = [&] {
      const SqlResult row = await(db()->select(
          QStringLiteral("SELECT %1 FROM slides WHERE id = ?1").arg(QString::fromUtf8(c.column)), {first.id}));
      return row.value(0, 0).isNull() ? std::optional<QString>() : std::optional<QString>(row.value(0, 0).toString());
    };

    const SlideDeck deck = *await(r.getDeck(deckId));
    const Slide& read = deck.slides[0];
    EXPECT_EQ(read.unreadable.has_value(), !c.readable);
    // Damage stays with its slide; the neighbour in the same deck reads normally.
    EXPECT_FALSE(deck.slides[1].unreadable.has_value());
    // Comparing with a string_view compares the characters, where two plain pointers would compare
    // addresses.
    const bool elements = c.column == std::string_view("elements_json");
    if (!c.readable) {
      // Just the damaged part comes back empty. With a damaged background the elements are still
      // there.
      EXPECT_EQ(read.elements.isEmpty(), elements);
      EXPECT_EQ(read.background.imagePath, std::nullopt) << "damage is not read as a path";
      EXPECT_TRUE(read.unreadable->problem.contains(QStringLiteral("couldn’t be read")));
      EXPECT_TRUE(read.unreadable->problem.contains(QStringLiteral("“Welcome”")));
    }

    // The deck stored again as read, and the slide written again as read, keep the text.
    await(r.upsertDeck(deck.copyWith({.name = QStringLiteral("Renamed")})));
    await(r.updateSlide(deckId, read.copyWith({.name = QStringLiteral("Welcome")})));
    // Readable text may be written back in another form, such as with more keys, so the exact
    // bytes are checked for unreadable parts and for NULL.
    if (!c.readable || c.stored == std::nullopt) {
      EXPECT_EQ(stored(), c.stored);
    }
    // What follows tests refusals, which apply to unreadable slides alone.
    if (c.readable) continue;

    TextSlideElement box;
    box.id = QStringLiteral("new");
    box.text = QStringLiteral("Typed over the damage");
    Slide replacing = read.addElement(SlideElement(box));
    // The replacement must hit the damaged part. For a damaged background the added element is
    // dropped again and a new image path is set instead.
    if (!elements) {
      replacing = read;
      replacing.background.imagePath = QStringLiteral("/b.png");
    }
    {
      EXPECT_TRUE(stateError(r.updateSlide(deckId, replacing)).contains(QStringLiteral("couldn’t be read")));
      // One refused slide is enough to refuse the whole deck, even though its other slide is fine.
      SlideDeck withReplacing = deck;
      withReplacing.slides[0] = replacing;
      EXPECT_TRUE(stateError(r.upsertDeck(withReplacing)).contains(QStringLiteral("couldn’t be read")));
      EXPECT_EQ(stored(), c.stored);
    }
    EXPECT_EQ(await(r.getDeck(deckId))->slides.size(), 2) << "a refused deck write leaves every slide";
  }
}

TEST_F(SlidesRepoTest, MediaKeysWinOverStoredPaths) {
  await(db()->insert(db()->mediaItems(), MediaItemsCompanion{.mediaKey = QStringLiteral("k1"),
                                                             .workspaceId = QStringLiteral("org.default"),
                                                             .filePath = QStringLiteral("media/images/b.png"),
                                                             .displayName = QStringLiteral("b"),
                                                             .createdAt = 1,
                                                             .updatedAt = 1}));
  Slide keyed = named("k", 0);
  keyed.background.imagePath = "a.png";
  keyed.background.imageMediaKey = "k1";
  // No media row exists for k2, so this slide shows the fallback, while k1 has a row with a path
  // that differs from the stored one.
  Slide unknown = named("u", 1);
  unknown.background.imagePath = "a.png";
  unknown.background.imageMediaKey = "k2";
  await(repo().upsertDeck({"d", "Deck", {keyed, unknown}, 1, std::nullopt}));
  const SlideDeck deck = *await(repo().getDeck("d"));
  // The path comes from the media row, and the key is kept beside it. For the unknown key below,
  // the stored path stays in use.
  EXPECT_EQ(deck.slides[0].background.imagePath, "media/images/b.png");
  EXPECT_EQ(deck.slides[0].background.imageMediaKey, "k1");
  EXPECT_EQ(deck.slides[1].background.imagePath, "a.png");
}

// A deck far larger than one write piece is stored whole and in order; a failure in a late piece
// leaves the deck as it was.
TEST_F(SlidesRepoTest, ALargeDeckIsWrittenWholeOrNotAtAll) {
  const SqlSlidesRepository r = repo();
  // Three slides are stored first, so the next write also has to remove what was there.
  await(r.upsertDeck({"d", "Deck", {named("a", 0), named("b", 1), named("c", 2)}, 1, std::nullopt}));
  QList<Slide> many;
  QStringList expected;
  for (int i = 0; i < 700; ++i) {
    many << named(QStringLiteral("s%1").arg(i), i);
    // arg replaces every "%1" with the same value, so i = 5 gives "s5:5".
    expected << QStringLiteral("s%1:%1").arg(i);
  }
  await(r.upsertDeck({"d", "Deck", many, 2, std::nullopt}));
  EXPECT_EQ(ids(*await(r.getDeck("d"))), expected);

  // Fails the insert of the slide with index 600 of 700, after the deck's old slides may have been
  // removed and many new ones stored. All of that has to be undone.
  await(db()->execute(QStringLiteral("CREATE TRIGGER refuse_late BEFORE INSERT ON slides WHEN NEW.id = 'late600' "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
  QList<Slide> replacing;
  for (int i = 0; i < 700; ++i) replacing << named(QStringLiteral("late%1").arg(i), i);
  awaitError(r.upsertDeck({"d", "Deck", replacing, 3, std::nullopt}));
  // Still the s0 to s699 of the earlier write, with no "late" slide among them.
  EXPECT_EQ(ids(*await(r.getDeck("d"))), expected);

  await(db()->execute(QStringLiteral("DROP TRIGGER refuse_late")));
  // An empty list clears the slides but leaves the deck, which the next line still reads.
  await(r.upsertDeck({"d", "Deck", {}, 4, std::nullopt}));
  EXPECT_TRUE(await(r.getDeck("d"))->slides.isEmpty());
}

// Slides come back in their stored order, however the rows lie in the file: a few, and enough
// to be read in parts on several threads.
TEST_F(SlidesRepoTest, SlidesReadBackInStoredOrderWhateverTheRowOrder) {
  const SqlSlidesRepository r = repo();
  for (const int count : {3, 2100}) {
    QList<Slide> slides;
    for (int i = 0; i < count; ++i) slides << named(QStringLiteral("s%1").arg(i), i);
    await(r.upsertDeck({"d", "Deck", slides, 1, std::nullopt}));
    const SqlParams last{qint64(count - 1)};
    // Reverses the order without moving rows: with three slides, 0, 1, 2 become 2, 1, 0. A read
    // that trusted the row order would now return them backwards.
    await(db()->execute(QStringLiteral("UPDATE slides SET sort_order = ? - sort_order"), last));
    const SlideDeck deck = *await(r.getDeck("d"));
    // Stops here on a wrong count, because the loop below indexes up to count.
    ASSERT_EQ(deck.slides.size(), count);
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(deck.slides[i].id, QStringLiteral("s%1").arg(count - 1 - i)) << count;
      ASSERT_EQ(deck.slides[i].order, i) << count;
      // Compares the elements with those of the slide of the same id, so parts put together
      // wrongly would be noticed even if ids and orders were right.
      ASSERT_EQ(deck.slides[i].elements, slides[count - 1 - i].elements) << count;
    }
  }
}
