#pragma once
// The file pickers of the imports; tests replace them through the provider.
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "platform/state/state.h"

namespace tivro {

class DocumentImportFilePicker {
 public:
  virtual ~DocumentImportFilePicker() = default;
  // Each gives the chosen file's path, or none when cancelled.
  virtual QCoro::Task<std::optional<QString>> pickTextPath() = 0;
  virtual QCoro::Task<std::optional<QString>> pickPdfPath() = 0;
  virtual QCoro::Task<std::optional<QString>> pickDocumentPath() = 0;
};

std::shared_ptr<DocumentImportFilePicker> makeSystemDocumentImportFilePicker();

extern const Provider<std::shared_ptr<DocumentImportFilePicker>> documentImportFilePickerProvider;

}  // namespace tivro
