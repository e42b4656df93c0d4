#pragma once
// Brings translations of a seed bundle into the verse table: every row checked and mapped to
// the catalogue's book names, written in canonical order inside one transaction, one install
// record per translation, and the full-text index rebuilt when rows were added.
#include "features/scripture/models/scripture_book_catalog.h"
#include "features/scripture/models/bible_translation_normalizer.h"
#include "platform/async/clock.h"
#include "shared/database/tivro_database.h"

#include <QStringList>

#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

namespace tivro {

inline constexpr const char* kBundledBibleAsset = "assets/bible/tivro_public_domain_bundle.json";
// The device-wide settings row that remembers what the bundled file held when it was last read.
inline constexpr const char* kBundledBibleNoteKey = "bible.bundled_file";

struct BibleImportSummary {
  QStringList versions;  // in bundle order
  bool operator==(const BibleImportSummary&) const = default;
};

// Where the program's own bundle is: the install folder's assets, else the build's.
QString bundledBibleAssetPath();

// Thread affinity: the UI thread; reading and checking bundles runs on a worker.
class BibleTranslationImporter {
 public:
  explicit BibleTranslationImporter(std::shared_ptr<TivroDatabase> database,
                                    const ScriptureBookCatalog& catalog = ScriptureBookCatalog::instance(),
                                    std::shared_ptr<Clock> clock = systemClock());

  // Fails before writing anything when a translation is invalid; a database failure rolls the
  // whole import back.
  QCoro::Task<BibleImportSummary> importBundle(BibleSeedBundle bundle);

  // Installs the bundled translations whose installed verse counts fall short of the bundle's.
  // The file is parsed only when it changed since it was last read or a translation falls
  // short. Never fails: a missing or unreadable asset or a failed import is logged and passed over.
  QCoro::Task<> ensureBundledPublicDomainTranslationsInstalled(QString assetPath = bundledBibleAssetPath());

  // Reads and decodes the bundle file on a worker.
  static QCoro::Task<BibleSeedBundle> loadAssetBundle(QString assetPath = bundledBibleAssetPath());

 private:
  QCoro::Task<BibleImportSummary> write(std::vector<NormalizedBibleTranslation> translations, QStringList versions);

  std::shared_ptr<TivroDatabase> database_;
  const ScriptureBookCatalog* catalog_;
  std::shared_ptr<Clock> clock_;
};

}  // namespace tivro
