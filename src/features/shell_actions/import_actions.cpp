// Bringing clipboard text, text files and documents into the sidebar's target collection.
#include <algorithm>

#include "features/document_import/models/import_text.h"
#include "features/content/state/content_providers.h"
#include "features/media_library/state/media_activity_state.h"
#include "features/service_workflow/models/collection_refs.h"
#include "features/shell_actions/tivro_shell_actions.h"
#include "features/service_workflow/state/app_workflow_opening_actions.h"
#include "platform/log/log.h"

namespace tivro {
namespace {

// Shared by the exception thrown for an empty clipboard and by buildPreview, which receives it as
// an argument.
const QString kClipboardEmpty = QStringLiteral("The clipboard does not contain any slide content.");

// False for no target and for a service. The actions below return nullopt in that case, and their
// later dereference of the target depends on this check.
bool isImportTarget(const std::optional<WorkflowCollectionRef>& target) {
  return target && target->kind != WorkflowCollectionKind::service;
}

// The request's library and playlist ids from the target; a category gives neither.
DocumentImportRequest requestFor(const WorkflowCollectionRef& target, QString filePath,
                                 std::optional<QString> title = std::nullopt, WorkerStop stop = {}) {
  DocumentImportRequest request{.filePath = std::move(filePath), .title = std::move(title), .stop = std::move(stop)};
  // At most one id is set: a playlist target fills playlistId and leaves libraryId unset.
  if (target.kind == WorkflowCollectionKind::library) request.libraryId = target.id;
  if (target.kind == WorkflowCollectionKind::playlist) request.playlistId = target.id;
  return request;
}

}  // namespace

// Has two ways to give no preview: nullopt when the target cannot take an import, and an exception
// when the clipboard has nothing to import.
QCoro::Task<std::optional<TextImportPreview>> TivroShellActions::prepareUpcomingTextImportFromClipboard(
    std::optional<WorkflowCollectionRef> target) {
  // Comes before the clipboard read, so an unsuitable target never raises the empty clipboard
  // error.
  if (!isImportTarget(target)) co_return std::nullopt;
  std::shared_ptr<ClipboardTextReader> clipboard = ref_.read(clipboardTextReaderProvider);
  QCoro::Task<std::optional<QString>> read = clipboard->readPlainText();
  // An empty string is rejected below just like a missing one, because all_of is true for an empty
  // range.
  std::optional<QString> text = co_await std::move(read);
  // Stops at the first letter: no copy of a long text on this thread.
  if (!text || std::all_of(text->cbegin(), text->cend(), isImportTextSpace))
    throw DocumentImportException(kClipboardEmpty, DocumentImportStage::preparing);
  std::shared_ptr<TextDocumentImportService> service = ref_.read(textDocumentImportServiceProvider);
  // Clipboard text has no file behind it, so a fixed name fills the request's path.
  DocumentImportRequest request = requestFor(*target, QStringLiteral("clipboard.txt"), QStringLiteral("Clipboard Import"));
  // The text is moved out of the optional and must not be used after this call.
  QCoro::Task<TextImportPreview> build = service->buildPreview(kClipboardEmpty, *std::move(text), std::move(request),
                                                               QStringLiteral("Clipboard"), TextImportSourceType::clipboard);
  TextImportPreview preview = co_await std::move(build);
  co_return preview;
}

QCoro::Task<std::optional<TextImportPreview>> TivroShellActions::prepareUpcomingTextImportFromFile(
    std::optional<WorkflowCollectionRef> target, QString filePath) {
  if (!isImportTarget(target)) co_return std::nullopt;
  std::shared_ptr<TextDocumentImportService> service = ref_.read(textDocumentImportServiceProvider);
  // The target only decides whether a preview is made. Its ids are not in this request;
  // importUpcomingPreparedText adds them when the import itself runs.
  QCoro::Task<TextImportPreview> build = service->buildFilePreview({.filePath = std::move(filePath)});
  TextImportPreview preview = co_await std::move(build);
  co_return preview;
}

QCoro::Task<std::optional<DocumentImportResult>> TivroShellActions::importUpcomingPreparedText(
    std::optional<WorkflowCollectionRef> target, DocumentImportProgressCallback onProgress, TextImportPreview preview,
    QString title, WorkerStop stop) {
  if (!isImportTarget(target)) co_return std::nullopt;
  std::shared_ptr<TextDocumentImportService> service = ref_.read(textDocumentImportServiceProvider);
  // Built anew from the target passed to this call, so that target decides where the slides go;
  // the preview supplies the path and title. The caller's own title travels separately, as the
  // last argument of importParsedSlides.
  DocumentImportRequest request = requestFor(*target, preview.request.filePath, preview.title, std::move(stop));
  QCoro::Task<DocumentImportResult> import =
      service->importParsedSlides(std::move(onProgress), std::move(request), preview.slideTexts, std::move(title));
  // A failed import throws here, so nothing is opened.
  DocumentImportResult result = co_await std::move(import);
  openImported(*target, result);
  co_return result;
}

QCoro::Task<std::optional<DocumentImportResult>> TivroShellActions::importUpcomingDocumentFromFile(
    std::optional<WorkflowCollectionRef> target, DocumentImportProgressCallback onProgress, QString filePath,
    WorkerStop stop) {
  if (!isImportTarget(target)) co_return std::nullopt;
  std::shared_ptr<DocumentSlideImportService> service = ref_.read(documentSlideImportServiceProvider);
  // No title is passed in the request, unlike in the text imports.
  QCoro::Task<DocumentImportResult> import =
      service->importDocument(std::move(onProgress), requestFor(*target, std::move(filePath), std::nullopt, std::move(stop)));
  DocumentImportResult result = co_await std::move(import);
  // New media rows move the media revision by themselves; the media views read again.
  openImported(*target, result);
  // The result is returned even when openImported found nothing to open.
  co_return result;
}

// A category import takes the category's type unless it already has one of its types; that
// store runs on unawaited (its failure is logged) so the presentation opens at once.
void TivroShellActions::openImported(const WorkflowCollectionRef& target, const DocumentImportResult& result) {
  AppWorkflowOpeningActions& opening = *ref_.read(appWorkflowOpeningProvider);
  ContentPresentation presentation = result.presentation;
  if (target.kind == WorkflowCollectionKind::category) {
    const std::optional<LibraryCategory> category = categoryOfCollection(target);
    // Stays empty when the target yields no category or the category has no type for new items;
    // the presentation then keeps its imported type.
    const std::optional<PresentationType> type = category ? category->newItemType() : std::nullopt;
    const std::optional<PresentationTypeSet> covered = category ? category->presentationTypes() : std::nullopt;
    // With a category covering A and B that gives new items A, an imported B stays B and an
    // imported C becomes A.
    if (type && !(covered && covered->contains(presentation.type))) {
      // Changes the local copy, which is both stored and opened; the result handed back to the
      // caller keeps the imported type.
      presentation = presentation.copyWith({.type = *type});
      std::shared_ptr<PresentationsRepository> repo = ref_.read(presentationsRepositoryProvider);
      // The empty success callback captures repo to keep the repository alive until the store has
      // finished. If the store fails, the presentation is already open with the new type and only
      // the warning tells of it.
      repo->updatePresentation(presentation).then([repo] {}, [](const std::exception& e) {
        logWarning(u"shell.importRetypeFailed", {{"error", e.what()}});
      });
    }
    opening.openPresentation(target, openedPresentationRef(presentation, target));
    return;
  }
  if (target.kind == WorkflowCollectionKind::library) {
    opening.openPresentation(target, openedPresentationRef(presentation, target));
    return;
  }
  // Without a playlist entry in the result nothing is opened, as there is no entry id to open it
  // under.
  if (target.kind == WorkflowCollectionKind::playlist && result.playlistEntry) {
    // A temporary record, so that the title comes from the same displayTitle rule as in
    // openPlaylistEntry.
    const ContentPlaylistEntryRecord record{.entry = *result.playlistEntry, .presentation = presentation};
    opening.openPresentation(target, openedPresentationRef(presentation, target, record.displayTitle()), true,
                             result.playlistEntry->id);
  }
}

}  // namespace tivro
