#include "features/document_import/services/text_document_import_service.h"

#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include "features/document_import/models/import_text.h"

namespace tivro {
namespace {

const QString kTextFailed = QStringLiteral("The text file could not be imported.");
const QString kNoSlideContent = QStringLiteral("The selected text file did not contain any slide content.");

struct TextFileRead {
  DecodedImportText decoded{};
  QStringList slides{};
  std::optional<QString> failure{};
};

// Read, decoded and cut into slides on a worker: a file of many megabytes never holds the UI.
TextFileRead readTextFile(const QString& path, const TextSlideParser& parser) {
  TextFileRead read;
  QFile file(path);
  if (file.size() > kMaxImportTextBytes) {
    read.failure = QStringLiteral("The file is larger than 16 MiB.");
    return read;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    read.failure = file.errorString();
    return read;
  }
  const QByteArray bytes = file.read(kMaxImportTextBytes + 1);
  if (bytes.size() > kMaxImportTextBytes) {
    read.failure = QStringLiteral("The file is larger than 16 MiB.");
    return read;
  }
  read.decoded = decodeImportTextStrict(bytes);
  if (read.decoded.error) {
    read.failure = read.decoded.error;
    return read;
  }
  read.slides = parser.parse(read.decoded.text);
  return read;
}

TextImportPreview previewOf(const QString& emptyMessage, QStringList slides, DocumentImportRequest request,
                            const QString& sourceLabel, TextImportSourceType sourceType) {
  if (slides.isEmpty()) throw DocumentImportException(emptyMessage, DocumentImportStage::parsingText);
  const QString label = trimImportText(sourceLabel).isEmpty() ? QStringLiteral("Text import") : sourceLabel;
  const QString title = ImportedPresentationCreator::resolvedPresentationTitle(request);
  return TextImportPreview{.sourceType = sourceType,
                           .sourceLabel = label,
                           .title = title,
                           .request = std::move(request),
                           .slideTexts = std::move(slides)};
}

}  // namespace

QString TextDocumentImportService::resolveImportTitle(const DocumentImportRequest& request, const QString& typedTitle) {
  const QString typed = trimImportText(typedTitle);
  if (!typed.isEmpty()) return typed;
  const QString asked = trimImportText(request.title.value_or(QString()));
  if (!asked.isEmpty()) return asked;
  return ImportedPresentationCreator::resolvedPresentationTitle(request);
}

TextImportPreview TextDocumentImporter::buildPreview(QString emptyMessage, QString text, DocumentImportRequest request,
                                                     QString sourceLabel, TextImportSourceType sourceType) {
  return previewOf(emptyMessage, parser_.parse(text), std::move(request), sourceLabel, sourceType);
}

QCoro::Task<TextImportPreview> TextDocumentImporter::buildFilePreview(DocumentImportRequest request) {
  const QString path = trimImportText(request.filePath);
  if (path.isEmpty())
    throw DocumentImportException(QStringLiteral("Select a text file to import."), DocumentImportStage::preparing);
  if (!QFileInfo(path).isFile())
    throw DocumentImportException(QStringLiteral("The selected text file is no longer available."),
                                  DocumentImportStage::preparing);
  const TextSlideParser parser = parser_;
  QFuture<TextFileRead> reading = QtConcurrent::run([path, parser] { return readTextFile(path, parser); });
  TextFileRead read = co_await std::move(reading);
  if (read.failure)
    throw DocumentImportException(kTextFailed + u' ' + *read.failure, DocumentImportStage::preparing);
  TextImportPreview preview = previewOf(kNoSlideContent, std::move(read.slides), std::move(request),
                                        QFileInfo(path).fileName(), TextImportSourceType::file);
  co_return preview;
}

QCoro::Task<DocumentImportResult> TextDocumentImporter::importParsedSlides(DocumentImportProgressCallback onProgress,
                                                                           DocumentImportRequest request,
                                                                           QStringList slideTexts, QString title) {
  const std::shared_ptr<ImportedPresentationCreator> creator = creator_;
  if (slideTexts.isEmpty()) throw DocumentImportException(kNoSlideContent, DocumentImportStage::parsingText);
  try {
    if (onProgress)
      onProgress({.stage = DocumentImportStage::creatingPresentation, .message = QStringLiteral("Creating presentation…")});
    DocumentImportRequest resolved{.filePath = request.filePath,
                                   .libraryId = request.libraryId,
                                   .playlistId = request.playlistId,
                                   .title = resolveImportTitle(request, title)};
    QCoro::Task<DocumentImportResult> creating = creator->createTextSlides(resolved, slideTexts);
    DocumentImportResult result = co_await std::move(creating);
    if (onProgress)
      onProgress({.stage = DocumentImportStage::completed,
                  .message = importedSlidesMessage(result.slideCount),
                  .current = result.slideCount,
                  .total = result.slideCount});
    co_return result;
  } catch (const DocumentImportException&) {
    throw;
  } catch (...) {
    throw DocumentImportException(messageWithDetail(kTextFailed, std::current_exception()),
                                  DocumentImportStage::creatingPresentation, std::current_exception());
  }
}

}  // namespace tivro
