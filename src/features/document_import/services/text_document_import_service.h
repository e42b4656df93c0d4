#pragma once
// Plain text from a file or the clipboard: previewed as slide texts before anything is written,
// then imported as a new presentation of text slides.
#include <memory>

#include "features/document_import/models/import_text.h"
#include "features/document_import/models/text_slide_parser.h"
#include "features/document_import/services/imported_presentation_creator.h"

namespace tivro {

class TextDocumentImportService {
 public:
  virtual ~TextDocumentImportService() = default;
  // The text is cut into slides on a worker: a clipboard of many megabytes never holds the UI.
  virtual QCoro::Task<TextImportPreview> buildPreview(QString emptyMessage, QString text, DocumentImportRequest request,
                                                      QString sourceLabel, TextImportSourceType sourceType) = 0;
  // Reads only the request's file path, on a worker, then previews its text as buildPreview
  // does; the whole request travels on in the preview.
  virtual QCoro::Task<TextImportPreview> buildFilePreview(DocumentImportRequest request) = 0;
  virtual QCoro::Task<DocumentImportResult> importParsedSlides(DocumentImportProgressCallback onProgress,
                                                               DocumentImportRequest request, QStringList slideTexts,
                                                               QString title) = 0;

  // The typed title, else the request's, else the one resolved from the file name.
  static QString resolveImportTitle(const DocumentImportRequest& request, const QString& typedTitle);
};

// Text files are read whole, so larger ones are refused before reading.
inline constexpr qint64 kMaxImportTextBytes = 16 * 1024 * 1024;

class TextDocumentImporter final : public TextDocumentImportService {
 public:
  TextDocumentImporter(std::shared_ptr<ImportedPresentationCreator> creator, TextSlideParser parser)
      : creator_(std::move(creator)), parser_(parser) {}

  QCoro::Task<TextImportPreview> buildPreview(QString emptyMessage, QString text, DocumentImportRequest request,
                                              QString sourceLabel, TextImportSourceType sourceType) override;
  QCoro::Task<TextImportPreview> buildFilePreview(DocumentImportRequest request) override;
  QCoro::Task<DocumentImportResult> importParsedSlides(DocumentImportProgressCallback onProgress,
                                                       DocumentImportRequest request, QStringList slideTexts,
                                                       QString title) override;

 private:
  std::shared_ptr<ImportedPresentationCreator> creator_;
  TextSlideParser parser_;
};

}  // namespace tivro
