/*
 * Takes text, given directly or read from a file, to a preview of its slides, and then makes a
 * presentation from slide texts. buildFilePreview reads the file on a worker and hands the text to
 * buildPreview, which cuts it into slides on a worker as well. importParsedSlides is a separate
 * later step that takes the slide texts and a title and leaves the creation to creator_. The
 * checks here report failure as a DocumentImportException that names the stage reached.
 */
#include "features/document_import/services/text_document_import_service.h"

#include <QFile>
#include <QFileInfo>

#include "features/document_import/models/import_text.h"
#include "platform/async/worker_task.h"

namespace tivro {
namespace {

const QString kTextFailed = QStringLiteral("The text file could not be imported.");
const QString kNoSlideContent = QStringLiteral("The selected text file did not contain any slide content.");

// Either `failure` is set and `text` is empty, or `text` holds the decoded file. The failure
// travels back as a value so that the caller can put its own message in front.
struct TextFileRead {
  QString text{};
  std::optional<QString> failure{};
};

// Read and decoded on a worker: a file of many megabytes never holds the UI.
TextFileRead readTextFile(const QString& path) {
  TextFileRead read;
  QFile file(path);
  // Refuses a large file before it is opened.
  if (file.size() > kMaxImportTextBytes) {
    read.failure = QStringLiteral("The file is larger than 16 MiB.");
    return read;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    read.failure = file.errorString();
    return read;
  }
  // Asking for one byte over the limit shows whether more is there, even if the file grew after
  // the size check. A file of exactly the limit passes.
  const QByteArray bytes = file.read(kMaxImportTextBytes + 1);
  if (bytes.size() > kMaxImportTextBytes) {
    read.failure = QStringLiteral("The file is larger than 16 MiB.");
    return read;
  }
  DecodedImportText decoded = decodeImportTextStrict(bytes);
  if (decoded.error) read.failure = decoded.error;
  else read.text = std::move(decoded.text);
  return read;
}

TextImportPreview previewOf(const QString& emptyMessage, QStringList slides, DocumentImportRequest request,
                            const QString& sourceLabel, TextImportSourceType sourceType) {
  if (slides.isEmpty()) throw DocumentImportException(emptyMessage, DocumentImportStage::parsingText);
  // Trimming only decides whether the label is blank; any other label is kept as given.
  const QString label = trimImportText(sourceLabel).isEmpty() ? QStringLiteral("Text import") : sourceLabel;
  // Worked out before the request is moved into the preview.
  const QString title = ImportedPresentationCreator::resolvedPresentationTitle(request);
  return TextImportPreview{.sourceType = sourceType,
                           .sourceLabel = label,
                           .title = title,
                           .request = std::move(request),
                           .slideTexts = std::move(slides)};
}

}  // namespace

// The typed title wins, then the request's own, then the creator's fallback. Blank counts as
// absent: a typed "  " with "Report" in the request gives "Report".
QString TextDocumentImportService::resolveImportTitle(const DocumentImportRequest& request, const QString& typedTitle) {
  const QString typed = trimImportText(typedTitle);
  if (!typed.isEmpty()) return typed;
  const QString asked = trimImportText(request.title.value_or(QString()));
  if (!asked.isEmpty()) return asked;
  return ImportedPresentationCreator::resolvedPresentationTitle(request);
}

// Parameters are taken by value because the coroutine still needs them after it suspends;
// references could dangle by then.
QCoro::Task<TextImportPreview> TextDocumentImporter::buildPreview(QString emptyMessage, QString text,
                                                                  DocumentImportRequest request, QString sourceLabel,
                                                                  TextImportSourceType sourceType) {
  // A copy, so that the worker uses neither the importer nor its parser.
  const TextSlideParser parser = parser_;
  const auto cut = [parser, text = std::move(text)] { return parser.parse(text); };
  QCoro::Task<QStringList> cutting = onWorker(cut);
  QStringList slides = co_await std::move(cutting);
  co_return previewOf(emptyMessage, std::move(slides), std::move(request), sourceLabel, sourceType);
}

QCoro::Task<TextImportPreview> TextDocumentImporter::buildFilePreview(DocumentImportRequest request) {
  // The trimmed path serves the check, the read and the label, while the request keeps the path it
  // came with.
  const QString path = trimImportText(request.filePath);
  if (path.isEmpty())
    throw DocumentImportException(QStringLiteral("Select a text file to import."), DocumentImportStage::preparing);
  // Refuses folders as well as files that are gone.
  if (!QFileInfo(path).isFile())
    throw DocumentImportException(QStringLiteral("The selected text file is no longer available."),
                                  DocumentImportStage::preparing);
  const auto read = [path] { return readTextFile(path); };
  QCoro::Task<TextFileRead> reading = onWorker(read);
  TextFileRead file = co_await std::move(reading);
  // Joins both sentences, as in "The text file could not be imported. The file is larger than 16
  // MiB."
  if (file.failure)
    throw DocumentImportException(kTextFailed + u' ' + *file.failure, DocumentImportStage::preparing);
  // Called on the importer after the read has finished, so the importer must still exist then.
  QCoro::Task<TextImportPreview> previewing = buildPreview(kNoSlideContent, std::move(file.text), std::move(request),
                                                           QFileInfo(path).fileName(), TextImportSourceType::file);
  co_return co_await std::move(previewing);
}

QCoro::Task<DocumentImportResult> TextDocumentImporter::importParsedSlides(DocumentImportProgressCallback onProgress,
                                                                           DocumentImportRequest request,
                                                                           QStringList slideTexts, QString title) {
  // This copy keeps the creator alive while the coroutine is suspended, even if the importer goes
  // away.
  const std::shared_ptr<ImportedPresentationCreator> creator = creator_;
  if (slideTexts.isEmpty()) throw DocumentImportException(kNoSlideContent, DocumentImportStage::parsingText);
  try {
    if (onProgress)
      onProgress({.stage = DocumentImportStage::creatingPresentation, .message = QStringLiteral("Creating presentation…")});
    // Same request with the title settled. A field added to the request later has to be copied
    // here too, or the creator sees its default.
    DocumentImportRequest resolved{.filePath = request.filePath,
                                   .libraryId = request.libraryId,
                                   .playlistId = request.playlistId,
                                   .title = resolveImportTitle(request, title),
                                   .stop = request.stop};
    QCoro::Task<DocumentImportResult> creating = creator->createTextSlides(resolved, slideTexts);
    DocumentImportResult result = co_await std::move(creating);
    if (onProgress)
      onProgress({.stage = DocumentImportStage::completed,
                  .message = importedSlidesMessage(result.slideCount),
                  .current = result.slideCount,
                  .total = result.slideCount});
    co_return result;
  } catch (const DocumentImportException&) {
    // Passed on unchanged, which keeps the stage and message set where it was thrown.
    throw;
  } catch (...) {
    // Anything else, an exception from onProgress included, is wrapped with its detail in the
    // message and the original attached.
    throw DocumentImportException(messageWithDetail(kTextFailed, std::current_exception()),
                                  DocumentImportStage::creatingPresentation, std::current_exception());
  }
}

}  // namespace tivro
