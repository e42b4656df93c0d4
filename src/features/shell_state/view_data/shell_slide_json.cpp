/*
 * Turns a JSON object into a slide; other JSON and any exception from Slide::fromJson give none.
 */
#include "features/shell_state/view_data/shell_slide_json.h"

namespace tivro {

std::optional<Slide> safeShellSlideFromJson(const nlohmann::ordered_json& json) {
  if (!json.is_object()) return std::nullopt;
  try {
    return Slide::fromJson(json);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace tivro
