#pragma once
// The moves between computers the Data page starts: a workspace export file written and read
// back, and a presentation package folder brought in. The page speaks only to this interface;
// the transfer services of the content library stand behind it, and tests script it.
#include "platform/state/state.h"

#include <QStringList>

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace tivro {

// Which parts an export carries.
struct DataExportParts {
  bool shows = true;
  bool media = true;
  bool scripture = false;
  bool settings = true;

  bool any() const { return shows || media || scripture || settings; }
  bool operator==(const DataExportParts&) const = default;
};

struct DataTransferCounts {
  int presentations = 0;
  int mediaItems = 0;
  int bibleVersions = 0;
  QStringList leftOut{};  // an export's files from outside the data folder, not packed
  bool operator==(const DataTransferCounts&) const = default;
};

// What an export file's manifest says before anything is imported.
struct DataImportPreview {
  QString sourceWorkspaceId;
  QString sourceWorkspaceName;
  DataTransferCounts counts;
};

struct ImportedPackageSummary {
  QString presentationTitle;
  int mediaFilesImported = 0;
};

// Every call throws on failure; the exception's text is what the operator reads.
class DataSettingsTransfer {
 public:
  virtual ~DataSettingsTransfer() = default;
  virtual QCoro::Task<DataTransferCounts> exportData(QString destination, DataExportParts parts) = 0;
  virtual QCoro::Task<DataImportPreview> previewImport(QString path) = 0;
  virtual QCoro::Task<DataTransferCounts> importData(QString path) = 0;
  virtual QCoro::Task<ImportedPackageSummary> importPackage(QString folder) = 0;
};

// The transfer of the container's current workspace.
std::shared_ptr<DataSettingsTransfer> makeDataSettingsTransfer(Ref& ref);

inline const auto dataSettingsTransferProvider = Provider<std::shared_ptr<DataSettingsTransfer>>(
    [](Ref& ref) { return makeDataSettingsTransfer(ref); }, {.name = "dataSettingsTransfer"});

}  // namespace tivro
