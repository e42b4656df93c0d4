/*
 * Reads plain text from the system clipboard and provides import services that refuse every call.
 * The refusals carry one shared message and the stage at which the call would have begun its work,
 * so callers can handle them like any other failed import.
 */
#include "features/document_import/document_import.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tivro {
namespace {

class SystemClipboardReader final : public ClipboardTextReader {
 public:
  QCoro::Task<std::optional<QString>> readPlainText() override {
    std::optional<QString> text;
    // Stays none if the application has no clipboard object.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
      const QString plain = clipboard->text();
      // Qt tells null from empty: a null string means no text, while an empty one that is not null
      // is passed on as text.
      if (!plain.isNull()) text = plain;
    }
    co_return text;
  }
};

class UnavailableTextImport final : public TextDocumentImportService {
 public:
  // Not a coroutine, so this exception leaves the call itself.
  TextImportPreview buildPreview(QString, QString, DocumentImportRequest, QString, TextImportSourceType) override {
    throw DocumentImportException(kImportNotAvailable, DocumentImportStage::parsingText);
  }
  QCoro::Task<TextImportPreview> buildFilePreview(DocumentImportRequest) override {
    // The co_return after the throw is never reached, but makes this a coroutine: the exception is
    // kept in the task and surfaces when the caller awaits it.
    throw DocumentImportException(kImportNotAvailable, DocumentImportStage::preparing);
    co_return TextImportPreview{};
  }
  QCoro::Task<DocumentImportResult> importParsedSlides(DocumentImportProgressCallback, DocumentImportRequest, QStringList,
                                                       QString) override {
    throw DocumentImportException(kImportNotAvailable, DocumentImportStage::creatingPresentation);
    co_return DocumentImportResult{};
  }
};

class UnavailableDocumentImport final : public DocumentSlideImportService {
 public:
  QCoro::Task<DocumentImportResult> importDocument(DocumentImportProgressCallback, DocumentImportRequest) override {
    throw DocumentImportException(kImportNotAvailable, DocumentImportStage::preparing);
    co_return DocumentImportResult{};
  }
};

}  // namespace

std::shared_ptr<ClipboardTextReader> makeSystemClipboardReader() { return std::make_shared<SystemClipboardReader>(); }
std::shared_ptr<TextDocumentImportService> makeUnavailableTextImport() { return std::make_shared<UnavailableTextImport>(); }
std::shared_ptr<DocumentSlideImportService> makeUnavailableDocumentImport() {
  return std::make_shared<UnavailableDocumentImport>();
}

}  // namespace tivro
