#pragma once
// Moves one workspace's content out to a ".tivroexport" file and brings such a file into the
// current workspace. The data settings page is the caller:
//
//   auto service = ref.read(tivroDataExportServiceProvider);
//   TivroDataExportResult written = co_await service->exportData(folder + "/Sunday", selection);
//   TivroDataExportPreview preview = co_await service->previewImport(path);  // show, confirm
//   TivroDataImportResult added = co_await service->importData(path);
//
// Failures are TivroDataExportException with a message for the user, or the error of a file or
// database operation. The import only adds: new ids, unique names, media reused by content.
// Thread affinity: the UI thread; archive and file work runs on worker threads.
#include <QStringList>
#include <memory>

#include <qcoro/qcorotask.h>

#include "features/data_transfer/models/imported_slides.h"
#include "features/data_transfer/models/tivro_export_format.h"
#include "features/media_library/services/media_import_service.h"
#include "platform/async/clock.h"
#include "shared/database/tivro_database.h"

namespace tivro {

class TransferArchiveReader;
class TransferArchiveWriter;

struct TivroDataExportResult {
  TivroDataExportCounts counts{};
  // Files the slides name outside the data folder, not packed (the slides still name them).
  QStringList leftOut{};
  bool operator==(const TivroDataExportResult&) const = default;
};

struct TivroDataExportPreview {
  TivroDataExportManifest manifest{};
  bool operator==(const TivroDataExportPreview&) const = default;
};

// What the import added here (media matched to ones already in the library are not counted).
struct TivroDataImportResult {
  TivroDataExportCounts counts{};
  bool operator==(const TivroDataImportResult&) const = default;
};

// What the media step hands to the shows step.
struct ImportedMediaResult {
  ImportedMediaMap byKey{};   // exported "mediaKey"
  ImportedMediaMap byPath{};  // exported "originalFilePath", trimmed
  qint64 added = 0;           // new media rows; the others were already in the library
};

// Keys and paths the exported slides name, each once, in the order first met.
struct ShowMediaReferences {
  QStringList keys{};
  QStringList paths{};
};

class TivroDataExportService : public std::enable_shared_from_this<TivroDataExportService> {
 public:
  struct Dependencies {
    std::shared_ptr<TivroDatabase> database;
    std::shared_ptr<MediaImportService> mediaImport;
    QString workspaceId;
    QString workspaceName;
    std::shared_ptr<const Clock> clock = systemClock();
  };

  explicit TivroDataExportService(Dependencies dependencies);

  const QString& workspaceId() const { return d_.workspaceId; }
  bool hasWorkspace() const { return !d_.workspaceId.trimmed().isEmpty(); }

  QCoro::Task<TivroDataExportResult> exportData(QString destination, TivroDataExportSelection selection);
  QCoro::Task<TivroDataExportPreview> previewImport(QString path);
  QCoro::Task<TivroDataImportResult> importData(QString path);

  // The trimmed path, with ".tivroexport" added unless it ends so (any case).
  static QString withExportExtension(const QString& path);
  static ShowMediaReferences collectShowMediaReferences(const TivroExportedShows& shows);
  static TivroDataExportCounts countsForContent(const TivroDataExportContent& content);

 private:
  struct ExportRun;

  QCoro::Task<TivroExportedShows> exportShows();
  QCoro::Task<std::optional<ExportedSlideDeck>> loadDeck(QString deckId);
  QCoro::Task<std::vector<MediaItemRow>> loadMediaRows(QStringList paths, bool mediaSelected, QStringList keys);
  QCoro::Task<TivroExportedMediaItem> addMediaRowToArchive(std::shared_ptr<TransferArchiveWriter> archive,
                                                           MediaItemRow row);
  QCoro::Task<TivroExportedMediaItem> addDirectMediaFileToArchive(std::shared_ptr<TransferArchiveWriter> archive,
                                                                  QString path);
  QCoro::Task<TivroExportedScripture> exportScripture();
  QCoro::Task<TivroExportedSettings> exportSettings();

  QCoro::Task<std::shared_ptr<TransferArchiveReader>> readArchive(QString path);
  QCoro::Task<TivroDataExportManifest> readManifest(std::shared_ptr<TransferArchiveReader> archive);
  // The content the manifest names; fails for a version this program cannot read.
  QCoro::Task<TivroDataExportContent> readContent(std::shared_ptr<TransferArchiveReader> archive,
                                                  TivroDataExportManifest manifest);
  QCoro::Task<ImportedMediaResult> importMedia(std::shared_ptr<TransferArchiveReader> archive,
                                               QList<TivroExportedMediaItem> media);
  QCoro::Task<std::optional<ImportedMediaRef>> findExistingMediaByHash(QString hash, MediaItemType type);
  // Each answers the rows it added.
  QCoro::Task<TivroDataExportCounts> importShows(ImportedMediaResult media, TivroExportedShows shows);
  QCoro::Task<TivroDataExportCounts> importScripture(TivroExportedScripture scripture);
  QCoro::Task<> importSettings(TivroExportedSettings settings);

  Dependencies d_;
};

}  // namespace tivro
