#pragma once
// The canvas services every canvas of one window shares: one picture cache, one thumbnail
// service, one presence registry.
#include "features/slides/ui/canvas/slide_canvas_media.h"
#include "platform/state/providers.h"

namespace tivro {

extern const Provider<SlideCanvasServices> slideCanvasServicesProvider;

}  // namespace tivro
