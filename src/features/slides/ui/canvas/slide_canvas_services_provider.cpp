#include "features/slides/ui/canvas/slide_canvas_services_provider.h"

namespace tivro {

const Provider<SlideCanvasServices> slideCanvasServicesProvider(
    [](Ref&) { return SlideCanvasServices::createDefault(); },
                                  {.name = "slideCanvasServices"});

}  // namespace tivro
