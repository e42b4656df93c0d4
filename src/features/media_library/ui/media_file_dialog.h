#pragma once
// The system file dialog as the media import's picker, bound where the program starts.
#include "features/media_library/state/media_activity_state.h"

namespace tivro {

Override mediaFileDialogOverride();

}  // namespace tivro
