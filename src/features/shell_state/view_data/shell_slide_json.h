#pragma once
// Reading slides out of scenes and frames, which come from other windows and stored rows.
#include "features/slides/models/slide.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace tivro {

// The slide the map describes, or none when reading it fails in any way.
std::optional<Slide> safeShellSlideFromJson(const nlohmann::ordered_json& json);

}  // namespace tivro
