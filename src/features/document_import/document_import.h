/*
 * Separates callers from the importers: they take an abstract service from a provider and never
 * name the class behind it. Text is imported in two steps, a preview and then importParsedSlides
 * with the request, title and slide texts it holds, so the user can be asked in between. A slide
 * document takes a single call. Progress arrives through a callback, and failure as a
 * DocumentImportException.
 */
#pragma once
// What the shell uses of text and document import: the request and result records, the
// clipboard reader and the two import services.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

#include "features/content/models/content_models.h"
#include "platform/state/state.h"

namespace tivro {

enum class DocumentImportStage {
  preparing,
  readingPowerPoint,
  rasterizingPages,
  importingPageAssets,
  drawingShapes,
  copyingPictures,
  parsingText,
  creatingPresentation,
  completed,
};

// A failed import, with a message for the user and the stage it failed in.
class DocumentImportException : public std::runtime_error {
 public:
  // The base class is initialised first, so it copies the message before the member takes it by
  // move. what() gives the UTF-8 form and message() the QString.
  DocumentImportException(QString message, DocumentImportStage stage)
      : std::runtime_error(message.toStdString()), message_(std::move(message)), stage_(stage) {}
  const QString& message() const { return message_; }
  DocumentImportStage stage() const { return stage_; }

 private:
  QString message_;
  DocumentImportStage stage_;
};

// Both numbers start at 0, so a total of 0 has to be expected before dividing by it.
struct DocumentImportProgress {
  DocumentImportStage stage = DocumentImportStage::preparing;
  QString message{};
  int current = 0;
  int total = 0;
  bool operator==(const DocumentImportProgress&) const = default;
};
using DocumentImportProgressCallback = std::function<void(const DocumentImportProgress&)>;

// Library, playlist and title may be left open. None differs from an empty string here, also when
// two requests are compared.
struct DocumentImportRequest {
  QString filePath{};
  std::optional<QString> libraryId{};
  std::optional<QString> playlistId{};
  std::optional<QString> title{};
  bool operator==(const DocumentImportRequest&) const = default;
};

struct DocumentImportResult {
  ContentPresentation presentation{};
  std::optional<ContentPlaylistEntry> playlistEntry{};
  int slideCount = 0;
  int pictureCount = 0;
  QStringList reportLines{};
  bool operator==(const DocumentImportResult&) const = default;
};

enum class TextImportSourceType { clipboard, file };

// Carries the original request along, so the second step needs nothing beyond this record.
struct TextImportPreview {
  TextImportSourceType sourceType = TextImportSourceType::file;
  QString sourceLabel{};
  QString title{};
  DocumentImportRequest request{};
  QStringList slideTexts{};
  bool operator==(const TextImportPreview&) const = default;
};

class ClipboardTextReader {
 public:
  virtual ~ClipboardTextReader() = default;
  // None when the clipboard holds no text.
  virtual QCoro::Task<std::optional<QString>> readPlainText() = 0;
};

class TextDocumentImportService {
 public:
  virtual ~TextDocumentImportService() = default;
  // Answers directly because the text is already at hand; buildFilePreview has to read a file
  // first and therefore returns a task.
  virtual TextImportPreview buildPreview(QString emptyMessage, QString text, DocumentImportRequest request,
                                         QString sourceLabel, TextImportSourceType sourceType) = 0;
  virtual QCoro::Task<TextImportPreview> buildFilePreview(DocumentImportRequest request) = 0;
  // Arguments come by value so that a coroutine implementing this owns them in its frame;
  // references could dangle once it suspends.
  virtual QCoro::Task<DocumentImportResult> importParsedSlides(DocumentImportProgressCallback onProgress,
                                                               DocumentImportRequest request, QStringList slideTexts,
                                                               QString title) = 0;
};

class DocumentSlideImportService {
 public:
  virtual ~DocumentSlideImportService() = default;
  virtual QCoro::Task<DocumentImportResult> importDocument(DocumentImportProgressCallback onProgress,
                                                           DocumentImportRequest request) = 0;
};

// The message every import gives until the importers are built.
inline const QString kImportNotAvailable = QStringLiteral("Importing is not available yet.");

std::shared_ptr<ClipboardTextReader> makeSystemClipboardReader();
std::shared_ptr<TextDocumentImportService> makeUnavailableTextImport();
std::shared_ptr<DocumentSlideImportService> makeUnavailableDocumentImport();

// Inline gives the whole program one provider object, even though many sources include this
// header. Replacing a factory here changes the service for all callers.
inline const auto clipboardTextReaderProvider = Provider<std::shared_ptr<ClipboardTextReader>>(
    [](Ref&) { return makeSystemClipboardReader(); }, {.name = "clipboardTextReader"});
inline const auto textDocumentImportServiceProvider = Provider<std::shared_ptr<TextDocumentImportService>>(
    [](Ref&) { return makeUnavailableTextImport(); }, {.name = "textDocumentImportService"});
inline const auto documentSlideImportServiceProvider = Provider<std::shared_ptr<DocumentSlideImportService>>(
    [](Ref&) { return makeUnavailableDocumentImport(); }, {.name = "documentSlideImportService"});

}  // namespace tivro
