/*
 * Supplies the file pickers of the imports through a provider. Each pick passes its own title and
 * filter to one shared open-file helper and returns the task of that helper.
 */
#include "features/left_sidebar/ui/document_import_file_picker.h"

#include "ui/foundation/open_file_dialog.h"

#include <QApplication>

namespace tivro {
namespace {

// Not a coroutine itself, it hands on the task of openOneFile. The active window is looked up at
// the call, so the dialog belongs to the window in use when the pick starts.
QCoro::Task<std::optional<QString>> pickOne(QString title, QString filter) {
  return openOneFile(QApplication::activeWindow(), std::move(title), std::move(filter));
}

class SystemFilePicker final : public DocumentImportFilePicker {
 public:
  QCoro::Task<std::optional<QString>> pickTextPath() override {
    return pickOne(QStringLiteral("Import text"), QStringLiteral("Plain text (*.txt)"));
  }
  QCoro::Task<std::optional<QString>> pickPdfPath() override {
    return pickOne(QStringLiteral("Choose a PDF"), QStringLiteral("PDF documents (*.pdf)"));
  }
  QCoro::Task<std::optional<QString>> pickDocumentPath() override {
    return pickOne(QStringLiteral("Import slides"), QStringLiteral("Presentation documents (*.pdf *.pptx)"));
  }
};

}  // namespace

std::shared_ptr<DocumentImportFilePicker> makeSystemDocumentImportFilePicker() {
  return std::make_shared<SystemFilePicker>();
}

// The lambda ignores its Ref, so the picker depends on no other provider and is not rebuilt by
// changes elsewhere.
const Provider<std::shared_ptr<DocumentImportFilePicker>> documentImportFilePickerProvider(
    [](Ref&) { return makeSystemDocumentImportFilePicker(); }, {.name = "documentImportFilePicker"});

}  // namespace tivro
