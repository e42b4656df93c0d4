// What the scripture workspace and rail show: translation rows, the status line, the counts and
// the deferred lookup sync.
#include "features/scripture/state/scripture_view_model.h"
#include "scripture_fixture.h"
#include "support/test_support.h"

#include <QObject>

using namespace tivro;
using namespace tivro::test;
using namespace Qt::StringLiterals;

namespace {

// The request's last verse is derived from the count so that it agrees with the verse list: two
// verses give 16 + 2 - 1 = 17, that is John 3:16-17. Pass at least 1, or the range would end
// before it starts.
ScriptureResolvedPassage johnPassage(int verses) {
  ScriptureResolvedPassage p;
  p.request = {u"KJV"_s, u"John"_s, 3, 16, 16 + verses - 1, false};
  for (int i = 0; i < verses; ++i) p.verses.push_back({u"KJV"_s, u"John"_s, 3, 16 + i, u"text"_s});
  return p;
}

}  // namespace

// Installed translations keep the order given, and pending ones follow sorted, so "b", "A" comes
// out as "A", "b". The pending KJV is dropped because it is already installed, and a translation
// without a known name gets an empty one.
TEST(ScriptureViewModel, BibleRowsPutInstalledFirstThenPendingByName) {
  const QHash<QString, QString> names{{u"KJV"_s, u"King James Version"_s}};
  EXPECT_TRUE(za4BibleRows({}, {}, names, std::nullopt).isEmpty());
  const QList<Za4BibleRow> rows = za4BibleRows({u"KJV"_s, u"WEB"_s}, {u"b"_s, u"A"_s, u"KJV"_s}, names, u"WEB"_s);
  EXPECT_EQ(rows, (QList<Za4BibleRow>{{u"KJV"_s, u"King James Version"_s, false, false},
                                      {u"WEB"_s, u""_s, true, false},
                                      {u"A"_s, u""_s, false, true},
                                      {u"b"_s, u""_s, false, true}}));
  // A selected version that is not among the rows marks no row; it does not fall back to the
  // first.
  for (const Za4BibleRow& row : za4BibleRows({u"KJV"_s}, {}, names, u"NIV"_s)) EXPECT_FALSE(row.selected);

  ScriptureTranslationInventory inventory;
  // Two installs share one id, and the later name replaces the earlier. A null inventory is
  // accepted and gives no names.
  inventory.visibleInstalls = {{u"KJV"_s, u"Old"_s}, {u"KJV"_s, u"King James"_s}};
  EXPECT_EQ(translationNames(&inventory), (QHash<QString, QString>{{u"KJV"_s, u"King James"_s}}));
  EXPECT_TRUE(translationNames(nullptr).isEmpty());
}

// The cases fix an order of precedence. Blank input gives the default status even with an error
// and a found passage at hand; next comes a non-blank error, shown untrimmed; a blank error is
// ignored and the lookup decides. An exception's own text is replaced by a general sentence, while
// a failure's message is shown as it is.
TEST(ScriptureViewModel, StatusLine) {
  using K = Za4ScriptureStatusKind;
  using Resolved = AsyncValue<ScriptureResolveResult>;
  const Resolved found = Resolved::data(ScriptureResolveResult::success(johnPassage(2)));
  const struct {
    std::optional<QString> error;
    QString input;
    Resolved resolved;
    Za4ScriptureStatus expected;
  } cases[] = {
      {u"Add a chapter"_s, u"  "_s, found, {}},
      {u" Add a chapter"_s, u"John"_s, found, {K::problem, u" Add a chapter"_s, std::nullopt}},
      {u"   "_s, u" jn 3 16-17 "_s, Resolved::loading(), {K::working, u"Looking up jn 3 16-17\u2026"_s, std::nullopt}},
      {std::nullopt, u"x"_s, Resolved::error(std::make_exception_ptr(std::runtime_error("db"))),
       {K::problem, u"The reference could not be looked up."_s, std::nullopt}},
      {std::nullopt, u"x"_s, Resolved::data(ScriptureResolveResult::failure(u"Select a Bible version."_s)),
       {K::problem, u"Select a Bible version."_s, std::nullopt}},
      {std::nullopt, u"jn 3 16-17"_s, found, {K::found, u"Found John 3:16\u201317 \u00B7 2 verses"_s, u"John, chapter 3"_s}},
      {std::nullopt, u"jn 3 16"_s, Resolved::data(ScriptureResolveResult::success(johnPassage(1))),
       {K::found, u"Found John 3:16 \u00B7 1 verse"_s, u"John, chapter 3"_s}},
  };
  for (const auto& c : cases) EXPECT_EQ(za4ScriptureStatus(c.error, c.input, c.resolved), c.expected) << c.input.toStdString();
  // Zero takes the plural; the table above covers one and two.
  EXPECT_EQ(za4VerseCount(0), u"0 verses"_s);
}

// The count is the largest among the visible boxes, not their sum. Blank lines are left out, so
// the boxes hold 3 and 5 lines; the hidden one would have won with 7. A slide without elements
// still reports one line.
TEST(ScriptureViewModel, TileMetaCountsTheFullestVisibleTextBox) {
  Slide slide;
  EXPECT_EQ(scriptureTileMeta(slide), u"1 line"_s);
  TextSlideElement three;
  three.text = u"a\n\nb\nc"_s;
  TextSlideElement five;
  five.text = u"1\n2\n \n3\n4\n5"_s;
  TextSlideElement hidden;
  hidden.text = u"1\n2\n3\n4\n5\n6\n7"_s;
  hidden.visible = false;
  slide.elements = {three, five, hidden};
  EXPECT_EQ(scriptureTileMeta(slide), u"5 lines"_s);
}

// The sync judges by the selection passed in, not by the one found when it runs. A selection made
// in between must therefore not trigger a chapter pick.
TEST_F(Kjv, LookupSyncRunsLaterWithTheSelectionGivenWhenAsked) {
  std::unique_ptr<ProviderContainer> container = containerFor(db_);
  ScriptureLookupController& lookup = container->read(scriptureLookupProvider.controller());
  QObject context;
  // Asked while no book was selected: no chapter gets picked, even though one is by then.
  queueLookupSync(&context, lookup, {{u"John"_s}, {1, 2, 3}, {}, {u"KJV"_s}}, std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(lookup.state().selectedVersion, std::nullopt);  // not inside the call
  // Set after queueing, so when the sync runs the lookup has a book while the values passed in
  // have none.
  lookup.setBook(u"John"_s);
  // The version arriving proves that the sync has run, which gives the check for a missing chapter
  // its meaning.
  ASSERT_TRUE(waitUntil([&] { return lookup.state().selectedVersion.has_value(); }));
  EXPECT_EQ(lookup.state().selectedVersion, u"KJV"_s);
  EXPECT_EQ(lookup.state().selectedChapter, std::nullopt);

  // The same lists, now with the book among the values passed in: the first chapter offered, 1, is
  // picked.
  queueLookupSync(&context, lookup, {{u"John"_s}, {1, 2, 3}, {}, {u"KJV"_s}}, std::nullopt, u"John"_s, std::nullopt);
  ASSERT_TRUE(waitUntil([&] { return lookup.state().selectedChapter.has_value(); }));
  EXPECT_EQ(lookup.state().selectedChapter, 1);

  // Books still loading (an empty list) keep the typed book; once loaded, a missing one goes.
  lookup.updateReferenceInput(u"jn 3 16"_s, {});
  queueLookupSync(&context, lookup, {{}, {}, {}, {u"KJV"_s}}, std::nullopt, u"John"_s, 3);
  // Nothing is expected to change here, so there is no condition to wait for; the queued call just
  // has to get its turn.
  drainEvents();
  EXPECT_EQ(lookup.state().selectedBook, u"John"_s);
  queueLookupSync(&context, lookup, {{u"Genesis"_s}, {}, {}, {u"KJV"_s}}, std::nullopt, u"John"_s, 3);
  ASSERT_TRUE(waitUntil([&] { return !lookup.state().selectedBook; }));
  // Dropping the book clears the selection but leaves the typed text alone.
  EXPECT_EQ(lookup.state().referenceInput, u"jn 3 16"_s);
}
