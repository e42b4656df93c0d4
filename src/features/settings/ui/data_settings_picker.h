#pragma once
// The file and folder choices of the Data page; tests script the answers through the provider.
#include "platform/state/state.h"

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace tivro {

class DataSettingsPicker {
 public:
  virtual ~DataSettingsPicker() = default;
  // A folder, starting in the process's current folder, confirmed with `acceptLabel`.
  virtual QCoro::Task<std::optional<QString>> pickFolder(QWidget* parent, QString acceptLabel) = 0;
  // One ".tivroexport" file.
  virtual QCoro::Task<std::optional<QString>> pickExportFile(QWidget* parent) = 0;
};

std::shared_ptr<DataSettingsPicker> makeSystemDataSettingsPicker();

extern const Provider<std::shared_ptr<DataSettingsPicker>> dataSettingsPickerProvider;

}  // namespace tivro
