#include "ui/foundation/open_file_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>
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

// Where the keyboard was before a dialog opened, given back once it has closed.
class FocusReturn {
 public:
  explicit FocusReturn(QWidget* parent)
      : window_(parent ? parent->window() : nullptr), previous_(QApplication::focusWidget()) {}

  // The window manager may hand the keyboard back to the window while the toolkit still counts
  // the closing dialog (or its file name completer) as the active window; the window then gets
  // the keys but no field takes a click or a caret until it is deactivated and activated again.
  // So the window is made active again, now and once the toolkit's own hand-over has settled.
  void giveBack() const {
    restore(window_, previous_);
    QTimer::singleShot(kSettled, window_.data(), [window = window_, previous = previous_] { restore(window, previous); });
  }

 private:
  static constexpr int kSettled = 600;

  static void restore(const QPointer<QWidget>& window, const QPointer<QWidget>& previous) {
    if (!window || !window->isVisible() || QApplication::activeModalWidget() || QApplication::activePopupWidget()) return;
    if (!window->isActiveWindow()) {
      window->activateWindow();
      QApplication::setActiveWindow(window);
    }
    QWidget* focus = QApplication::focusWidget();
    if (previous && previous->isVisible() && previous->window() == window && (!focus || focus == window))
      previous->setFocus(Qt::OtherFocusReason);
  }

  QPointer<QWidget> window_;
  QPointer<QWidget> previous_;
};

// Opens the dialog and gives the first path it accepted.
QCoro::Task<std::optional<QString>> firstChosen(QPointer<QFileDialog> dialog) {
  const auto chosen = chosenFiles(dialog);
  const FocusReturn focus(dialog->parentWidget());
  dialog->open();
  auto finished = qCoro(dialog.data(), &QFileDialog::finished);
  const int code = co_await std::move(finished);
  focus.giveBack();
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
  const FocusReturn focus(parent);
  dialog->open();
  auto finished = qCoro(dialog.data(), &QFileDialog::finished);
  const int code = co_await std::move(finished);
  focus.giveBack();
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
