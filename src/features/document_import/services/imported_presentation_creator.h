#pragma once
// Where every document and text import ends: a list of slides becomes a new presentation in the
// chosen (or default) library under a title unique there, optionally appended to a playlist.
// The presentation, its deck and its playlist entry are written in one transaction: an import
// that fails or is stopped leaves none of them.
#include <memory>

#include "features/content/data/content_repositories.h"
#include "features/document_import/services/document_import_types.h"
#include "features/media/models/media_item_record.h"
#include "features/slides/data/slides_repository.h"
#include "shared/database/tivro_database.h"

namespace tivro {

class ImportedPresentationCreator {
 public:
  struct Dependencies {
    std::shared_ptr<TivroDatabase> database;
    std::optional<QString> workspaceId;  // trimmed; none or blank: rows without a workspace
    std::shared_ptr<PresentationsRepository> presentations;
    std::shared_ptr<PlaylistEntriesRepository> playlistEntries;
    std::shared_ptr<SlidesRepository> slides;
  };
  explicit ImportedPresentationCreator(Dependencies dependencies);

  // One picture slide per imported page, in order.
  QCoro::Task<DocumentImportResult> create(QList<MediaItemRecord> pages, DocumentImportRequest request) const;
  QCoro::Task<DocumentImportResult> createTextSlides(DocumentImportRequest request, QStringList slideTexts) const;
  QCoro::Task<DocumentImportResult> createSlides(int pictureCount, DocumentImportRequest request, QList<Slide> slides) const;

  // The request's title, else the file name without its last extension, else "Imported Presentation".
  static QString resolvedPresentationTitle(const DocumentImportRequest& request);
  // `title`, or the first of "title 2", "title 3"... that no presentation of the library has.
  QCoro::Task<QString> resolveUniqueTitle(QString title, QString libraryId) const;

 private:
  QCoro::Task<QSet<QString>> titlesInLibrary(QString libraryId) const;

  Dependencies d_;
};

}  // namespace tivro
