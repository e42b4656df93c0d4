/*
 * Turns a slide into a channel value and back through its JSON form, answering none where the
 * reading throws.
 */
#include "features/slides/models/slide_channel_value.h"

namespace tivro {

EncodableValue slideChannelValue(const Slide& slide) { return EncodableValue::fromJson(slide.toJson()); }

std::optional<Slide> readChannelSlide(const EncodableValue& value) {
  if (!value.isMap()) return std::nullopt;
  try {
    return Slide::fromJson(value.toJson());
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace tivro
