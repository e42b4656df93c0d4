#pragma once
// Writes a decoded library snapshot into one workspace: every content row and scoped setting of
// the workspace is replaced in one transaction, media rows point at the file that is or will be
// on this device, old media paths inside slides, playlist entries and settings follow, this
// device's own settings stay, and a snapshot whose ids belong to another library is refused
// before anything is written. Translations the snapshot lists are installed afterwards.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include <qcoro/qcorotask.h>

#include "features/backup/data/library_snapshot.h"
#include "features/backup/data/library_snapshot_exporter.h"
#include "features/backup/data/media_path_planner.h"
#include "features/scripture/models/bible_seed_bundle.h"

namespace tivro {

class TivroDatabase;

struct RestoreResult {
  QStringList notInBackup;  // media keys whose files the cloud copy does not hold
  bool operator==(const RestoreResult&) const = default;
};

// Ids of the snapshot that another library of this device already uses.
class RestoreConflict : public std::runtime_error {
 public:
  explicit RestoreConflict(QStringList ids);
  const QStringList& ids() const { return ids_; }

 private:
  QStringList ids_;
};

// The rows and settings a restore writes, built on a worker.
struct PreparedRestore {
  QStringList notInBackup;
  std::vector<std::pair<QString, LibrarySnapshot::Rows>> rows;  // per table, in filling order
  std::vector<std::pair<QString, QString>> settings;            // relative key to value text
};

using MediaColumns = QHash<QString, QStringList>;  // table to its column names
using RestoreCheck = std::function<void()>;
using RestoreBeforeWrite = std::function<QCoro::Task<>()>;
using TranslationFetch = std::function<QCoro::Task<BibleSeedBundle>(SnapshotTranslation translation)>;

// The content tables in the order a restore fills them.
const QStringList& restoredTables();

// Throws SnapshotFormatError for rows that cannot be written here.
PreparedRestore prepareRestore(const LibrarySnapshot& snapshot, const MediaPathPlanner& planner, const QString& workspaceId,
                               const MediaColumns& columns, const QSet<QString>& blobIds,
                               const QHash<QString, LocalMediaFile>& local);

// A value with every old path that appears in it (alone, or as a string inside JSON text)
// replaced by its new path; unchanged byte for byte when nothing matched.
nlohmann::ordered_json rewritePaths(const nlohmann::ordered_json& value, const QHash<QString, QString>& paths);

struct RestoreTextArgs {
  std::shared_ptr<TivroDatabase> db;
  std::shared_ptr<const LibrarySnapshot> snapshot;
  RestoreCheck check;  // first step inside the transaction; throws to abort
  QSet<QString> blobIds;
  RestoreBeforeWrite beforeWrite;  // after preparation, before the transaction
  QHash<QString, LocalMediaFile> local;
  MediaPathPlanner planner{QString()};
  QString targetWorkspaceId;
  TranslationFetch fetchTranslation;
};

// Fails with ArgumentError for an empty workspace id, SnapshotFormatError, RestoreConflict, or
// whatever the check, the before-write step or the database throws; the workspace is then as it
// was. A translation that cannot be fetched or installed does not fail the restore.
QCoro::Task<RestoreResult> restoreText(RestoreTextArgs args);

// The workspace's media files that are on this device, by media key.
QCoro::Task<QHash<QString, LocalMediaFile>> localMediaFiles(std::shared_ptr<TivroDatabase> db, QString workspaceId,
                                                            ThumbnailHashFn thumbnailSha256);

// Imports a bundle that holds the one translation `version`; throws SnapshotFormatError when it
// holds another.
QCoro::Task<> installTranslationBundle(std::shared_ptr<TivroDatabase> db, QString version, BibleSeedBundle bundle);

}  // namespace tivro
