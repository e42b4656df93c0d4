/*
 * Supplies a transfer object whose four operations all fail with a text the operator can read. The
 * factory ignores its ref and hands out a fresh object each time.
 */
#include "features/settings/services/data_settings_transfer.h"

#include <stdexcept>

namespace tivro {
namespace {

// Until the workspace transfer services are part of this build, every move says so.
class UnavailableDataTransfer final : public DataSettingsTransfer {
 public:
  // The co_return after the throw is unreachable but needed: it makes the function a coroutine, so
  // the exception travels in the task and surfaces when the caller awaits it, not at the call.
  QCoro::Task<DataTransferCounts> exportData(QString, DataExportParts) override {
    throw std::runtime_error("Workspace export isn't available in this version.");
    co_return {};
  }
  QCoro::Task<DataImportPreview> previewImport(QString) override {
    throw std::runtime_error("Workspace import isn't available in this version.");
    co_return {};
  }
  QCoro::Task<DataTransferCounts> importData(QString) override {
    throw std::runtime_error("Workspace import isn't available in this version.");
    co_return {};
  }
  QCoro::Task<ImportedPackageSummary> importPackage(QString) override {
    throw std::runtime_error("Package import isn't available in this version.");
    co_return {};
  }
};

}  // namespace

std::shared_ptr<DataSettingsTransfer> makeDataSettingsTransfer(Ref&) { return std::make_shared<UnavailableDataTransfer>(); }

}  // namespace tivro
