#pragma once
#include <QString>

namespace tivro {

// editor: the slide editor's stage; preview: outputs, monitors and audience slide layers;
// thumbnail: slide thumbnails, template tiles and offscreen frames.
enum class SlideCanvasMode { editor, preview, thumbnail };

}  // namespace tivro
