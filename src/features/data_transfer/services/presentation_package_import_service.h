#pragma once
// Brings a presentation package folder in as one new presentation of the workspace's default
// library: every media file becomes a new managed copy and the slides point at the copies.
//
//   ImportedPresentationPackageResult r = co_await ref.read(presentationPackageImportServiceProvider)
//                                             ->importPackage(folder);
//
// Fails with PresentationPackageException (its message is for the user) or passes the error of
// the JSON reader, the media import or the repositories through. Paths inside the package that
// are absolute or lead out of its folder (symbolic links too) count as missing files.
// Thread affinity: the UI thread.
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/content/data/content_repositories.h"
#include "features/data_transfer/models/presentation_package.h"
#include "features/media_library/services/media_import_service.h"
#include "features/slides/data/slides_repository.h"
#include "shared/database/tivro_database.h"

namespace tivro {

struct ImportedPresentationPackageResult {
  ContentPresentation presentation{};
  qint64 mediaCount = 0;  // distinct asset ids
};

class PresentationPackageImportService {
 public:
  struct Dependencies {
    std::shared_ptr<TivroDatabase> database;
    std::optional<QString> workspaceId;  // none: rows without a workspace
    std::shared_ptr<PresentationsRepository> presentations;
    std::shared_ptr<SlidesRepository> slides;
    std::shared_ptr<MediaImportService> mediaImport;
  };

  explicit PresentationPackageImportService(Dependencies dependencies);

  QCoro::Task<ImportedPresentationPackageResult> importPackage(QString folderPath);

  // The file at `relativePath` inside the folder when it exists there as a regular file; none
  // for absolute paths and for paths that lead outside, also through a symbolic link.
  static std::optional<QString> containedFile(const QString& folder, const QString& relativePath);

 private:
  QCoro::Task<ContentPresentation> importPresentationContent(PresentationPackageContent content,
                                                             QHash<QString, MediaItemRecord> media,
                                                             PresentationPackageManifest manifest, QString libraryId);

  Dependencies d_;
};

}  // namespace tivro
