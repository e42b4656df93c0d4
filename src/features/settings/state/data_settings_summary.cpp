/*
 * Gathers the storage figures in one pass: media rows come from the database, their files are
 * checked on a worker, then the translations are read and the default one picked. The provider
 * watches the media revision, the storage service and the database, so a change in one of them
 * runs the whole load again.
 */
#include "features/settings/state/data_settings_summary.h"

#include "shared/database/media_library_revision.h"
#include "platform/async/worker_task.h"
#include "shared/database/tivro_database.h"

#include <QFileInfo>

namespace tivro {
namespace {

// One media row as the summary needs it.
struct MediaSnapshot {
  QString filePath;
};

// The saved version wins only if it is still installed, compared exactly after trimming. Otherwise
// the first install is taken, so the list's order matters; an empty list gives none.
std::optional<QString> preferredBibleVersion(const std::vector<BibleTranslationInstall>& installs,
                                             const std::optional<QString>& saved) {
  const QString wanted = saved.value_or(QString()).trimmed();
  if (!wanted.isEmpty()) {
    for (const BibleTranslationInstall& install : installs)
      if (install.version == wanted) return wanted;
  }
  if (installs.empty()) return std::nullopt;
  return installs.front().version;
}

}  // namespace

QCoro::Task<DataSettingsSummary> loadDataSettingsSummary(std::shared_ptr<TivroDatabase> database,
                                                         std::shared_ptr<MediaStorageService> storage) {
  const SqlResult rows = co_await database->select(QStringLiteral("SELECT file_path FROM media_items"), SqlParams{});
  std::vector<MediaSnapshot> media;
  media.reserve(rows.rowCount());
  for (int i = 0; i < rows.rowCount(); ++i) {
    const SqlValue value = rows.value(i, 0);
    // A row without a text path is kept with an empty one, so it still counts as an item and later
    // as missing.
    media.push_back({value.isText() ? value.text() : QString()});
  }
  // Captures the rows by copy, so the worker owns its data and media can still be counted
  // afterwards.
  const auto countMissing = [media] {
    int missing = 0;
    for (const MediaSnapshot& row : media) {
      const QFileInfo file(row.filePath);
      // A folder at the path counts as missing too. Three rows holding an empty path, a folder and
      // an existing file give 2.
      if (row.filePath.isEmpty() || !file.exists() || !file.isFile()) ++missing;
    }
    return missing;
  };
  const int missing = co_await onWorker(countMissing);

  DataSettingsSummary summary;
  summary.mediaItemCount = static_cast<int>(media.size());
  summary.missingMediaCount = missing;
  summary.mediaRootPath = co_await storage->mediaRootDirectory();

  std::vector<BibleTranslationInstall> installs = co_await database->getVisibleBibleTranslationInstalls();
  const auto fetched = co_await database->getScriptureSettings(std::nullopt);
  const ScriptureSettings settings = fetched.require();
  std::vector<BibleTranslationInstall> real;
  for (const BibleTranslationInstall& install : installs)
    if (install.version != QLatin1String(kSampleBibleVersion)) real.push_back(install);
  // The sample translation is dropped only when another one exists. Sample plus two others counts
  // 2, and a saved default naming the sample then falls back to the first other; the sample alone
  // counts 1 and is the default.
  if (!real.empty()) installs = std::move(real);
  summary.translationCount = static_cast<int>(installs.size());
  summary.defaultBibleVersion = preferredBibleVersion(installs, settings.defaultVersion);
  co_return summary;
}

const FutureProvider<DataSettingsSummary> dataSettingsSummaryProvider(
    [](Ref ref) -> QCoro::Task<DataSettingsSummary> {
      ref.watch(mediaLibraryRevisionProvider);  // any import or delete of media counts again
      std::shared_ptr<MediaStorageService> storage = ref.watch(mediaStorageServiceProvider);
      std::shared_ptr<TivroDatabase> database = ref.watch(appDatabaseProvider);
      // Checked here because the load uses the database at once. All three watches are done before
      // the first suspension.
      if (!database) throw StateError(QStringLiteral("Database is not available."));
      co_return co_await loadDataSettingsSummary(std::move(database), std::move(storage));
    },
    {.name = "dataSettingsSummary"});

}  // namespace tivro
