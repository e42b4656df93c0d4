/*
 * Wires a document importer to real SQL repositories, media storage and a Poppler rasterizer, all
 * sharing one database. Construction blocks until the default library is ensured, so an importer
 * can be used as soon as the object exists, and destruction blocks until the database is closed.
 */
#pragma once
// A document importer over a fresh database and media folder in a temporary folder, as the
// import benchmarks use it.
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

#include "features/content/data/sql_content_repository.h"
#include "features/document_import/services/document_slide_import_service.h"
#include "features/slides/data/sql_slides_repository.h"

namespace tivro::bench {

// The folder is declared first and so destroyed last, after the database and importer that use
// files in it.
struct BenchDocumentImporter {
  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db;
  std::shared_ptr<DocumentSlideImporter> importer;

  BenchDocumentImporter() {
    db = std::shared_ptr<TivroDatabase>(TivroDatabase::openAtPath(dir.filePath("tivro.db"), [] {}));
    // One repository serves as both the presentations and the playlist entries of the creator.
    auto content = std::make_shared<SqlContentRepository>(db, QString());
    auto creator = std::make_shared<ImportedPresentationCreator>(ImportedPresentationCreator::Dependencies{
        .database = db,
        .workspaceId = std::nullopt,
        .presentations = content,
        .playlistEntries = content,
        .slides = std::make_shared<SqlSlidesRepository>(db, QString())});
    importer = std::make_shared<DocumentSlideImporter>(DocumentSlideImporter::Dependencies{
        .database = db,
        .media = std::make_shared<MediaImportService>(MediaImportService::Dependencies{
            .database = db, .storage = std::make_shared<MediaStorageService>(dir.filePath("data"))}),
        .creator = creator,
        .rasterizer = std::make_shared<PdfRenderSlideRasterizer>(popplerRasterOperations())});
    QCoro::waitFor(db->ensureDefaultLibrary());
  }
  // The members are still alive while this waits, so the folder is removed only after the close
  // has finished.
  ~BenchDocumentImporter() { QCoro::waitFor(db->close()); }
};

}  // namespace tivro::bench
