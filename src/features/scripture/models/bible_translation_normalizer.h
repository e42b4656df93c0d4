#pragma once
// Checks one translation of a seed bundle and brings it into the form the verse table keeps:
// the catalogue's book names, single blanks, canonical order. Runs on any thread.
#include "features/scripture/models/bible_seed_bundle.h"
#include "features/scripture/models/scripture_book_catalog.h"
#include "shared/database/bible_translation_install.h"

#include <vector>

namespace tivro {

struct NormalizedVerseRow {
  QString book;  // the catalogue's display name
  int chapter = 0;
  int verse = 0;
  QString text;

  bool operator==(const NormalizedVerseRow&) const = default;
};

struct NormalizedBibleTranslation {
  BibleTranslationInstall install;  // row count = rows kept
  std::vector<NormalizedVerseRow> rows;
};

// Throws BibleFormatError for a blank version, an unknown book or a chapter or verse below 1.
// Rows whose text is blank are dropped.
NormalizedBibleTranslation normalizeBibleTranslation(const BibleTranslationSeed& seed,
                                                     const ScriptureBookCatalog& catalog, qint64 nowMs);

}  // namespace tivro
