#pragma once
// The document and text import as the shell reaches it. The services follow the database, the
// workspace and its repositories: a change of workspace gives new ones.
#include <memory>

#include "features/document_import/services/clipboard_text_reader.h"
#include "features/document_import/services/document_slide_import_service.h"
#include "features/document_import/services/text_document_import_service.h"
#include "platform/state/state.h"

namespace tivro {

extern const Provider<TextSlideParser> textSlideParserProvider;
extern const Provider<std::shared_ptr<ImportedPresentationCreator>> importedPresentationCreatorProvider;
extern const Provider<std::shared_ptr<TextDocumentImportService>> textDocumentImportServiceProvider;
extern const Provider<std::shared_ptr<ClipboardTextReader>> clipboardTextReaderProvider;
extern const Provider<std::shared_ptr<PdfSlideRasterizer>> pdfSlideRasterizerProvider;
extern const Provider<std::shared_ptr<DocumentSlideImportService>> documentSlideImportServiceProvider;

}  // namespace tivro
