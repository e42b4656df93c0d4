#pragma once
// What every document and text import passes around: the request, its progress reports, its
// result, its failure and, for text, the preview shown before anything is written.
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

#include "features/content/models/content_models.h"
#include "platform/async/worker_stop.h"

namespace tivro {

// In the order the progress dialog lists its stages.
enum class DocumentImportStage {
  preparing,
  readingPowerPoint,
  drawingShapes,
  copyingPictures,
  rasterizingPages,
  importingPageAssets,
  parsingText,
  creatingPresentation,
  completed,
};
QString toString(DocumentImportStage stage);

enum class DocumentImportSourceType { pdf, pptx };
QString toString(DocumentImportSourceType type);

enum class TextImportSourceType { file, clipboard };
QString toString(TextImportSourceType type);

// A failed import: a message shown to the user unchanged, the stage it failed in and, when an
// other error was wrapped, that error.
class DocumentImportException : public std::runtime_error {
 public:
  DocumentImportException(QString message, DocumentImportStage stage, std::exception_ptr cause = nullptr)
      : std::runtime_error(message.toStdString()), message_(std::move(message)), stage_(stage), cause_(std::move(cause)) {}
  const QString& message() const { return message_; }
  DocumentImportStage stage() const { return stage_; }
  const std::exception_ptr& cause() const { return cause_; }

 private:
  QString message_;
  DocumentImportStage stage_;
  std::exception_ptr cause_;
};

// The detail an unexpected error adds to a failure message: its text, else its type's name,
// neither when empty or just "Exception".
std::optional<QString> describeUnexpectedError(const std::exception_ptr& error);
// `lead` alone, or `lead`, one blank and the error's detail.
QString messageWithDetail(const QString& lead, const std::exception_ptr& error);

struct DocumentImportProgress {
  DocumentImportStage stage = DocumentImportStage::preparing;
  QString message{};
  int current = 0;
  int total = 0;  // below 1: no fraction
  bool operator==(const DocumentImportProgress&) const = default;
};
using DocumentImportProgressCallback = std::function<void(const DocumentImportProgress&)>;

struct DocumentImportRequest {
  QString filePath{};  // "clipboard.txt" for the clipboard
  std::optional<QString> libraryId{};   // none or blank: the workspace's default library
  std::optional<QString> playlistId{};  // none or blank: not added to a playlist
  std::optional<QString> title{};       // none or blank: from the file name
  // A Cancel or a close stops the import at its next step and it leaves nothing behind; not
  // part of what is asked for, so requests compare without it.
  WorkerStop stop = WorkerStop::forImport();
  bool operator==(const DocumentImportRequest& other) const {
    return filePath == other.filePath && libraryId == other.libraryId && playlistId == other.playlistId &&
           title == other.title;
  }
};

struct DocumentImportResult {
  ContentPresentation presentation{};
  std::optional<ContentPlaylistEntry> playlistEntry{};
  int slideCount = 0;
  int pictureCount = 0;
  QStringList reportLines{};  // a report is shown only when there are some
  QString reportTitle{};      // what was imported, as the report's title names it
  bool operator==(const DocumentImportResult&) const = default;
};

struct TextImportPreview {
  TextImportSourceType sourceType = TextImportSourceType::file;
  QString sourceLabel{};
  QString title{};
  DocumentImportRequest request{};
  QStringList slideTexts{};  // never empty
  bool operator==(const TextImportPreview&) const = default;

  // The first three slide texts, for the preview dialog.
  QStringList previewSlideTexts() const { return slideTexts.mid(0, 3); }
};

// "Imported N slide." or "Imported N slides."
QString importedSlidesMessage(int count);

}  // namespace tivro
