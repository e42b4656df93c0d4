// The records of the installed Bible translations and their verse counts.
#include "shared/database/tivro_database.h"

#include "platform/state/stored_read.h"
#include "shared/database/transaction_settings.h"

#include <algorithm>

namespace tivro {

using namespace Qt::StringLiterals;

// Runs the write on the database itself, for a caller with no transaction of its own.
QCoro::Task<> TivroDatabase::upsertBibleTranslationInstall(BibleTranslationInstall install) {
  return upsertBibleTranslationInstall(*this, std::move(install));
}

// The row's time is the import's, not the write's. A row there that couldn't be read is kept
// aside first, as every replaced settings row is.
QCoro::Task<> TivroDatabase::upsertBibleTranslationInstall(const SqlExecutor& onRef, BibleTranslationInstall install) {
  // The executor is copied before the first co_await, since the caller's reference may be gone
  // when this coroutine resumes.
  const SqlExecutor on = onRef;
  TransactionSettings settings(this, on);
  // This has to come before the upsert, which replaces whatever value the key holds.
  co_await keepUnreadableAside(settings, install.settingsKey(), isStoredJsonObject);
  const AppSettingsCompanion row = AppSettingsCompanion::insert(
      install.settingsKey(), QString::fromStdString(install.toJson().dump()), install.importedAt);
  co_await on.upsert(appSettings(), row);
}

std::optional<BibleTranslationInstall> readBibleTranslationInstall(const QString& key, const QString& text) {
  const StoredRead<StoredJson> read = parseStoredJson(key, text);
  // Text that fails to parse and JSON that fromJson turns down both end as no install; the logged
  // reason tells them apart.
  std::optional<BibleTranslationInstall> install;
  if (read.hasValue()) install = BibleTranslationInstall::fromJson(read.value());
  if (!install)
    logUnreadableOnce(u"bible.installUnreadable", key, read.isUnreadable() ? read.reason() : u"not a translation record"_s);
  return install;
}

QCoro::Task<std::vector<BibleTranslationInstall>> TivroDatabase::getBibleTranslationInstalls() {
  // Each version has its own settings row, so the key prefix finds them: "bible.translation.kjv"
  // matches "bible.translation.%".
  const SqlQuery query{.where = {u"\"key\" LIKE ?"_s, {QString::fromLatin1(kBibleInstallKeyPrefix) + '%'}}};
  const std::vector<AppSettingRow> rows = co_await selectRows(appSettings(), query);
  std::vector<BibleTranslationInstall> installs;
  for (const AppSettingRow& row : rows) {
    // A damaged record is left out, never hiding the other translations.
    if (std::optional<BibleTranslationInstall> install = readBibleTranslationInstall(row.key, row.value))
      installs.push_back(std::move(*install));
  }
  // Lower-casing both names puts "american" before "Basic"; a plain comparison would put capitals
  // first.
  std::sort(installs.begin(), installs.end(), [](const BibleTranslationInstall& a, const BibleTranslationInstall& b) {
    return a.displayName.toLower() < b.displayName.toLower();
  });
  co_return installs;
}

// Hides the sample once there is another translation to offer. KJV and the sample give KJV alone,
// while the sample by itself is still returned, so the list is empty only when no record could be
// read.
QCoro::Task<std::vector<BibleTranslationInstall>> TivroDatabase::getVisibleBibleTranslationInstalls() {
  std::vector<BibleTranslationInstall> all = co_await getBibleTranslationInstalls();
  std::vector<BibleTranslationInstall> visible;
  for (const BibleTranslationInstall& install : all)
    if (install.version != QLatin1String(kSampleBibleVersion)) visible.push_back(install);
  co_return visible.empty() ? all : visible;
}

// The order is that of the display names, so the versions themselves may look unsorted.
QCoro::Task<QStringList> TivroDatabase::getVisibleBibleVersions() {
  const std::vector<BibleTranslationInstall> visible = co_await getVisibleBibleTranslationInstalls();
  QStringList versions;
  for (const BibleTranslationInstall& install : visible) versions << install.version;
  co_return versions;
}

QCoro::Task<qint64> TivroDatabase::countBibleVersesForVersion(QString version) {
  return countBibleVersesForVersion(*this, std::move(version));
}

// Counts by the exact version text. On a transaction's executor it also sees verses written
// earlier in that transaction, which ensureSampleBibleDataInitialized relies on after its batch.
QCoro::Task<qint64> TivroDatabase::countBibleVersesForVersion(const SqlExecutor& onRef, QString version) {
  const SqlExecutor on = onRef;
  const SqlParams params{version};
  const SqlResult r = co_await on.select(u"SELECT COUNT(*) FROM bible_verses WHERE version = ?"_s, params);
  co_return r.value(0, 0).integer();
}

}  // namespace tivro
