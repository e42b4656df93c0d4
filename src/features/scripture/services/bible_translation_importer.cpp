#include "features/scripture/services/bible_translation_importer.h"

#include "platform/async/worker_task.h"
#include "platform/log/log.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace tivro {

using namespace Qt::StringLiterals;
namespace {

constexpr int kBatchSize = 500;

BibleVersesCompanion companionOf(const QString& version, const NormalizedVerseRow& row) {
  return BibleVersesCompanion::insert(version, row.book, row.chapter, row.verse, row.text);
}

QCoro::Task<qint64> writeTranslation(SqlExecutor tx, TivroDatabase* db, const NormalizedBibleTranslation* t) {
  const qint64 before = co_await db->countBibleVersesForVersion(tx, t->install.version);
  for (std::size_t start = 0; start < t->rows.size(); start += kBatchSize) {
    const std::size_t end = std::min(t->rows.size(), start + kBatchSize);
    const std::function<void(SqlBatch&)> build = [db, t, start, end](SqlBatch& batch) {
      for (std::size_t i = start; i < end; ++i)
        batch.insert(db->bibleVerses(), companionOf(t->install.version, t->rows[i]), InsertMode::insertOrIgnore);
    };
    co_await tx.batch(build);
  }
  const qint64 after = co_await db->countBibleVersesForVersion(tx, t->install.version);
  BibleTranslationInstall install = t->install;
  install.rowCount = after;
  co_await db->upsertBibleTranslationInstall(tx, std::move(install));
  co_return after - before;
}

// The verse index is rebuilt inside the same transaction, so a failure never leaves verses
// that searches cannot find.
QCoro::Task<qint64> writeAll(SqlExecutor tx, TivroDatabase* db, const std::vector<NormalizedBibleTranslation>* all) {
  qint64 inserted = 0;
  co_await db->beginBibleVerseBulkWrite(tx);
  for (const NormalizedBibleTranslation& t : *all) inserted += co_await writeTranslation(tx, db, &t);
  co_await db->endBibleVerseBulkWrite(tx, inserted > 0);
  co_return inserted;
}

std::vector<NormalizedBibleTranslation> normalizeAll(const BibleSeedBundle& bundle, const ScriptureBookCatalog& catalog,
                                                     qint64 nowMs) {
  std::vector<NormalizedBibleTranslation> out;
  out.reserve(bundle.translations.size());
  for (const BibleTranslationSeed& seed : bundle.translations)
    out.push_back(normalizeBibleTranslation(seed, catalog, nowMs));
  return out;
}

QString sampleKey() { return QString::fromLatin1(kSampleBibleVersion).toUpper(); }

}  // namespace

QString bundledBibleAssetPath() {
  const QString relative = QString::fromLatin1(kBundledBibleAsset);
  const QString app = QCoreApplication::applicationDirPath();
  QStringList candidates{app + u"/data/"_s + relative, app + u"/../share/tivro/"_s + relative};
#ifdef TIVRO_BUILD_DATA_DIR
  candidates << QStringLiteral(TIVRO_BUILD_DATA_DIR "/") + relative;
#endif
  for (const QString& path : candidates)
    if (QFileInfo(path).isFile()) return path;
  return candidates.front();
}

BibleTranslationImporter::BibleTranslationImporter(std::shared_ptr<TivroDatabase> database,
                                                   const ScriptureBookCatalog& catalog, std::shared_ptr<Clock> clock)
    : database_(std::move(database)), catalog_(&catalog), clock_(std::move(clock)) {}

QCoro::Task<BibleSeedBundle> BibleTranslationImporter::loadAssetBundle(QString assetPath) {
  const auto read = [assetPath] {
    QFile file(assetPath);
    if (!file.open(QIODevice::ReadOnly))
      throw BibleFormatError(u"Cannot read the Bible file %1: %2"_s.arg(assetPath, file.errorString()));
    return BibleSeedBundle::fromText(file.readAll());
  };
  co_return co_await onWorker(read);
}

QCoro::Task<BibleImportSummary> BibleTranslationImporter::importBundle(BibleSeedBundle bundle) {
  const ScriptureBookCatalog* catalog = catalog_;
  const qint64 now = clock_->nowMs();
  QStringList versions;
  auto shared = std::make_shared<const BibleSeedBundle>(std::move(bundle));
  const auto normalize = [shared, catalog, now] { return normalizeAll(*shared, *catalog, now); };
  std::vector<NormalizedBibleTranslation> normalized = co_await onWorker(normalize);
  for (const NormalizedBibleTranslation& t : normalized) versions << t.install.version;
  co_return co_await write(std::move(normalized), std::move(versions));
}

QCoro::Task<BibleImportSummary> BibleTranslationImporter::write(std::vector<NormalizedBibleTranslation> translations,
                                                                QStringList versions) {
  TivroDatabase* db = database_.get();
  const auto* all = &translations;
  const std::function<QCoro::Task<qint64>(SqlExecutor&)> body = [db, all](SqlExecutor& tx) {
    return writeAll(tx, db, all);
  };
  co_await database_->transaction(body);
  co_return BibleImportSummary{std::move(versions)};
}

QCoro::Task<> BibleTranslationImporter::ensureBundledPublicDomainTranslationsInstalled(QString assetPath) {
  try {
    BibleSeedBundle bundle = co_await loadAssetBundle(assetPath);
    QHash<QString, qint64> installed;
    const std::vector<BibleTranslationInstall> installs = co_await database_->getBibleTranslationInstalls();
    for (const BibleTranslationInstall& install : installs) {
      const QString key = install.version.trimmed().toUpper();
      if (key == sampleKey()) continue;
      installed.insert(key, co_await database_->countBibleVersesForVersion(install.version));
    }
    const bool short_ = std::any_of(bundle.translations.begin(), bundle.translations.end(), [&](const auto& t) {
      return installed.value(t.version.trimmed().toUpper(), 0) < qint64(t.rows.size());
    });
    if (!short_) co_return;
    const BibleImportSummary summary = co_await importBundle(std::move(bundle));
    logEvent(u"bible.bundledInstalled", {{"versions", summary.versions.join(u", "_s).toStdString()}});
  } catch (...) {
    logError(u"bible.bundledInstallFailed", std::current_exception());
  }
}

}  // namespace tivro
