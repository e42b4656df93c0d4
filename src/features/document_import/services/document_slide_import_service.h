#pragma once
// The one entry through which a PDF or PowerPoint file becomes a new presentation. It checks
// the request, works in a private temporary folder that it always removes, reports each step,
// and takes the media it had put into the library out again when the import fails.
#include <memory>

#include "features/document_import/services/imported_presentation_creator.h"
#include "features/document_import/services/pdf_slide_rasterizer.h"
#include "features/media_library/services/media_import_service.h"

namespace tivro {

class DocumentSlideImportService {
 public:
  virtual ~DocumentSlideImportService() = default;
  virtual QCoro::Task<DocumentImportResult> importDocument(DocumentImportProgressCallback onProgress,
                                                           DocumentImportRequest request) = 0;

  // By the extension of the path's last segment; anything but .pdf and .pptx is refused.
  static DocumentImportSourceType detectSourceType(const QString& path);
  // The resolved title with every run of other characters than letters, digits, ".", "_" and
  // "-" made one "_"; "document" when nothing is left.
  static QString safeBaseFileName(const DocumentImportRequest& request);
};

class DocumentSlideImporter final : public DocumentSlideImportService,
                                    public std::enable_shared_from_this<DocumentSlideImporter> {
 public:
  struct Dependencies {
    std::shared_ptr<TivroDatabase> database;
    std::shared_ptr<MediaImportService> media;
    std::shared_ptr<ImportedPresentationCreator> creator;
    std::shared_ptr<PdfSlideRasterizer> rasterizer;
  };
  explicit DocumentSlideImporter(Dependencies dependencies) : d_(std::move(dependencies)) {}

  // A running import keeps its own references; once this importer is gone it stops at the next
  // page, and its working folder goes in every case.
  QCoro::Task<DocumentImportResult> importDocument(DocumentImportProgressCallback onProgress,
                                                   DocumentImportRequest request) override;

  // Rows first (all at once), then each record's file and thumbnail.
  static QCoro::Task<> rollbackImportedMedia(std::shared_ptr<TivroDatabase> database, QString workspaceId,
                                             QList<MediaItemRecord> records);

 private:
  Dependencies d_;
};

}  // namespace tivro
