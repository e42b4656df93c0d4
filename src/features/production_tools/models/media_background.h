#pragma once
// A media library item as a slide's background: a video plays filling the slide, looping,
// with its still as the picture until it starts; anything else is the picture.
#include "features/media/models/media_item_record.h"
#include "features/slides/models/slide.h"

namespace tivro {

// A copy of the slide with the item as its background, stamped now. Colour, picture margin
// and video volume are kept.
Slide applyMediaToSlideBackground(const Slide& slide, const MediaItemRecord& item);

}  // namespace tivro
