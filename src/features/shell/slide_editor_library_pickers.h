#pragma once
// The slide editor's pickers as the program runs them: files through the system dialog, and
// background pictures and videos from the media library's own picker.
#include "platform/state/state.h"

#include <memory>

namespace tivro {

class SlideEditorPickers;

// Library picks offer the media library's items; file picks go to `files`.
std::shared_ptr<SlideEditorPickers> makeSlideEditorLibraryPickers(std::shared_ptr<SlideEditorPickers> files);

Override slideEditorLibraryPickersOverride();

}  // namespace tivro
