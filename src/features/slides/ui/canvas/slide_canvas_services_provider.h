#pragma once
// The canvas services every canvas of one window shares: one picture cache, one thumbnail
// service, one presence registry.
#include "features/slides/ui/canvas/slide_canvas_media.h"
#include "platform/state/providers.h"

namespace tivro {

inline const auto slideCanvasServicesProvider =
    Provider<SlideCanvasServices>([](Ref&) { return SlideCanvasServices::createDefault(); },
                                  {.name = "slideCanvasServices"});

}  // namespace tivro
