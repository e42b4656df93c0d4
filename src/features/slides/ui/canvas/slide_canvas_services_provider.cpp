#include "features/slides/ui/canvas/slide_canvas_services_provider.h"

#include "features/media/services/video_thumbnail_service.h"

namespace tivro {

const Provider<SlideCanvasServices> slideCanvasServicesProvider(
    [](Ref& ref) {
      // The window's one queue of stills (the runner's worker in the main window).
      return SlideCanvasServices{std::make_shared<SlideImageCache>(), ref.watch(videoThumbnailServiceProvider),
                                 fileSlideMediaPresence()};
    },
    {.name = "slideCanvasServices"});

}  // namespace tivro
