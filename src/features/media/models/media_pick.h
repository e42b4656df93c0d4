#pragma once
// What a media picker answers: an item of the media library, or none for "From your computer…".
#include "features/media/models/media_item_record.h"

#include <optional>

namespace tivro {

struct Za4MediaPick {
  std::optional<MediaItemRecord> item{};  // none: "From your computer…"
};

}  // namespace tivro
