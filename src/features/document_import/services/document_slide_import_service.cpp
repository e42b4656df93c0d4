/*
 * Imports a PDF or PowerPoint file as a presentation, choosing the path by file extension. A PDF
 * is rendered to page images, which are copied into the media store, recorded together and then
 * made into slides; a PPTX goes through its own importer. Both paths share one failure exit, which
 * removes copied files and recorded media before it reports the error. The lists of copied and
 * recorded media say what has to be undone at that moment, so they must be kept in step with the
 * work.
 */
#include "features/document_import/services/document_slide_import_service.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "features/document_import/models/import_text.h"
#include "platform/async/errors.h"
#include "platform/async/work_in_flight.h"
#include "platform/fs/work_folder.h"
#include "platform/log/log.h"

namespace tivro {
namespace {

const QString kDocumentFailed = QStringLiteral("The document could not be imported.");

void report(const DocumentImportProgressCallback& onProgress, DocumentImportStage stage, QString message, int current = 0,
            int total = 0) {
  if (onProgress)
    onProgress(DocumentImportProgress{.stage = stage, .message = std::move(message), .current = current, .total = total});
}

QString pageCountText(int current, int total) { return QString::number(current) + QStringLiteral(" of ") + QString::number(total); }

// Paths that are empty or already gone are passed over, so a partly finished import can be cleaned
// up as well.
void removeMediaFiles(const QList<MediaItemRecord>& records) {
  for (const MediaItemRecord& record : records) {
    if (!record.filePath.isEmpty() && QFileInfo::exists(record.filePath)) QFile::remove(record.filePath);
    const QString thumbnail = record.thumbnailPath.value_or(QString()).trimmed();
    if (!thumbnail.isEmpty() && QFileInfo::exists(thumbnail)) QFile::remove(thumbnail);
  }
}

}  // namespace

DocumentImportSourceType DocumentSlideImportService::detectSourceType(const QString& path) {
  // Only the last path component is searched, so a dot in a folder name is not taken for an
  // extension. "Talk.v2.PDF" gives ".pdf"; a name without a dot gives an empty extension and ends
  // in the exception.
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString extension = dot >= 0 ? name.mid(dot).toLower() : QString();
  if (extension == QStringLiteral(".pdf")) return DocumentImportSourceType::pdf;
  if (extension == QStringLiteral(".pptx")) return DocumentImportSourceType::pptx;
  throw DocumentImportException(QStringLiteral("Only PDF and PPTX files are supported."), DocumentImportStage::preparing);
}

QString DocumentSlideImportService::safeBaseFileName(const DocumentImportRequest& request) {
  static const QRegularExpression others(QStringLiteral("[^A-Za-z0-9._-]+"));
  static const QRegularExpression underscores(QStringLiteral("_+"));
  QString name = ImportedPresentationCreator::resolvedPresentationTitle(request);
  name.replace(others, QStringLiteral("_"));
  // Needed because an underscore may stand next to a replaced run: "a_ b" first becomes "a__b" and
  // then "a_b".
  name.replace(underscores, QStringLiteral("_"));
  name = name.trimmed();
  // Applies only to an empty result; a title made up wholly of replaced characters comes out as
  // "_".
  return name.isEmpty() ? QStringLiteral("document") : name;
}

// Parameters are taken by value because a coroutine may resume after the caller's own variables
// have gone.
QCoro::Task<> DocumentSlideImporter::rollbackImportedMedia(std::shared_ptr<TivroDatabase> database, QString workspaceId,
                                                           QList<MediaItemRecord> records) {
  if (records.isEmpty()) co_return;
  QStringList keys;
  for (const MediaItemRecord& record : records) keys << record.mediaKey;
  // An empty workspace id is passed on as none, not as a workspace named "".
  const std::optional<QString> workspace = workspaceId.isEmpty() ? std::nullopt : std::optional<QString>(workspaceId);
  QCoro::Task<qint64> deleting = database->deleteMediaItemsByKeys(keys, workspace);
  // Rows go before files, so that if the deletion throws, the rows that remain still have their
  // files.
  co_await std::move(deleting);
  removeMediaFiles(records);
}

QCoro::Task<DocumentImportResult> DocumentSlideImporter::importDocument(DocumentImportProgressCallback onProgress,
                                                                        DocumentImportRequest request) {
  // The library's close waits for its roll-back.
  const WorkInFlight writing;
  // The work after a suspension takes its dependencies from this copy in the frame, since the
  // importer itself may be destroyed meanwhile.
  const Dependencies d = d_;
  // Weak, so that a running import does not keep its importer alive; expiry is one of the signs to
  // stop.
  const std::weak_ptr<DocumentSlideImporter> owner = weak_from_this();
  const QString path = request.filePath.trimmed();
  if (path.isEmpty())
    throw DocumentImportException(QStringLiteral("Select a PDF or PowerPoint file to import."),
                                  DocumentImportStage::preparing);
  if (!QFileInfo(path).isFile())
    throw DocumentImportException(QStringLiteral("The selected document is no longer available."),
                                  DocumentImportStage::preparing);
  const DocumentImportSourceType type = detectSourceType(path);

  // Removed with everything in it when this frame ends, whatever the outcome, or at the latest
  // when the process ends.
  WorkFolder work(QStringLiteral("tivro_document_import"));
  // Thrown before the try block, so this error reaches the caller as it is, without the roll-back
  // or the wrapping below; nothing has been imported yet.
  if (!work.isValid()) throw std::runtime_error(("Could not create a working folder: " + work.errorString()).toStdString());
  QList<MediaItemRecord> imported;
  // Page copies that have no row yet: they go without the database, which a close may have
  // shut by the time a stopped import rolls back.
  QList<MediaItemRecord> copied;
  // C++ does not allow co_await inside a catch handler, so the error is stored here and the
  // roll-back runs after the handler has ended.
  std::exception_ptr failure;
  DocumentImportResult result;
  try {
    report(onProgress, DocumentImportStage::preparing, QStringLiteral("Preparing import…"));
    // A Cancel, a close or the service going: the import ends at its next page or picture.
    const auto stopped = [owner, stop = request.stop] { return owner.expired() || stop.stopped(); };
    // The PPTX branch returns from within the try block, so everything below it up to the handler
    // concerns PDF only.
    if (type == DocumentImportSourceType::pptx) {
      QCoro::Task<DocumentImportResult> importing =
          importPptx(d, imported, onProgress, work.filePath(QStringLiteral("pictures")), request, path, stopped);
      result = co_await std::move(importing);
      report(onProgress, DocumentImportStage::completed, importedSlidesMessage(result.slideCount), result.slideCount,
             result.slideCount);
      co_return result;
    }

    report(onProgress, DocumentImportStage::rasterizingPages, QStringLiteral("Rendering document pages…"));
    QCoro::Task<QList<RasterizedDocumentPage>> rendering = d.rasterizer->rasterize(
        safeBaseFileName(request),
        [onProgress](int page, int count) {
          report(onProgress, DocumentImportStage::rasterizingPages,
                 QStringLiteral("Rendering page ") + pageCountText(page, count) + QStringLiteral("…"), page, count);
        },
        work.filePath(QStringLiteral("pages")), path, stopped);
    const QList<RasterizedDocumentPage> pages = co_await std::move(rendering);
    if (pages.isEmpty())
      throw DocumentImportException(QStringLiteral("The selected document did not contain any importable pages."),
                                    DocumentImportStage::rasterizingPages);

    // Worked out once, before the loop, so that every page name starts with the same title.
    const QString title = ImportedPresentationCreator::resolvedPresentationTitle(request);
    const int n = int(pages.size());
    // Every page is copied first and the rows come in one transaction after the last: a page
    // costs the same whatever the library holds, and a failure leaves no row of this import.
    QList<PreparedMediaImport> prepared;
    for (int i = 1; i <= n; ++i) {
      // Checked before each copy, so a stop costs at most the page in hand. The exception takes
      // the same roll-back path as a real failure.
      if (stopped()) throw OperationCancelled();
      // The loop counts from 1 for the progress text, hence the index i - 1. The picture's name
      // uses the page's own number instead.
      const RasterizedDocumentPage& page = pages[i - 1];
      report(onProgress, DocumentImportStage::importingPageAssets,
             QStringLiteral("Importing page ") + pageCountText(i, n) + QStringLiteral("…"), i, n);
      const QString name = title + QStringLiteral(" Page ") + QString::number(page.pageNumber);
      // Reuse by source path is off because all pages record the same document as their source;
      // matching on it could hand back one page's picture for another.
      MediaImportOptions options{.displayNameOverride = name,
                                 .preferredName = name + QStringLiteral(".png"),
                                 .preferredType = MediaItemType::image,
                                 .recordSourcePath = path,
                                 .reuseExistingBySourcePath = false};
      QCoro::Task<PreparedMediaImport> copying = d.media->prepareNewImport(page.filePath, options);
      prepared << co_await std::move(copying);
      copied << prepared.back().record;  // its copy goes again should the import fail
    }
    // The last check before rows are written; a stop here still needs only the copied files
    // removed.
    if (stopped()) throw OperationCancelled();
    QCoro::Task<QList<MediaItemRecord>> recording = d.media->recordPrepared(prepared);
    imported = co_await std::move(recording);
    // From here on `imported` covers the same files. Clearing any earlier would leave the copies
    // behind if recording failed; not clearing would have the roll-back delete files ahead of
    // their rows.
    copied.clear();

    report(onProgress, DocumentImportStage::creatingPresentation, QStringLiteral("Creating presentation…"));
    QCoro::Task<DocumentImportResult> creating = d.creator->create(imported, request);
    result = co_await std::move(creating);
    report(onProgress, DocumentImportStage::completed, importedSlidesMessage(result.slideCount), result.slideCount,
           result.slideCount);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // Holds something only if the failure came before the rows were recorded; after that it is
    // empty and the next step does the work.
    removeMediaFiles(copied);
    // Returns at once when nothing was recorded, so an early failure does not touch the database.
    QCoro::Task<> undoing = rollbackImportedMedia(d.database, d.media->workspaceId(), imported);
    co_await std::move(undoing);
    // Rethrown to sort by type: an import exception keeps its own message and stage, while
    // anything else is wrapped.
    try {
      std::rethrow_exception(failure);
    } catch (const DocumentImportException&) {
      throw;
    } catch (...) {
      // The original error goes along as the cause, so a caller can still tell a cancellation from
      // a failure. The stage is `preparing` whichever step failed.
      throw DocumentImportException(messageWithDetail(kDocumentFailed, failure), DocumentImportStage::preparing, failure);
    }
  }
  co_return result;
}

}  // namespace tivro
