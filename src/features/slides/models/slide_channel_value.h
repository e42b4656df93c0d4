#pragma once
// A slide as the calls between windows carry it: its own JSON form as a channel map, read back
// the same way on the other side.
#include <optional>

#include "features/slides/models/slide.h"
#include "platform/channel/encodable_value.h"

namespace tivro {

EncodableValue slideChannelValue(const Slide& slide);
// None when the value is not a map or does not read as a slide.
std::optional<Slide> readChannelSlide(const EncodableValue& value);

}  // namespace tivro
