#pragma once
// The one codec of the engine channel's scenes. Encoding writes keys in a fixed order, so two
// encodings of one scene are equal map for map; lengths, fractions, opacities and volumes are
// always doubles and `version`, `fontWeight` and `maxLines` always 32-bit integers. Decoding
// never fails: a key that is absent, of a kind it does not take, or not a finite number leaves
// its default, and a layer that cannot be placed is left out.
#include <QString>

#include "platform/channel/encodable_value.h"
#include "scene/drawn_scene.h"

namespace tivro {

EncodableMap encodeDrawnScene(const DrawnScene& scene);
DrawnScene decodeDrawnScene(const EncodableMap& map);

// "#AARRGGBB", upper-case.
QString argbHexOf(quint32 argb);

}  // namespace tivro
