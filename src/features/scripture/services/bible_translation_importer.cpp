/*
 * Loads Bible translations from a JSON bundle, normalizes them on a worker and writes them to the
 * database in one transaction. The startup path first compares a stored note about the bundle file
 * with the verse counts in the database, and parses the file only if that check does not settle
 * the matter. After a parse it renews the note, compares again and imports only if a translation
 * is still short. Explicit imports skip these checks and go straight to normalizing and writing.
 */
#include "features/scripture/services/bible_translation_importer.h"

#include "platform/async/worker_task.h"
#include "platform/log/log.h"
#include "platform/state/stored_read.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace tivro {

using namespace Qt::StringLiterals;
namespace {

// Rows go to the database in slices of this size: 1,200 rows make batches of 500, 500 and 200.
constexpr int kBatchSize = 500;

BibleVersesCompanion companionOf(const QString& version, const NormalizedVerseRow& row) {
  return BibleVersesCompanion::insert(version, row.book, row.chapter, row.verse, row.text);
}

// Returns how many rows were really added. Inserts that hit an existing row are ignored, so the
// number comes from counting before and after: 100 verses before and 130 after give 30, however
// many rows were offered. The pointers must stay valid until the task ends.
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
  // Records the verses now in the table, including those present before this import, not just the
  // ones added.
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
  // Runs once after the last translation. The flag tells whether the table gained any rows, so an
  // import that added nothing does not ask for an index rebuild.
  co_await db->endBibleVerseBulkWrite(tx, inserted > 0);
  co_return inserted;
}

// Runs on a worker, so it takes the time as a plain value and touches neither the clock nor the
// database. The output keeps the bundle's order.
std::vector<NormalizedBibleTranslation> normalizeAll(const BibleSeedBundle& bundle, const ScriptureBookCatalog& catalog,
                                                     qint64 nowMs) {
  std::vector<NormalizedBibleTranslation> out;
  out.reserve(bundle.translations.size());
  for (const BibleTranslationSeed& seed : bundle.translations)
    out.push_back(normalizeBibleTranslation(seed, catalog, nowMs));
  return out;
}

QString sampleKey() { return QString::fromLatin1(kSampleBibleVersion).toUpper(); }

// The translations a bundle lists, with their rows as listed (before blank verses are dropped).
using ListedRows = std::vector<std::pair<QString, qint64>>;

// What the program's own Bible file held when it was last read: the file's size and time and
// each translation's listed rows. While the file is unchanged, a start compares the installed
// verses with this and parses the 6 MB only when a translation falls short.
struct BundleNote {
  // A file size is never negative, so a default note describes no file.
  qint64 sizeBytes = -1;
  qint64 modifiedMs = -1;
  ListedRows rows;

  static BundleNote of(const QFileInfo& file, ListedRows rows) {
    return {file.size(), file.lastModified().toMSecsSinceEpoch(), std::move(rows)};
  }
  bool describes(const QFileInfo& file) const {
    return file.size() == sizeBytes && file.lastModified().toMSecsSinceEpoch() == modifiedMs;
  }

  QString toText() const {
    nlohmann::ordered_json counts = nlohmann::ordered_json::object();
    // Counts are keyed by version, so if a version were listed twice, the later count would
    // replace the earlier one.
    for (const auto& [version, count] : rows) counts[version.toStdString()] = count;
    const nlohmann::ordered_json json{{"sizeBytes", sizeBytes}, {"modifiedMs", modifiedMs}, {"rows", counts}};
    return QString::fromStdString(json.dump());
  }
  // A note that cannot be read only costs a parse of the file (and is then written afresh).
  static std::optional<BundleNote> fromText(const QString& key, const QString& text) {
    const StoredRead<StoredJson> read = parseStoredJson(key, text);
    logIfUnreadable(u"bible.bundleNoteUnreadable", read);
    if (!read.hasValue()) return std::nullopt;
    const StoredJson& json = read.value();
    if (!json.is_object()) return std::nullopt;
    const auto size = json.find("sizeBytes");
    const auto modified = json.find("modifiedMs");
    const auto counts = json.find("rows");
    // Types are checked before get(), so a note of the wrong shape is treated as absent instead of
    // throwing.
    if (size == json.end() || !size->is_number_integer() || modified == json.end() ||
        !modified->is_number_integer() || counts == json.end() || !counts->is_object())
      return std::nullopt;
    BundleNote note{size->get<qint64>(), modified->get<qint64>(), {}};
    for (const auto& [version, count] : counts->items()) {
      // One bad count discards the whole note. Skipping just that entry would hide its translation
      // from the shortfall check.
      if (!count.is_number_integer()) return std::nullopt;
      note.rows.emplace_back(QString::fromStdString(version), count.get<qint64>());
    }
    return note;
  }
};

ListedRows listedRows(const BibleSeedBundle& bundle) {
  ListedRows rows;
  for (const BibleTranslationSeed& t : bundle.translations) rows.emplace_back(t.version, qint64(t.rows.size()));
  return rows;
}

// The verses present of every installed translation but the sample, under its trimmed,
// upper-cased version.
QCoro::Task<QHash<QString, qint64>> installedVerseCounts(TivroDatabase* db) {
  QHash<QString, qint64> installed;
  const std::vector<BibleTranslationInstall> installs = co_await db->getBibleTranslationInstalls();
  for (const BibleTranslationInstall& install : installs) {
    const QString key = install.version.trimmed().toUpper();
    if (key == sampleKey()) continue;
    // Counts the verses actually in the table rather than relying on the row count in the install
    // record, so verses lost since then show up as a shortfall.
    installed.insert(key, co_await db->countBibleVersesForVersion(install.version));
  }
  co_return installed;
}

// A translation that is not installed counts as 0. With 120 rows listed, 100 installed is short,
// while 120 or 130 is not; an empty list is never short.
bool someTranslationShort(const ListedRows& listed, const QHash<QString, qint64>& installed) {
  return std::any_of(listed.begin(), listed.end(), [&](const auto& t) {
    return installed.value(t.first.trimmed().toUpper(), 0) < t.second;
  });
}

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
  // With no file found, the install folder's path is returned, so a later read error names that
  // place.
  return candidates.front();
}

BibleTranslationImporter::BibleTranslationImporter(std::shared_ptr<TivroDatabase> database,
                                                   const ScriptureBookCatalog& catalog, std::shared_ptr<Clock> clock)
    : database_(std::move(database)), catalog_(&catalog), clock_(std::move(clock)) {}

QCoro::Task<BibleSeedBundle> BibleTranslationImporter::loadAssetBundle(QString assetPath) {
  // Captures the path by value because it runs on another thread. Format errors are rethrown with
  // the path added; other exceptions pass through unchanged.
  const auto read = [assetPath] {
    QFile file(assetPath);
    if (!file.open(QIODevice::ReadOnly))
      throw BibleFormatError(u"Cannot read the Bible file %1: %2"_s.arg(assetPath, file.errorString()));
    try {
      return BibleSeedBundle::fromText(file.readAll());
    } catch (const BibleFormatError& e) {
      throw BibleFormatError(u"The Bible file %1 couldn’t be read: %2"_s.arg(assetPath, e.message()));
    }
  };
  co_return co_await onWorker(read);
}

QCoro::Task<BibleImportSummary> BibleTranslationImporter::importBundle(BibleSeedBundle bundle) {
  const ScriptureBookCatalog* catalog = catalog_;
  // Read once before the worker starts, so all translations of one import carry the same time.
  const qint64 now = clock_->nowMs();
  QStringList versions;
  // Shared ownership keeps the bundle alive while the worker reads it and lets the lambda be
  // copied without copying the verses.
  auto shared = std::make_shared<const BibleSeedBundle>(std::move(bundle));
  const auto normalize = [shared, catalog, now] { return normalizeAll(*shared, *catalog, now); };
  std::vector<NormalizedBibleTranslation> normalized = co_await onWorker(normalize);
  // Collected here because the next statement moves the translations away.
  for (const NormalizedBibleTranslation& t : normalized) versions << t.install.version;
  co_return co_await write(std::move(normalized), std::move(versions));
}

// Takes the translations by value so that they live in this coroutine's frame; the transaction
// body reaches them through a raw pointer until it finishes. The summary names all versions passed
// in, even those that added no rows.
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
    const QFileInfo file(assetPath);
    const QString noteKey = QString::fromLatin1(kBundledBibleNoteKey);
    if (file.isFile()) {
      const std::optional<QString> stored = co_await database_->getRawAppSetting(noteKey);
      const std::optional<BundleNote> note = stored ? BundleNote::fromText(noteKey, *stored) : std::nullopt;
      // The verse counts are queried only when the note matches the file. If the file is missing,
      // this whole shortcut is skipped and the load below raises the error that gets logged.
      if (note && note->describes(file) && !someTranslationShort(note->rows, co_await installedVerseCounts(database_.get())))
        co_return;
    }
    BibleSeedBundle bundle = co_await loadAssetBundle(assetPath);
    // Must be taken before the bundle is moved into the import.
    const ListedRows listed = listedRows(bundle);
    // A derived row, but one that couldn't be read is still kept aside when replaced.
    const std::optional<QString> noteText = BundleNote::of(file, listed).toText();
    // The note is stored before the import and says what the file lists, not what is installed. If
    // the import then fails, the next start still finds the shortfall and parses the file again.
    co_await replaceSetting(*database_, noteKey, noteText, isStoredJsonObject);
    // A changed file alone is no reason to import: if the installed counts already cover its rows,
    // only the note is renewed.
    if (!someTranslationShort(listed, co_await installedVerseCounts(database_.get()))) co_return;
    const BibleImportSummary summary = co_await importBundle(std::move(bundle));
    logEvent(u"bible.bundledInstalled", {{"versions", summary.versions.join(u", "_s).toStdString()}});
  } catch (...) {
    logError(u"bible.bundledInstallFailed", std::current_exception());
  }
}

}  // namespace tivro
