/*
 * Asks the user for one existing file through a Qt file dialog and gives back its path, or nothing
 * on cancel. The picks differ only in title and name filter; they share one coroutine that
 * suspends until the dialog reports that it has finished.
 */
#include "features/left_sidebar/document_import_file_picker.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <qcoro/qcorosignal.h>

namespace tivro {
namespace {

// A window-modal dialog that leaves the event loop running while it is open.
QCoro::Task<std::optional<QString>> pickOne(QString title, QString filter) {
  QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow(), title, QString(), filter);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  // Unlike exec(), open() returns at once; the waiting happens at the co_await below.
  dialog->open();
  auto finished = qCoro(dialog.data(), &QFileDialog::finished);
  const int code = co_await std::move(finished);
  // The pointer is tested first because a QPointer reads null once the dialog is destroyed, which
  // WA_DeleteOnClose brings about after closing. The selection is read only from an accepted
  // dialog.
  if (!dialog || code != QDialog::Accepted || dialog->selectedFiles().isEmpty()) co_return std::nullopt;
  co_return dialog->selectedFiles().first();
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

}  // namespace tivro
