/*
 * Holds the fixed table of Bible books and finds a book from typed or imported text. The
 * constructor builds the books first, then a flat list of normalised aliases that point into them,
 * ordered longest first. Two searches use that list: matchInput finds a book at the start of a
 * reference, and lookupBookToken needs the whole text to be a book name. Both compare normalised
 * text, but matchInput expects its caller to have normalised already, while lookupBookToken does
 * it itself.
 */
#include "features/scripture/models/scripture_book_catalog.h"

#include <algorithm>

namespace tivro {

using namespace Qt::StringLiterals;
namespace {

// The display name need not be repeated among the aliases, since the catalogue's constructor
// registers it as well.
ScriptureBook plainBook(const char* id, const char* name, std::initializer_list<const char*> aliases) {
  ScriptureBook book{QString::fromLatin1(id), QString::fromLatin1(name), {}};
  for (const char* alias : aliases) book.aliases << QString::fromLatin1(alias);
  return book;
}

// "1 samuel", "first samuel", then the number and the ordinal word before each stem alias.
ScriptureBook ordinalBook(int number, const char* stem, const char* name, std::initializer_list<const char*> stemAliases) {
  static const char* const words[] = {"first", "second", "third"};
  const QString n = QString::number(number);
  // The number must be 1 to 3, as it indexes the three words above.
  const QString word = QString::fromLatin1(words[number - 1]);
  const QString s = QString::fromLatin1(stem);
  ScriptureBook book{n + '-' + s, QString::fromLatin1(name), {n + ' ' + s, word + ' ' + s}};
  for (const char* alias : stemAliases) book.aliases << n + ' ' + QString::fromLatin1(alias);
  for (const char* alias : stemAliases) book.aliases << word + ' ' + QString::fromLatin1(alias);
  return book;
}

// The order is part of the data: indexOf takes a book's position from its place in this list, and
// the normalizer sorts verses by that position. Moving an entry changes the order in which
// imported verses are stored.
std::vector<ScriptureBook> buildBooks() {
  return {
      plainBook("genesis", "Genesis", {"gen", "ge", "gn"}),
      plainBook("exodus", "Exodus", {"exod", "exo", "ex"}),
      plainBook("leviticus", "Leviticus", {"lev", "lv"}),
      plainBook("numbers", "Numbers", {"num", "nm", "nb"}),
      plainBook("deuteronomy", "Deuteronomy", {"deut", "dt"}),
      plainBook("joshua", "Joshua", {"josh", "jos"}),
      plainBook("judges", "Judges", {"judg", "jdg", "jg"}),
      plainBook("ruth", "Ruth", {"rth"}),
      ordinalBook(1, "samuel", "1 Samuel", {"sam", "sa"}),
      ordinalBook(2, "samuel", "2 Samuel", {"sam", "sa"}),
      ordinalBook(1, "kings", "1 Kings", {"kgs", "ki", "kngs"}),
      ordinalBook(2, "kings", "2 Kings", {"kgs", "ki", "kngs"}),
      ordinalBook(1, "chronicles", "1 Chronicles", {"chron", "chr", "ch"}),
      ordinalBook(2, "chronicles", "2 Chronicles", {"chron", "chr", "ch"}),
      plainBook("ezra", "Ezra", {"ezr"}),
      plainBook("nehemiah", "Nehemiah", {"neh", "ne"}),
      plainBook("esther", "Esther", {"esth", "est"}),
      plainBook("job", "Job", {"jb"}),
      plainBook("psalm", "Psalm", {"psalm", "psalms", "ps", "psa", "pslm"}),
      plainBook("proverbs", "Proverbs", {"prov", "pr", "prv", "proverb"}),
      plainBook("ecclesiastes", "Ecclesiastes", {"eccl", "ecc", "qoheleth"}),
      plainBook("song-of-solomon", "Song of Solomon", {"song of solomon", "song of songs", "song", "sos"}),
      plainBook("isaiah", "Isaiah", {"isa", "is"}),
      plainBook("jeremiah", "Jeremiah", {"jer", "je", "jr"}),
      plainBook("lamentations", "Lamentations", {"lam", "la"}),
      plainBook("ezekiel", "Ezekiel", {"ezek", "eze", "ezk"}),
      plainBook("daniel", "Daniel", {"dan", "dn"}),
      plainBook("hosea", "Hosea", {"hos", "ho"}),
      plainBook("joel", "Joel", {"jl"}),
      plainBook("amos", "Amos", {"am"}),
      plainBook("obadiah", "Obadiah", {"obad", "ob"}),
      plainBook("jonah", "Jonah", {"jon"}),
      plainBook("micah", "Micah", {"mic", "mc"}),
      plainBook("nahum", "Nahum", {"nah", "na"}),
      plainBook("habakkuk", "Habakkuk", {"hab", "hb"}),
      plainBook("zephaniah", "Zephaniah", {"zeph", "zep", "zp"}),
      plainBook("haggai", "Haggai", {"hag", "hg"}),
      plainBook("zechariah", "Zechariah", {"zech", "zec", "zc"}),
      plainBook("malachi", "Malachi", {"mal", "ml"}),
      plainBook("matthew", "Matthew", {"matt", "mt", "mat"}),
      plainBook("mark", "Mark", {"mk", "mrk"}),
      plainBook("luke", "Luke", {"lk", "luk"}),
      plainBook("john", "John", {"jn", "jhn"}),
      plainBook("acts", "Acts", {"act", "ac"}),
      plainBook("romans", "Romans", {"rom", "ro", "rm"}),
      ordinalBook(1, "corinthians", "1 Corinthians", {"cor", "co"}),
      ordinalBook(2, "corinthians", "2 Corinthians", {"cor", "co"}),
      plainBook("galatians", "Galatians", {"gal", "ga"}),
      plainBook("ephesians", "Ephesians", {"eph", "ep"}),
      plainBook("philippians", "Philippians", {"phil", "php", "phl"}),
      plainBook("colossians", "Colossians", {"col", "cl"}),
      ordinalBook(1, "thessalonians", "1 Thessalonians", {"thess", "thes", "th"}),
      ordinalBook(2, "thessalonians", "2 Thessalonians", {"thess", "thes", "th"}),
      ordinalBook(1, "timothy", "1 Timothy", {"tim", "ti"}),
      ordinalBook(2, "timothy", "2 Timothy", {"tim", "ti"}),
      plainBook("titus", "Titus", {"tit"}),
      plainBook("philemon", "Philemon", {"philem", "phm", "pm"}),
      plainBook("hebrews", "Hebrews", {"heb", "he"}),
      plainBook("james", "James", {"jas", "jm"}),
      ordinalBook(1, "peter", "1 Peter", {"pet", "pe", "pt"}),
      ordinalBook(2, "peter", "2 Peter", {"pet", "pe", "pt"}),
      ordinalBook(1, "john", "1 John", {"jn", "jhn"}),
      ordinalBook(2, "john", "2 John", {"jn", "jhn"}),
      ordinalBook(3, "john", "3 John", {"jn", "jhn"}),
      plainBook("jude", "Jude", {"jud"}),
      plainBook("revelation", "Revelation", {"rev", "re", "apocalypse"}),
  };
}

// Collapses each run of white space to one blank, keeping leading and trailing ones.
QString collapseSpaces(const QString& text) {
  QString out;
  out.reserve(text.size());
  bool inSpace = false;
  for (const QChar c : text) {
    if (c.isSpace()) {
      // The first character of a run writes a plain blank, so a tab or a no-break space also comes
      // out as u' ', the one blank matchInput tests for.
      if (!inSpace) out += u' ';
      inSpace = true;
    } else {
      out += c;
      inSpace = false;
    }
  }
  return out;
}

}  // namespace

// The language guarantees that a function-local static is built once, even when several threads
// make the first call together.
const ScriptureBookCatalog& ScriptureBookCatalog::instance() {
  static const ScriptureBookCatalog catalog;
  return catalog;
}

// The alias entries keep pointers into books_, so that vector must be complete before this loop
// and must not grow or be reordered afterwards. Copying the catalogue is deleted for the same
// reason: a copy's entries would point into the source object's books.
ScriptureBookCatalog::ScriptureBookCatalog() : books_(buildBooks()) {
  for (const ScriptureBook& book : books_) {
    for (const QString& alias : book.aliases) aliasEntries_.push_back({normalizeBookToken(alias), &book});
    aliasEntries_.push_back({normalizeBookToken(book.name), &book});
  }
  // With longer aliases in front, "song of solomon 2" meets "song of solomon" before "song"; the
  // shorter one would match too and leave "of solomon 2" as the rest.
  std::stable_sort(aliasEntries_.begin(), aliasEntries_.end(),
                   [](const AliasEntry& a, const AliasEntry& b) { return a.alias.size() > b.alias.size(); });
}

const ScriptureBook* ScriptureBookCatalog::bookById(const QString& id) const {
  for (const ScriptureBook& book : books_)
    if (book.id == id) return &book;
  return nullptr;
}

QString ScriptureBookCatalog::normalizeBookToken(const QString& text) {
  QString s = text.trimmed().toLower();
  // Dots vanish here instead of becoming blanks, so "1 Sam." turns into "1 sam", which equals a
  // stored alias.
  s.remove(u'.');
  return collapseSpaces(s);
}

// For "John 3 : 16 — 18", the colon removes the blank already written before it and suppresses the
// one after it; the dash, first turned into a hyphen, does the same. The result is "john 3:16-18".
QString ScriptureBookCatalog::normalizeReferenceInput(const QString& text) {
  const QString lowered = text.trimmed().toLower();
  QString out;
  out.reserve(lowered.size());
  bool skipSpaces = false;  // just after a ":" or "-"
  for (QChar c : lowered) {
    // The en dash, the em dash and the minus sign all become the hyphen, the one range mark the
    // parser knows.
    if (c == QChar(0x2013) || c == QChar(0x2014) || c == QChar(0x2212)) c = u'-';
    // This must come before the white space test, so that the new blank is handled like a typed
    // one. "John 3,16" becomes "john 3 16", which the parser then reads as 3:16.
    if (c == u'.' || c == u',') c = u' ';
    if (c.isSpace()) {
      if (!skipSpaces) out += c;
      continue;
    }
    if (c == u':' || c == u'-') {
      while (!out.isEmpty() && out.back().isSpace()) out.chop(1);
      skipSpaces = true;
    } else {
      skipSpaces = false;
    }
    out += c;
  }
  // Blanks that replaced a dot or comma can stand next to typed ones, as in "1 cor. 13", and are
  // merged here.
  return collapseSpaces(out);
}

std::optional<ScriptureBookMatch> ScriptureBookCatalog::matchInput(const QString& normalized) const {
  // The first hit is the longest match, because the entries are sorted by falling length.
  for (const AliasEntry& entry : aliasEntries_) {
    const qsizetype n = entry.alias.size();
    if (!normalized.startsWith(entry.alias)) continue;
    // The blank test keeps an alias from matching inside a word: "johnny 3" starts with "john" but
    // goes on with "n". It also means that "john3:16" finds no book. Reading at(n) is within
    // bounds, since the text starts with the alias and is not of equal length.
    if (normalized.size() == n || normalized.at(n) == u' ') return ScriptureBookMatch{entry.book, entry.alias};
  }
  return std::nullopt;
}

// Unlike matchInput this accepts no trailing text: "john" finds a book, "john 3" gives nullptr.
const ScriptureBook* ScriptureBookCatalog::lookupBookToken(const QString& token) const {
  const QString normalized = normalizeBookToken(token);
  for (const AliasEntry& entry : aliasEntries_)
    if (entry.alias == normalized) return entry.book;
  return nullptr;
}

}  // namespace tivro
