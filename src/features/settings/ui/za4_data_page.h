#pragma once
// The Data setup page: the managed media and what is missing, the installed translations, and
// the moves to another computer (a workspace export file out and in, a presentation package in).
#include "features/settings/services/data_settings_transfer.h"
#include "features/settings/state/data_settings_summary.h"
#include "ui/za4/za4_widget.h"

#include <QHash>
#include <QPointer>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

class SetupSlot;
class Za4Button;

// "Tivro_Workspace_2024-03-07_09-05-03-123.tivroexport" for that local time; the microsecond
// digits follow the milliseconds only when they are not zero.
QString dataExportFileName(qint64 epochUs);
QString dataExportedMessage(const DataTransferCounts& counts);
QString dataImportedMessage(const DataTransferCounts& counts);
QString dataPackageImportedMessage(const ImportedPackageSummary& result);

class Za4DataPage;

// The page's three flows. Each sets its own busy flag for its length; a flow whose page went
// away while it waited stops quietly.
class DataSettingsActions {
 public:
  DataSettingsActions(Za4DataPage* page, ProviderContainer& container);
  QCoro::Task<> exportData();
  QCoro::Task<> importDataExport();
  QCoro::Task<> importPackage();

 private:
  Za4DataPage* page_;
  ProviderContainer& container_;
};

class Za4DataPage : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4DataPage(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4DataPage() override;

  bool isExporting() const { return exporting_; }
  bool isImportingExport() const { return importingExport_; }
  bool isImportingPackage() const { return importingPackage_; }
  // "export", "import-export", "import-package", or a button's label.
  Za4Button* button(const QString& name) const;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void ambientChanged() override;

 private:
  friend class DataSettingsActions;
  void setFlag(bool Za4DataPage::*flag, bool on);
  void rebuildSummary();
  void rebuildMoves();
  void run(QCoro::Task<> (DataSettingsActions::*flow)());

  ProviderContainer& container_;
  DataSettingsActions actions_;
  QWidget* page_;
  SetupSlot* mediaCard_;
  SetupSlot* scriptureCard_;
  SetupSlot* movesCard_;
  std::optional<DataSettingsSummary> lastSummary_;
  QHash<QString, QPointer<Za4Button>> buttons_;
  bool exporting_ = false;
  bool importingExport_ = false;
  bool importingPackage_ = false;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
