#include "ui/foundation/open_file_dialog.h"

#include <QFileDialog>
#include <QPointer>
#include <qcoro/qcorosignal.h>

namespace tivro {

QCoro::Task<std::optional<QString>> openOneFile(QWidget* parent, QString title, QString filter) {
  QPointer<QFileDialog> dialog = new QFileDialog(parent, title, QString(), filter);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->open();
  auto finished = qCoro(dialog.data(), &QFileDialog::finished);
  const int code = co_await std::move(finished);
  if (!dialog || code != QDialog::Accepted || dialog->selectedFiles().isEmpty()) co_return std::nullopt;
  co_return dialog->selectedFiles().first();
}

QCoro::Task<QStringList> openFiles(QWidget* parent, QString title, QStringList filters) {
  QPointer<QFileDialog> dialog = new QFileDialog(parent, title);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFiles);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setNameFilters(filters);
  dialog->open();
  auto finished = qCoro(dialog.data(), &QFileDialog::finished);
  const int code = co_await std::move(finished);
  if (!dialog || code != QDialog::Accepted) co_return QStringList();
  co_return dialog->selectedFiles();
}

}  // namespace tivro
