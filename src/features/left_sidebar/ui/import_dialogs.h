#pragma once
// The import flows' dialogs: progress while an import runs, the preview of text about to become
// a presentation, and the report after a PowerPoint import.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/document_import/services/document_import_types.h"

class QWidget;

namespace tivro {

class Za4Route;

// The progress an import last reported; the flow owns it, the dialog follows it.
class ImportProgressValue : public QObject {
  Q_OBJECT
 public:
  explicit ImportProgressValue(DocumentImportProgress first, QObject* parent = nullptr)
      : QObject(parent), value_(std::move(first)) {}
  const DocumentImportProgress& value() const { return value_; }
  void setValue(const DocumentImportProgress& value) {
    value_ = value;
    emit changed();
  }

 signals:
  void changed();

 private:
  DocumentImportProgress value_;
};

QString importStageLabel(DocumentImportStage stage);
// The stages listed so far, after `progress`: a repeated stage is listed once, completed never.
void noteImportStage(QList<DocumentImportStage>& seen, DocumentImportStage stage);
// current / total clamped to 0..1; none while total is below 1.
std::optional<double> importFraction(const DocumentImportProgress& progress);
// "75%", or empty without a fraction.
QString importPercentText(const DocumentImportProgress& progress);

// The "Importing slides" card over `progress`; Esc and clicks outside do not close it. With
// `onCancel` it has a Cancel, pressed once: the flow stops the import and closes the card.
QWidget* makeImportProgressDialog(ImportProgressValue* progress, std::function<void()> onCancel = {});
// Opens it and returns its route at once: the caller closes it by that handle.
Za4Route* showZa4ImportProgress(QWidget* context, ImportProgressValue* progress, std::function<void()> onCancel = {});

// "1 slide" / "N slides".
QString slideCountText(int count);
// "+1 more slide" / "+N more slides" for the slides past the first three; empty for none.
QString moreSlidesText(int slideCount);
// The part of a slide text that a preview card of `lines` lines shows, and one line more so the
// card still ends in an ellipsis: a text of megabytes on one line is never laid out whole.
QString importPreviewExcerpt(const QString& text, int lines);
// The title to import under: the field's text trimmed, else the proposed title.
QString chosenImportTitle(const QString& fieldText, const QString& proposed);
QWidget* makeTextImportPreviewDialog(const TextImportPreview& preview, std::function<void(std::optional<QString>)> onDone);
QCoro::Task<std::optional<QString>> showZa4TextImportPreview(QWidget* context, TextImportPreview preview);

// "12 slides, 1 picture".
QString importReportMessage(const DocumentImportResult& result);
QWidget* makeImportReportDialog(const DocumentImportResult& result);
QCoro::Task<> showImportReport(QWidget* context, DocumentImportResult result);

}  // namespace tivro
