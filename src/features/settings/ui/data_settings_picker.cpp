/*
 * Backs the picker interface with the shared open dialogs, one for a folder and one for an export
 * file, and offers it through a provider so another picker can be substituted.
 */
#include "features/settings/ui/data_settings_picker.h"

#include "ui/foundation/open_file_dialog.h"

#include <QDir>

namespace tivro {
namespace {

class SystemDataSettingsPicker final : public DataSettingsPicker {
 public:
  QCoro::Task<std::optional<QString>> pickFolder(QWidget* parent, QString acceptLabel) override {
    // Opens at the process's working directory; the caller's label names the accept button.
    return openFolder(parent, QStringLiteral("Choose a folder"), std::move(acceptLabel), QDir::currentPath());
  }
  QCoro::Task<std::optional<QString>> pickExportFile(QWidget* parent) override {
    // The filter narrows by file ending only; the contents are not looked at here.
    return openOneFile(parent, QStringLiteral("Import Tivro export"), QStringLiteral("Tivro Export (*.tivroexport)"));
  }
};

}  // namespace

std::shared_ptr<DataSettingsPicker> makeSystemDataSettingsPicker() { return std::make_shared<SystemDataSettingsPicker>(); }

const Provider<std::shared_ptr<DataSettingsPicker>> dataSettingsPickerProvider(
    [](Ref&) { return makeSystemDataSettingsPicker(); }, {.name = "dataSettingsPicker"});

}  // namespace tivro
