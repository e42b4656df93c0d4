#pragma once
// Small modal questions of the shell: a name, and the hint to save a PowerPoint file as a PDF.
#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

class QWidget;

namespace tivro {

struct NameDialogSpec {
  QString title{};
  QString message{};
  QString initialName{};
  QString confirmLabel{};
};

// The card; `onDone` gets the trimmed name (possibly empty) or none for Cancel, once.
QWidget* makeNameDialog(const NameDialogSpec& params, std::function<void(std::optional<QString>)> onDone);
QCoro::Task<std::optional<QString>> showZa4NameDialog(QWidget* context, QString title, QString message,
                                                      QString initialName, QString confirmLabel);

// True when the operator chose to pick a PDF; false for Cancel, Esc or a click outside.
QWidget* makeSavePdfFirstDialog(std::function<void(bool)> onDone);
QCoro::Task<bool> showZa4SavePdfFirst(QWidget* context);

}  // namespace tivro
