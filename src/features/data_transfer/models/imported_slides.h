#pragma once
// Slides brought in from a transfer file: new slide and element ids, and media references
// pointed at the copies the import made (or reused).
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

#include "features/slides/models/slide.h"

namespace tivro {

// A media library item the import created or reused.
struct ImportedMediaRef {
  QString mediaKey{};
  QString filePath{};
  bool operator==(const ImportedMediaRef&) const = default;
};
using ImportedMediaMap = QHash<QString, ImportedMediaRef>;

// Finds the imported item for a reference by media key and path, both trimmed, an empty one
// never matching.
using ImportedMediaResolver =
    std::function<std::optional<ImportedMediaRef>(const QString& mediaKey, const QString& path)>;

// The map's item for the trimmed text; none for absent or blank text.
std::optional<ImportedMediaRef> resolveImportedMedia(const ImportedMediaMap& map, const std::optional<QString>& text);

// The picture and the video each get the resolved item's key and path, or lose both when
// nothing resolves. Every other field is kept.
SlideBackground rewriteImportedBackground(const SlideBackground& background, const ImportedMediaResolver& resolve);
// A picture's or video's file path, or a text box's background picture, becomes the resolved
// item's path; an element whose path does not resolve is kept as it is.
SlideElement rewriteImportedElement(const SlideElement& element, const ImportedMediaResolver& resolve);
// A new "slide" id, rewritten media, and each element with a new id named by its kind; stamped
// with now.
Slide rewriteImportedSlideMedia(const Slide& slide, const ImportedMediaResolver& resolve);

// The workspace import's rule: by media key in `byKey`, else by path in `byPath`.
Slide rewriteSlideForImport(const Slide& slide, const ImportedMediaMap& byKey, const ImportedMediaMap& byPath);

}  // namespace tivro
