/*
 * Validates one translation row by row, replaces each book spelling with the catalogue's name, and
 * sorts the surviving rows into canonical order. The first bad row throws, so a caller gets a
 * whole translation or none. The install record is filled last, because its row count is that of
 * the rows kept.
 */
#include "features/scripture/models/bible_translation_normalizer.h"

#include <QHash>

#include <algorithm>
#include <tuple>

namespace tivro {

using namespace Qt::StringLiterals;
namespace {

// The index travels beside the row because the row holds just the book's name, and sorting by name
// would put Exodus before Genesis.
struct OrderedRow {
  int bookIndex;
  NormalizedVerseRow row;
};

}  // namespace

NormalizedBibleTranslation normalizeBibleTranslation(const BibleTranslationSeed& seed,
                                                     const ScriptureBookCatalog& catalog, qint64 nowMs) {
  const QString version = seed.version.trimmed();
  if (version.isEmpty()) throw BibleFormatError(u"Bible translation version is required."_s);
  const QString displayName = seed.displayName.trimmed();

  std::vector<OrderedRow> kept;
  kept.reserve(seed.rows.size());
  // Rows come grouped by book: look each spelling up once.
  QHash<QString, const ScriptureBook*> books;
  for (const BibleSeedVerseRow& row : seed.rows) {
    auto found = books.constFind(row.book);
    if (found == books.constEnd()) found = books.insert(row.book, catalog.lookupBookToken(row.book));
    const ScriptureBook* book = *found;
    if (!book) throw BibleFormatError(u"Unknown Bible book \"%1\" in %2."_s.arg(row.book, version));
    // Book and numbers are checked before the text, so a row with blank text still throws when its
    // chapter is 0.
    if (row.chapter < 1 || row.verse < 1)
      throw BibleFormatError(u"Invalid chapter/verse %1:%2 in %3."_s.arg(row.chapter).arg(row.verse).arg(version));
    QString text = row.verseText.simplified();  // runs of white space become one blank
    if (text.isEmpty()) continue;
    kept.push_back({catalog.indexOf(*book), {book->name, row.chapter, row.verse, std::move(text)}});
  }
  // Rows with the same book, chapter and verse are all kept, and the stable sort leaves them in
  // input order.
  std::stable_sort(kept.begin(), kept.end(), [](const OrderedRow& a, const OrderedRow& b) {
    return std::tie(a.bookIndex, a.row.chapter, a.row.verse) < std::tie(b.bookIndex, b.row.chapter, b.row.verse);
  });

  NormalizedBibleTranslation out;
  out.install = {version, displayName.isEmpty() ? version : displayName, seed.source.trimmed(), seed.bundled,
                 seed.publicDomain, qint64(kept.size()), nowMs};
  out.rows.reserve(kept.size());
  for (OrderedRow& r : kept) out.rows.push_back(std::move(r.row));
  return out;
}

}  // namespace tivro
