#include "ui/foundation/open_file_dialog.h"

#include <QFileDialog>
#include <QPointer>
#include <memory>
#include <qcoro/qcorosignal.h>

namespace tivro {
namespace {

// The files as the dialog accepts them. The dialog is deleted only after the awaiting coroutine
// resumed: one deleted on close could go (with its selection, and before the resumption that
// the finished signal queues) first.
std::shared_ptr<QStringList> chosenFiles(QFileDialog* dialog) {
  auto chosen = std::make_shared<QStringList>();
  QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [chosen](const QStringList& files) { *chosen = files; });
  return chosen;
}

// Opens the dialog and gives the first path it accepted.
QCoro::Task<std::optional<QString>> firstChosen(QPointer<QFileDialog> dialog) {
  const auto chosen = chosenFiles(dialog);
  dialog->open();
  auto finished = qCoro(dialog.data(), &QFileDialog::finished);
  const int code = co_await std::move(finished);
  if (dialog) dialog->deleteLater();
  if (code != QDialog::Accepted || chosen->isEmpty()) co_return std::nullopt;
  co_return chosen->first();
}

}  // namespace

QCoro::Task<std::optional<QString>> openOneFile(QWidget* parent, QString title, QString filter) {
  return openOnePath(parent, std::move(title), std::move(filter), false, QString());
}

QCoro::Task<std::optional<QString>> openOnePath(QWidget* parent, QString title, QString filter, bool folder,
                                                QString acceptLabel) {
  if (folder) return openFolder(parent, std::move(title), std::move(acceptLabel), QString());
  QPointer<QFileDialog> dialog = new QFileDialog(parent, title, QString(), filter);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  if (!acceptLabel.isEmpty()) {
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setLabelText(QFileDialog::Accept, acceptLabel);
  }
  return firstChosen(dialog);
}

QCoro::Task<QStringList> openFiles(QWidget* parent, QString title, QStringList filters) {
  QPointer<QFileDialog> dialog = new QFileDialog(parent, title);
  dialog->setFileMode(QFileDialog::ExistingFiles);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setNameFilters(filters);
  const auto chosen = chosenFiles(dialog);
  dialog->open();
  auto finished = qCoro(dialog.data(), &QFileDialog::finished);
  const int code = co_await std::move(finished);
  if (dialog) dialog->deleteLater();
  if (code != QDialog::Accepted) co_return QStringList();
  co_return *chosen;
}

QCoro::Task<std::optional<QString>> saveOneFile(QWidget* parent, QString title, QString suggestedName, QString filter) {
  QPointer<QFileDialog> dialog = new QFileDialog(parent, title, QString(), filter);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->selectFile(suggestedName);
  return firstChosen(dialog);
}

QCoro::Task<std::optional<QString>> openFolder(QWidget* parent, QString title, QString acceptLabel, QString startFolder) {
  QPointer<QFileDialog> dialog = new QFileDialog(parent, title, startFolder);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setLabelText(QFileDialog::Accept, acceptLabel);
  return firstChosen(dialog);
}

}  // namespace tivro
