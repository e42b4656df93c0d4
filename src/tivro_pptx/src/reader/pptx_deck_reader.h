#pragma once
// The one entry of the PowerPoint reader: a .pptx file becomes a PptxDeck of the visible
// slides, their titles, notes, elements and backgrounds, with the warnings of the read.
#include "platform/async/worker_stop.h"
#include "tivro_pptx/src/package/pptx_package.h"

namespace tivro {

// Throws PptxFormatException (or a file-system error) when the file cannot be imported, and
// OperationCancelled at the next slide once `stop` is stopped.
PptxDeck readPptx(const QString& path, const WorkerStop* stop = nullptr);
PptxDeck readDeck(PptxPackage& package, const WorkerStop* stop = nullptr);

// Text of the first title placeholder, lines joined by blanks; null when there is none or it is empty.
std::optional<QString> pptxSlideTitle(pugi::xml_node slideRoot);
// Text of the body placeholder of the slide's notes, as written; empty without notes.
QString pptxSlideNotes(PptxPackage& package, const QString& slidePartName);
// One line per paragraph: runs and fields, with breaks as line feeds.
QString pptxPlainText(pugi::xml_node shape);
// The placeholder's type ("body" when it names none), or null for a shape that is no placeholder.
std::optional<QString> pptxPlaceholderType(pugi::xml_node shape);

}  // namespace tivro
