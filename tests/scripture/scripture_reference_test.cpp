// The book catalogue and the reference parser on the references operators type.
#include "features/scripture/models/scripture_reference_parser.h"

#include <gtest/gtest.h>

using namespace tivro;
using namespace Qt::StringLiterals;
using Code = ScriptureParseErrorCode;
using Kind = ScriptureReferenceKind;

namespace {

const ScriptureBookCatalog& catalog() { return ScriptureBookCatalog::instance(); }

// Sends the text through the same normalising step a typed reference gets, since matchInput
// compares against lower-case aliases. The placeholder for no match is no book's id, so a miss can
// be listed in the table like a hit.
QString matchedId(const QString& typed) {
  const auto match = catalog().matchInput(ScriptureBookCatalog::normalizeReferenceInput(typed));
  return match ? match->book->id : QStringLiteral("<none>");
}

}  // namespace

TEST(ScriptureBookCatalog, HoldsTheCanonWithItsAliasTableLongestFirst) {
  const auto& books = catalog().books();
  ASSERT_EQ(books.size(), 66u);
  EXPECT_EQ(books.front().name, "Genesis");
  // Indexes count from zero, so 21 is the twenty-second book.
  EXPECT_EQ(books[21].id, "song-of-solomon");
  EXPECT_EQ(books.back().name, "Revelation");
  EXPECT_EQ(books[8].aliases,
            (QStringList{"1 samuel", "first samuel", "1 sam", "1 sa", "first sam", "first sa"}));
  const auto& entries = catalog().aliasEntries();
  ASSERT_EQ(entries.size(), 295u);
  // Length decides the order: "second thessalonians" has 20 characters and "first thessalonians"
  // 19. Longer aliases must be tried first, or "song" would claim "song of songs 2:1" and leave
  // "of songs 2:1" to be read as a chapter.
  EXPECT_EQ(entries[0].alias, "second thessalonians");
  EXPECT_EQ(entries[1].alias, "first thessalonians");
  EXPECT_EQ(entries.back().alias.size(), 2);
  // No alias stands for two books.
  for (const auto& a : entries) {
    // Every pair is compared, each entry with itself included. A repeated alias passes as long as
    // both entries point to the same book object; one shared by two books would make the match
    // depend on table order.
    for (const auto& b : entries) {
      if (a.alias == b.alias) {
        ASSERT_EQ(a.book, b.book) << a.alias.toStdString();
      }
    }
  }
}

TEST(ScriptureBookCatalog, MatchesTheBookATypedReferenceStartsWith) {
  // An alias counts only when a whole word ends there. "johnny 3" doesn't match john, and "1john
  // 3:16" doesn't match "1 john". Near neighbours are kept apart too: "jud" is Jude, "judg" is
  // Judges.
  const std::pair<const char*, const char*> cases[] = {
      {"john 3:16", "john"},       {"1 john 3:16", "1-john"},         {"first john 1", "1-john"},
      {"3 jn 1", "3-john"},        {"jud 1", "jude"},                 {"judg 5", "judges"},
      {"judges 5", "judges"},      {"song 2:1", "song-of-solomon"},   {"song of songs 2:1", "song-of-solomon"},
      {"sos 2:1", "song-of-solomon"}, {"qoheleth 1", "ecclesiastes"}, {"apocalypse 21", "revelation"},
      {"is 53:5", "isaiah"},       {"am 5:24", "amos"},               {"philemon 1", "philemon"},
      {"john", "john"},            {"johnny 3", "<none>"},            {"1john 3:16", "<none>"},
      {"Second Thessalonians 2", "2-thessalonians"},
  };
  for (const auto& [typed, id] : cases) EXPECT_EQ(matchedId(QString::fromUtf8(typed)), id) << typed;
}

TEST(ScriptureBookCatalog, NormalisesNamesAndReferences) {
  EXPECT_EQ(ScriptureBookCatalog::normalizeBookToken(" 1 Sam. "), "1 sam");
  // Any run of blanks or tabs shrinks to one blank.
  EXPECT_EQ(ScriptureBookCatalog::normalizeBookToken("Song  of \t  Songs"), "song of songs");
  // Blanks around the colon and the dash go, and the en dash becomes a hyphen, so the parser has
  // one spelling to read.
  EXPECT_EQ(ScriptureBookCatalog::normalizeReferenceInput(u"1 Cor. 13 : 4 \u2013 7"_s), "1 cor 13:4-7");
  // A full stop between numbers leaves a blank, not a colon. That is why "John 3.16" depends on
  // the parser accepting chapter and verse with a blank between them.
  EXPECT_EQ(ScriptureBookCatalog::normalizeReferenceInput("John 3.16"), "john 3 16");
  // No-break and em spaces count as blanks, and the minus sign counts as a dash, as pasted text
  // may contain them.
  EXPECT_EQ(ScriptureBookCatalog::normalizeReferenceInput(u"\u00a0Ps\u2003 23 \u2212 24"_s), "ps 23-24");
}

TEST(ScriptureBookCatalog, ResolvesTheNameOneTranslationStores) {
  const auto resolve = [](const char* id, QStringList stored) {
    return catalog().resolveAvailableBookName(QString::fromLatin1(id), stored).value_or("<none>");
  };
  // The answer is the translation's own spelling, "Psalms", and not the catalogue's, because
  // stored verses are looked up by that name.
  EXPECT_EQ(resolve("psalm", {"Genesis", "Psalms"}), "Psalms");
  EXPECT_EQ(resolve("1-john", {"John", "1 John"}), "1 John");
  // Names are compared whole, so "1 John" doesn't serve for John. A Roman numeral is no known
  // alias and finds nothing.
  EXPECT_EQ(resolve("john", {"1 John"}), "<none>");
  EXPECT_EQ(resolve("1-samuel", {"I Samuel"}), "<none>");
  EXPECT_EQ(catalog().lookupBookToken("First Kings")->name, "1 Kings");
  // An unknown name gives a null pointer, so callers must test the result before using it.
  EXPECT_EQ(catalog().lookupBookToken("Tobit"), nullptr);
}

TEST(ScriptureReferenceParser, ReadsEveryAcceptedForm) {
  struct Case {
    const char16_t* typed;
    const char* label;
    Kind kind;
    qint64 chapter;
    // Both are empty for a bare chapter. A single verse sets both to the same number.
    std::optional<qint64> start, end;
  };
  // "John 3:16-16" stays a range and keeps both numbers in its label, whereas "John 3:16" is a
  // single verse with the same start and end. Leading zeros vanish because the label is built from
  // the numbers read, not from the text typed.
  const Case cases[] = {
      {u"John 3", "John 3", Kind::chapterOnly, 3, {}, {}},
      {u"John 3:16", "John 3:16", Kind::singleVerse, 3, 16, 16},
      {u"jn 3 16", "John 3:16", Kind::singleVerse, 3, 16, 16},
      {u"John 3.16", "John 3:16", Kind::singleVerse, 3, 16, 16},
      {u"John 3,16", "John 3:16", Kind::singleVerse, 3, 16, 16},
      {u"John 03:016", "John 3:16", Kind::singleVerse, 3, 16, 16},
      {u"JOHN 3 : 16", "John 3:16", Kind::singleVerse, 3, 16, 16},
      {u"John 3:16-18", "John 3:16-18", Kind::verseRange, 3, 16, 18},
      {u"John 3:16 - 18", "John 3:16-18", Kind::verseRange, 3, 16, 18},
      {u"John 3 16-18", "John 3:16-18", Kind::verseRange, 3, 16, 18},
      {u"jn 3 16-18", "John 3:16-18", Kind::verseRange, 3, 16, 18},
      {u"John 3:16\u201318", "John 3:16-18", Kind::verseRange, 3, 16, 18},
      {u"John 3:16\u201418", "John 3:16-18", Kind::verseRange, 3, 16, 18},
      {u"John 3:16-16", "John 3:16-16", Kind::verseRange, 3, 16, 16},
      {u"1 Cor. 13:4\u20137", "1 Corinthians 13:4-7", Kind::verseRange, 13, 4, 7},
      {u"First John 1:9", "1 John 1:9", Kind::singleVerse, 1, 9, 9},
      {u"1 jn 1:9", "1 John 1:9", Kind::singleVerse, 1, 9, 9},
      {u"ps 23", "Psalm 23", Kind::chapterOnly, 23, {}, {}},
      {u"song of songs 2:1", "Song of Solomon 2:1", Kind::singleVerse, 2, 1, 1},
      {u"  Rev. 22 : 21  ", "Revelation 22:21", Kind::singleVerse, 22, 21, 21},
      // An end verse too large to read counts as absent.
      {u"John 3:16-99999999999999999999", "John 3:16", Kind::singleVerse, 3, 16, 16},
  };
  const ScriptureReferenceParser parser;
  for (const Case& c : cases) {
    const QString typed = QString::fromUtf16(c.typed);
    SCOPED_TRACE(typed.toStdString());
    const ScriptureParseResult result = parser.parse(typed);
    // An ASSERT, because the next line dereferences the reference. The first form that fails ends
    // the test, and the trace names it.
    ASSERT_TRUE(result.isSuccess()) << result.message().toStdString();
    const ScriptureReference& r = *result.reference();
    EXPECT_EQ(r.label(), c.label);
    EXPECT_EQ(result.message(), c.label);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.chapter, c.chapter);
    EXPECT_EQ(r.startVerse, c.start);
    EXPECT_EQ(r.endVerse, c.end);
  }
}

TEST(ScriptureReferenceParser, EveryFailureGivesItsSentence) {
  // Blanks around a colon are removed first, so "John :16" becomes "john:16", where no alias ends
  // at a word, and the book is unknown. Zero is checked before order: "John 3:5-0" is an invalid
  // verse, not a reversed range. The twenty-digit numbers don't fit in 64 bits; as a chapter or
  // start verse they are invalid, while as an end verse they are ignored, as in the accepted forms
  // above.
  const std::pair<const char*, Code> cases[] = {
      {"", Code::emptyInput},
      {" \t ", Code::emptyInput},
      {"Hezekiah 1", Code::unknownBook},
      {"John3:16", Code::unknownBook},
      {"1john 3:16", Code::unknownBook},
      {"3:16", Code::unknownBook},
      {"John", Code::missingChapter},
      {"John abc", Code::missingChapter},
      {"John :16", Code::unknownBook},
      {"John 3:", Code::malformedVerseSyntax},
      {"John 3:16-4:2", Code::malformedVerseSyntax},
      {"John 3 16 17", Code::malformedVerseSyntax},
      {"John 3a", Code::malformedVerseSyntax},
      {"John 3:18-16", Code::reversedVerseRange},
      {"John 0", Code::invalidChapter},
      {"John 0:5", Code::invalidChapter},
      {"John 99999999999999999999", Code::invalidChapter},
      {"John 99999999999999999999:1", Code::invalidChapter},
      {"John 3:0", Code::invalidVerse},
      {"John 3:5-0", Code::invalidVerse},
      {"John 3:99999999999999999999", Code::invalidVerse},
  };
  // One sentence for each code used above. The lookup goes through at(), which throws if a new
  // code is added to the cases without its sentence.
  const std::map<Code, QString> sentences{
      {Code::emptyInput, "Enter a Bible reference."},
      {Code::unknownBook, "Unknown book. Try a standard Bible book name or abbreviation."},
      {Code::missingChapter, "Add a chapter number to the reference."},
      {Code::malformedVerseSyntax, "Use Chapter, Chapter:Verse, or Chapter:Start-End."},
      {Code::invalidChapter, "Chapter numbers must be 1 or greater."},
      {Code::invalidVerse, "Verse numbers must be 1 or greater."},
      {Code::reversedVerseRange, "Start verse must be before end verse."},
  };
  const ScriptureReferenceParser parser;
  for (const auto& [typed, code] : cases) {
    SCOPED_TRACE(typed);
    const ScriptureParseResult result = parser.parse(QString::fromUtf8(typed));
    EXPECT_FALSE(result.reference().has_value());
    EXPECT_EQ(result.errorCode(), code);
    EXPECT_EQ(result.message(), sentences.at(code));
  }
}
