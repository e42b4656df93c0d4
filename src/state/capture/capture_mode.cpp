/*
 * Defines the capture mode's provider, which by itself yields no mode.
 */
#include "state/capture/capture_mode.h"

namespace tivro {

const Provider<std::optional<CaptureMode>> captureModeProvider(
    [](Ref&) { return std::optional<CaptureMode>(); }, {.name = "captureMode"});

}  // namespace tivro
