#include "features/settings/services/data_settings_transfer.h"

#include "features/data_transfer/state/data_transfer_providers.h"

namespace tivro {
namespace {

DataTransferCounts pageCounts(const TivroDataExportCounts& counts) {
  return {.presentations = int(counts.presentations), .mediaItems = int(counts.mediaItems), .bibleVersions = int(counts.bibleVersions)};
}

// The Data page's moves, carried out by the workspace's export and package import services. They
// are read at each move, inside the page's error handling: without a database the service
// providers throw, and that is the move's failure, and a changed workspace is always the current one.
class WorkspaceDataTransfer final : public DataSettingsTransfer {
 public:
  explicit WorkspaceDataTransfer(Ref ref) : ref_(std::move(ref)) {}

  QCoro::Task<DataTransferCounts> exportData(QString destination, DataExportParts parts) override {
    const auto service = ref_.read(tivroDataExportServiceProvider);
    const TivroDataExportSelection selection{.shows = parts.shows, .media = parts.media, .scripture = parts.scripture,
                                             .settings = parts.settings};
    const TivroDataExportResult written = co_await service->exportData(std::move(destination), selection);
    DataTransferCounts counts = pageCounts(written.counts);
    counts.leftOut = written.leftOut;
    co_return counts;
  }
  QCoro::Task<DataImportPreview> previewImport(QString path) override {
    const auto service = ref_.read(tivroDataExportServiceProvider);
    const TivroDataExportPreview preview = co_await service->previewImport(std::move(path));
    co_return DataImportPreview{.sourceWorkspaceId = preview.manifest.sourceWorkspaceId,
                                .sourceWorkspaceName = preview.manifest.sourceWorkspaceName,
                                .counts = pageCounts(preview.manifest.counts)};
  }
  QCoro::Task<DataTransferCounts> importData(QString path) override {
    const auto service = ref_.read(tivroDataExportServiceProvider);
    const TivroDataImportResult added = co_await service->importData(std::move(path));
    co_return pageCounts(added.counts);
  }
  QCoro::Task<ImportedPackageSummary> importPackage(QString folder) override {
    const auto service = ref_.read(presentationPackageImportServiceProvider);
    const ImportedPresentationPackageResult result = co_await service->importPackage(std::move(folder));
    co_return ImportedPackageSummary{.presentationTitle = result.presentation.title, .mediaFilesImported = int(result.mediaCount)};
  }

 private:
  Ref ref_;
};

}  // namespace

std::shared_ptr<DataSettingsTransfer> makeDataSettingsTransfer(Ref& ref) { return std::make_shared<WorkspaceDataTransfer>(ref); }

}  // namespace tivro
