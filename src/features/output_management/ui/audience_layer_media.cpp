/*
 * Gives the three audience layers separate media objects built from the same services and options,
 * and joins their change signals into one.
 */
#include "features/output_management/ui/audience_layer_media.h"

namespace tivro {

AudienceLayerMedia::AudienceLayerMedia(const SlideCanvasServices& services, SlideCanvasMediaOptions options)
    : slide_(services, options), mediaLayer_(services, options), props_(services, options) {
  for (SlideCanvasMedia* media : {&slide_, &mediaLayer_, &props_}) {
    connect(media, &SlideCanvasMedia::changed, this, &AudienceLayerMedia::changed);
  }
}

}  // namespace tivro

#include "moc_audience_layer_media.cpp"
