#pragma once
// The two dialogs of the Data page: what an export includes, and what an export file holds
// before it is imported.
#include "features/settings/services/data_settings_transfer.h"
#include "ui/za4/za4_widget.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

class Za4AlertDialog;
class Za4Button;
class Za4Switch;

// The export options: four switches in a well; "Choose destination" is enabled while any is on.
class Za4ExportOptions : public Za4Widget {
  Q_OBJECT
 public:
  Za4ExportOptions(Za4Button* choose, QWidget* parent = nullptr);
  DataExportParts parts() const { return parts_; }
  Za4Switch* partSwitch(const QString& title) const;

 private:
  void sync();
  DataExportParts parts_;
  Za4Button* choose_;
};

// The cards as the dialogs show them.
Za4AlertDialog* buildZa4ExportOptionsCard();
Za4AlertDialog* buildZa4ImportPreviewCard(const DataImportPreview& preview);

// The parts to export, or none when closed without a choice.
QCoro::Task<std::optional<DataExportParts>> showZa4ExportOptionsDialog(QWidget* context);
// True only when the operator chose "Import".
QCoro::Task<bool> showZa4ImportPreviewDialog(QWidget* context, DataImportPreview preview);

}  // namespace tivro
