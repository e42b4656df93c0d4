// libFuzzer entry: bytes as a seed bundle (what a restore downloads), decoded and every
// translation normalised; bad input may only fail with BibleFormatError.
#include "features/scripture/models/bible_translation_normalizer.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tivro;
  try {
    const BibleSeedBundle bundle =
        BibleSeedBundle::fromText(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const BibleTranslationSeed& seed : bundle.translations) {
      try {
        const NormalizedBibleTranslation t = normalizeBibleTranslation(seed, ScriptureBookCatalog::instance(), 0);
        for (const NormalizedVerseRow& row : t.rows)
          if (row.chapter < 1 || row.verse < 1 || row.text.isEmpty()) std::abort();
      } catch (const BibleFormatError&) {
      }
    }
  } catch (const BibleFormatError&) {
  }
  return 0;
}
