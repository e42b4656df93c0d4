#pragma once
// The one entry through which a PDF or PowerPoint file becomes a new presentation. It checks
// the request, works in a private temporary folder that it always removes, reports each step,
// and takes the media it had put into the library out again when the import fails.
#include <memory>

#include "features/document_import/services/imported_presentation_creator.h"
#include "features/document_import/services/pdf_slide_rasterizer.h"
#include "features/document_import/services/pptx_slide_mapping.h"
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

  // partName + "@" + CRC-32: equal pictures of one deck are copied once.
  static QString pictureKey(const PendingPptxPicture& picture);
  // The program's own families, then the installed ones not among them.
  static QStringList installedFonts();
  // Every mapped slide with its pictures and drawings filled in; elements whose file could not
  // be made are left out, a background picture that could not be made leaves the colour.
  static QList<Slide> withMedia(const MappedPptx& mapped, const QHash<QString, MediaItemRecord>& pictureRecords,
                                const QHash<QString, MediaItemRecord>& drawingRecords);
  static Slide patchSlide(const Slide& slide, const QList<PendingPptxPicture>& pictures,
                          const QHash<QString, MediaItemRecord>& pictureRecords,
                          const QList<PendingPptxDrawing>& drawings,
                          const QHash<QString, MediaItemRecord>& drawingRecords);
};

class DocumentSlideImporter final : public DocumentSlideImportService,
                                    public std::enable_shared_from_this<DocumentSlideImporter> {
 public:
  struct Dependencies {
    std::shared_ptr<TivroDatabase> database;
    std::shared_ptr<MediaImportService> media;
    std::shared_ptr<ImportedPresentationCreator> creator;
    std::shared_ptr<PdfSlideRasterizer> rasterizer;
    // Paints one drawing as PNG bytes; none: renderPptxDrawingPng.
    std::function<QCoro::Task<QByteArray>(std::shared_ptr<const PptxDrawing>, int, int)> paintDrawing{};
  };
  explicit DocumentSlideImporter(Dependencies dependencies) : d_(std::move(dependencies)) {}

  // A running import keeps its own references; once this importer is gone it stops at the next
  // page, and its working folder goes in every case.
  QCoro::Task<DocumentImportResult> importDocument(DocumentImportProgressCallback onProgress,
                                                   DocumentImportRequest request) override;

  // Rows first (all at once), then each record's file and thumbnail.
  static QCoro::Task<> rollbackImportedMedia(std::shared_ptr<TivroDatabase> database, QString workspaceId,
                                             QList<MediaItemRecord> records);

  // The PowerPoint branch: read, map, paint, copy, patch, create. Every media item it made
  // afresh goes on `rollback`; reused ones stay off it.
  static QCoro::Task<DocumentImportResult> importPptx(Dependencies d, QList<MediaItemRecord>& rollback,
                                                      DocumentImportProgressCallback onProgress, QString picturesFolder,
                                                      DocumentImportRequest request, QString path,
                                                      std::function<bool()> stopped);

 private:
  Dependencies d_;
};

}  // namespace tivro
