// The scripture lookup on the KJV: typed references, the sidebar's picks and the lists the
// translation offers keep book, chapter, verses and text consistent; the recent passages.
#include "features/scripture/state/scripture_lookup_providers.h"
#include "scripture_fixture.h"
#include "support/test_support.h"

using namespace tivro;
using namespace tivro::test;
using namespace Qt::StringLiterals;

namespace {

// The text, the first and last verse, and whether the whole chapter is selected.
using Picked = std::tuple<QString, std::optional<qint64>, std::optional<qint64>, bool>;

class Lookup : public Kjv {
 protected:
  // The controller belongs to the container, which each test builds for itself: the selection
  // starts empty every time, although the database is shared.
  ScriptureLookupController& lookup() { return container->read(scriptureLookupProvider.controller()); }
  const ScriptureLookupState& state() { return lookup().state(); }

  template <class T>
  T loaded(const FutureProvider<T>& provider) {
    // Reading a provider starts its load, and the loop reads it again until the load has ended,
    // with a value or with an error.
    EXPECT_TRUE(waitUntil([&] { return !container->read(provider).isLoading(); }));
    const AsyncValue<T> value = container->read(provider);
    if (!value.value()) ADD_FAILURE() << "no value";
    return *value.value();
  }
  // What the workspace does after each rebuild, with the lists read from the database.
  void sync() {
    // The order matters: the books depend on the version and the verse numbers on version, book
    // and chapter. Each step may change what the next one reads.
    lookup().ensureVersion(loaded(bibleVersionsProvider), std::nullopt);
    const QString version = *state().selectedVersion;
    lookup().syncAvailableBooks(loaded(bibleBooksProvider(version)));
    // The step before may have dropped the book along with its chapter, and then there are no
    // verses to ask for.
    if (state().selectedBook && state().selectedChapter)
      lookup().syncVerseSelection(
          loaded(scriptureVerseNumbersProvider({*state().selectedBook, *state().selectedChapter, version})));
  }
  void type(const QString& text) {
    // Before the first `sync` no version is selected, so the books of the KJV are used to read the
    // text.
    lookup().updateReferenceInput(text, loaded(bibleBooksProvider(state().selectedVersion.value_or(u"KJV"_s))));
    sync();
  }
  Picked selection() {
    return {state().referenceInput, state().startVerse, state().endVerse, state().wholeChapter};
  }

  std::unique_ptr<ProviderContainer> container = containerFor(db_);
};

}  // namespace

TEST_F(Lookup, TypedReferencesAreClampedToTheChapterAndRewrittenOnce) {
  // Without a verse list the selection already follows the text, but the text stays as typed. The
  // rewriting to "John 3:16" is seen only after `sync`.
  lookup().updateReferenceInput(u"jn 3:16"_s, {u"John"_s});
  EXPECT_EQ(state().selectedBook, "John");
  EXPECT_EQ(state().selectedChapter, 3);
  EXPECT_EQ(selection(), (Picked{u"jn 3:16"_s, 16, 16, false}));

  // John 3 has 36 verses, so 3:40 becomes 36 alone and 3:30-50 becomes 30 to 36. A reference
  // without verses selects them all and sets the whole-chapter flag. Rewritten ranges carry an en
  // dash in place of the typed hyphen.
  const std::pair<const char*, Picked> cases[] = {
      {"jn 3:16", {u"John 3:16"_s, 16, 16, false}},
      {"John 3:40", {u"John 3:36"_s, 36, 36, false}},
      {"John 3:30-50", {u"John 3:30\u201336"_s, 30, 36, false}},
      {"John 3:16-18", {u"John 3:16-18"_s, 16, 18, false}},  // already selected: left as typed
      {"John 3", {u"John 3"_s, 1, 36, true}},
      {"ps 23:1-3", {u"Psalm 23:1\u20133"_s, 1, 3, false}},
  };
  for (const auto& [typed, expected] : cases) {
    SCOPED_TRACE(typed);
    type(QString::fromUtf8(typed));
    EXPECT_EQ(selection(), expected);
    EXPECT_EQ(state().referenceError, std::nullopt);
  }
  type(u"John 3:16-18"_s);
  // Typing the same text again must not swap its hyphen for a dash either.
  type(u"John 3:16-18"_s);
  EXPECT_EQ(state().referenceInput, "John 3:16-18");

  // For a passage that was found the message is its reference; the tests below read error texts
  // from the same place.
  EXPECT_EQ(loaded(scriptureResolvedPassageProvider).message(), "John 3:16-18");
}

TEST_F(Lookup, ErrorsAndAClearedFieldKeepTheSelection) {
  type(u"John 3:16"_s);
  // A book without a chapter is an error. The field shows the new text, while chapter 3 and verse
  // 16 stay selected from before.
  type(u"John"_s);
  EXPECT_EQ(state().referenceError, "Add a chapter number to the reference.");
  EXPECT_EQ(selection(), (Picked{u"John"_s, 16, 16, false}));
  EXPECT_EQ(state().selectedChapter, 3);
  EXPECT_EQ(loaded(scriptureResolvedPassageProvider).message(), "Add a chapter number to the reference.");

  // An empty field is no error: it clears the message and leaves the selection alone.
  type(QString());
  EXPECT_EQ(state().referenceError, std::nullopt);
  EXPECT_EQ(selection(), (Picked{QString(), 16, 16, false}));
  // Picking a chapter selects all of it and fills the empty field again; John 5 has 47 verses.
  lookup().setChapter(5);  // still in John
  sync();
  EXPECT_EQ(selection(), (Picked{u"John 5"_s, 1, 47, true}));
  lookup().updateReferenceInput(QString());
  sync();
  EXPECT_EQ(selection(), (Picked{QString(), 1, 47, true}));  // not refilled

  // A new book drops the chapter and the whole-chapter flag, since both belonged to the old one.
  lookup().setBook(u"Romans"_s);
  EXPECT_EQ(state().selectedChapter, std::nullopt);
  EXPECT_FALSE(state().wholeChapter);
  // With no chapter selected, the first one on offer is taken and written into the field.
  lookup().ensureChapterSelection(loaded(bibleChaptersProvider({u"Romans"_s, u"KJV"_s})));
  EXPECT_EQ(state().referenceInput, "Romans 1");
  EXPECT_EQ(state().selectedChapter, 1);
}

TEST_F(Lookup, ABookTheTranslationLacksIsDroppedWithItsChapterAndVerses) {
  type(u"John 3:16"_s);
  // "Old" holds nothing but Psalms 23:1, 2 and 4, so John goes and takes chapter and verses with
  // it. The typed text remains, and the passage reports the missing book.
  lookup().setVersion(u"Old"_s);
  lookup().syncAvailableBooks(loaded(bibleBooksProvider(u"Old"_s)));
  EXPECT_EQ(state().selectedBook, std::nullopt);
  EXPECT_EQ(state().selectedChapter, std::nullopt);
  EXPECT_EQ(selection(), (Picked{u"John 3:16"_s, std::nullopt, std::nullopt, false}));
  EXPECT_EQ(loaded(scriptureResolvedPassageProvider).message(), "Book not found in Old.");

  // The book as the translation spells it; the selection follows its verses.
  lookup().updateReferenceInput(u"Ps 23:1-3"_s, loaded(bibleBooksProvider(u"Old"_s)));
  EXPECT_EQ(state().selectedBook, "Psalms");
  lookup().syncVerseSelection(loaded(scriptureVerseNumbersProvider({u"Psalms"_s, 23, u"Old"_s})));
  EXPECT_EQ(selection(), (Picked{u"Psalms 23:1\u20133"_s, 1, 3, false}));
  // The range is held to the last verse, 4, so 3-9 becomes 3 to 4. Verse 3 may begin it although
  // the translation lacks it: the ends are limited, not looked up one by one.
  lookup().updateReferenceInput(u"Ps 23:3-9"_s, loaded(bibleBooksProvider(u"Old"_s)));
  lookup().syncVerseSelection(loaded(scriptureVerseNumbersProvider({u"Psalms"_s, 23, u"Old"_s})));
  EXPECT_EQ(selection(), (Picked{u"Psalms 23:3\u20134"_s, 3, 4, false}));
}

TEST(ScriptureLookup, APickedVersionStaysUntilItsTranslationGoes) {
  ScriptureLookupController lookup;
  // With no translations on offer nothing is selected, not even the saved default.
  lookup.ensureVersion({}, u"B"_s);
  EXPECT_EQ(lookup.state().selectedVersion, std::nullopt);
  // Without a default the first version offered is taken. It does not count as the user's pick, so
  // the default can still replace it below.
  lookup.ensureVersion({u"A"_s, u"B"_s}, std::nullopt);
  EXPECT_EQ(lookup.state().selectedVersion, "A");
  lookup.ensureVersion({u"A"_s, u"B"_s}, u" B "_s);  // the saved default takes over
  EXPECT_EQ(lookup.state().selectedVersion, "B");
  lookup.setVersion(u"A"_s);
  // A version set by the user outlasts the saved default for as long as it is offered.
  lookup.ensureVersion({u"A"_s, u"B"_s}, u"B"_s);
  EXPECT_EQ(lookup.state().selectedVersion, "A");
  EXPECT_TRUE(lookup.state().hasUserSelectedVersion);
  // A is gone, so the default takes its place and the mark of a user's pick is cleared.
  lookup.ensureVersion({u"B"_s, u"C"_s}, u"B"_s);
  EXPECT_EQ(lookup.state().selectedVersion, "B");
  EXPECT_FALSE(lookup.state().hasUserSelectedVersion);
  lookup.ensureVersion({u"C"_s}, u"B"_s);  // the default is not offered
  EXPECT_EQ(lookup.state().selectedVersion, "C");
  // Setting no version is ignored, so the selection cannot be emptied this way.
  lookup.setVersion(std::nullopt);
  EXPECT_EQ(lookup.state().selectedVersion, "C");
}

TEST(ScriptureLookup, CopyWithClearsWinOverValues) {
  const ScriptureLookupState s = ScriptureLookupState{}.copyWith({.selectedBook = u"John"_s, .startVerse = 3});
  const ScriptureLookupState cleared = s.copyWith({.selectedBook = u"Acts"_s, .clearSelectedBook = true});
  EXPECT_EQ(cleared.selectedBook, std::nullopt);
  EXPECT_EQ(cleared.startVerse, 3);
}

TEST(ScriptureRecents, KeepTheNewestEightWithoutRepeats) {
  ScriptureRecentsController recents;
  // Nine are added and eight are kept: the newest stands in front and the oldest, 3:1, has dropped
  // off the end.
  for (int i = 1; i <= 9; ++i) recents.add({u"John 3:%1"_s.arg(i), 1});
  ASSERT_EQ(recents.state().size(), 8);
  EXPECT_EQ(recents.state().front().label, "John 3:9");
  EXPECT_EQ(recents.state().back().label, "John 3:2");
  // 3:5 is already listed with a 1. Entries are matched by label alone, so the new one with a 3
  // replaces it and goes to the front, and the list stays at eight.
  recents.add({u"John 3:5"_s, 3});
  EXPECT_EQ(recents.state().size(), 8);
  EXPECT_EQ(recents.state().front(), (ScriptureRecent{u"John 3:5"_s, 3}));
  EXPECT_EQ(recents.state().count(ScriptureRecent{u"John 3:5"_s, 1}), 0);
}
