#pragma once
// One existing file chosen with the system dialog, window-modal over `parent`, leaving the
// event loop running while it is open. None when cancelled or when the dialog went away.
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace tivro {

QCoro::Task<std::optional<QString>> openOneFile(QWidget* parent, QString title, QString filter);
// One existing file, or with `folder` one folder, with `acceptLabel` on the confirm button when
// it is not empty.
QCoro::Task<std::optional<QString>> openOnePath(QWidget* parent, QString title, QString filter, bool folder,
                                                QString acceptLabel);
// Several existing files, in the dialog's order; empty when cancelled. `filters` are the
// dialog's filter lines ("Images (*.png *.jpg)").
QCoro::Task<QStringList> openFiles(QWidget* parent, QString title, QStringList filters);
// Where to save a file, offering `suggestedName`; an existing file is replaced once the
// dialog asked. None when cancelled.
QCoro::Task<std::optional<QString>> saveOneFile(QWidget* parent, QString title, QString suggestedName, QString filter);
// One existing folder, starting in `startFolder`, its confirm button reading `acceptLabel` (Qt's
// own dialog: a platform one may not take the label). None when cancelled.
QCoro::Task<std::optional<QString>> openFolder(QWidget* parent, QString title, QString acceptLabel, QString startFolder);

}  // namespace tivro
