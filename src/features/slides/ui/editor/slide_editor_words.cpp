/*
 * Provides the default holder, whose functions are all empty until overridden.
 */
#include "features/slides/ui/editor/slide_editor_words.h"

namespace tivro {

const Provider<SlideEditorWords> slideEditorWordsProvider(
    [](Ref&) { return SlideEditorWords{}; }, {.name = "slideEditorWords"});

}  // namespace tivro
