/*
 * Wires up the import services from shared providers, so callers receive a ready service instead
 * of assembling one. The database, the workspace scope and the repositories flow into a
 * presentation creator, and both the text service and the document service are built around that
 * creator. Dependencies are taken with watch, so a change in one of them rebuilds the creator and
 * then the services that depend on it.
 */
#include "features/document_import/state/document_import_providers.h"

#include "features/account/state/current_workspace_scope.h"
#include "features/content/state/content_providers.h"
#include "features/media_library/state/media_activity_state.h"
#include "features/slides/state/slides_providers.h"
#include "platform/async/errors.h"
#include "shared/database/app_database_provider.h"

namespace tivro {
namespace {

// Passing the Ref in makes the database a watched dependency of whichever provider calls this. A
// null database throws here, so no importer is built around one.
std::shared_ptr<TivroDatabase> importDatabase(Ref& ref) {
  std::shared_ptr<TivroDatabase> database = ref.watch(appDatabaseProvider);
  if (!database)
    throw UnimplementedError(QStringLiteral("appDatabaseProvider must be overridden before using document import."));
  return database;
}

}  // namespace

const Provider<TextSlideParser> textSlideParserProvider([](Ref&) { return TextSlideParser{}; },
                                                        {.name = "textSlideParser"});

const Provider<std::shared_ptr<ImportedPresentationCreator>> importedPresentationCreatorProvider(
    [](Ref& ref) {
      std::shared_ptr<TivroDatabase> database = importDatabase(ref);
      const CurrentWorkspaceScope scope = ref.watch(currentWorkspaceScopeProvider);
      // The workspace id is passed on only when the scope is ready. Until then the creator gets
      // nullopt, not whatever id an unready scope holds.
      return std::make_shared<ImportedPresentationCreator>(ImportedPresentationCreator::Dependencies{
          .database = std::move(database),
          .workspaceId = scope.isReady ? std::optional<QString>(scope.workspaceId) : std::nullopt,
          .presentations = ref.watch(presentationsRepositoryProvider),
          .playlistEntries = ref.watch(playlistEntriesRepositoryProvider),
          .slides = ref.watch(slidesRepositoryProvider),
      });
    },
    {.name = "importedPresentationCreator"});

const Provider<std::shared_ptr<TextDocumentImportService>> textDocumentImportServiceProvider(
    [](Ref& ref) -> std::shared_ptr<TextDocumentImportService> {
      return std::make_shared<TextDocumentImporter>(ref.watch(importedPresentationCreatorProvider),
                                                    ref.watch(textSlideParserProvider));
    },
    {.name = "textDocumentImportService"});

const Provider<std::shared_ptr<ClipboardTextReader>> clipboardTextReaderProvider(
    [](Ref&) -> std::shared_ptr<ClipboardTextReader> { return std::make_shared<SystemClipboardTextReader>(); },
    {.name = "clipboardTextReader"});

// Watches nothing, so a change of workspace leaves the rasterizer in place while the importer that
// uses it is rebuilt.
const Provider<std::shared_ptr<PdfSlideRasterizer>> pdfSlideRasterizerProvider(
    [](Ref&) -> std::shared_ptr<PdfSlideRasterizer> {
      return std::make_shared<PdfRenderSlideRasterizer>(popplerRasterOperations());
    },
    {.name = "pdfSlideRasterizer"});

const Provider<std::shared_ptr<DocumentSlideImportService>> documentSlideImportServiceProvider(
    [](Ref& ref) -> std::shared_ptr<DocumentSlideImportService> {
      std::shared_ptr<TivroDatabase> database = importDatabase(ref);
      // This importer takes the same creator as the text import, so both create presentations for
      // the same workspace id.
      return std::make_shared<DocumentSlideImporter>(DocumentSlideImporter::Dependencies{
          .database = std::move(database),
          .media = ref.watch(mediaImportServiceProvider),
          .creator = ref.watch(importedPresentationCreatorProvider),
          .rasterizer = ref.watch(pdfSlideRasterizerProvider),
      });
    },
    {.name = "documentSlideImportService"});

}  // namespace tivro
