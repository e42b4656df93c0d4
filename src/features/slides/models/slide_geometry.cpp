/*
 * Builds, limits and stores boxes and crops given as fractions. Sizes are limited when a box is
 * read, but its position is only moved inside the slide by the two clamp methods.
 */
#include "features/slides/models/slide_geometry.h"

#include <cmath>

#include "features/slides/models/slide_json.h"

namespace tivro {

using slide_json::Json;

double SlideRect::storedSize(std::optional<double> stored, double fallback) {
  const double value = stored.value_or(fallback);
  // NaN needs its own test: it fails both comparisons and would otherwise be returned.
  if (std::isnan(value) || value <= 0) return 0.0005;
  if (value > 1) return 1;
  return value;
}

SlideRect SlideRect::copyWith(const SlideRectChanges& c) const {
  // A change to 0 still counts as a change; only unset fields keep the old value.
  return {c.x.value_or(x), c.y.value_or(y), c.w.value_or(w), c.h.value_or(h)};
}

SlideRect SlideRect::clampPosition() const {
  // The limited size serves only to find the position's range; the box returns with its own. With
  // w 0.3, x 0.9 becomes 0.7.
  const double cw = clampDouble(w, 0, 1);
  const double ch = clampDouble(h, 0, 1);
  return {clampDouble(x, 0, 1 - cw), clampDouble(y, 0, 1 - ch), w, h};
}

SlideRect SlideRect::clampNormalized(double minWidth, double minHeight) const {
  // Size comes first because the position's limit depends on it: a w of 0.05 raised to a minimum
  // of 0.2 moves x from 0.95 to 0.8.
  const double cw = clampDouble(w, minWidth, 1);
  const double ch = clampDouble(h, minHeight, 1);
  return {clampDouble(x, 0, 1 - cw), clampDouble(y, 0, 1 - ch), cw, ch};
}

Json SlideRect::toJson() const {
  Json json = Json::object();
  json["x"] = x;
  json["y"] = y;
  json["w"] = w;
  json["h"] = h;
  return json;
}

SlideRect SlideRect::fromJson(const Json& json) {
  slide_json::requireObject(json, "rect");
  // PlainReader::readRect repeats these defaults and must agree with them.
  return {slide_json::number(json, "x", 0), slide_json::number(json, "y", 0),
          storedSize(slide_json::number(json, "w", 0.2), 0.2),
          storedSize(slide_json::number(json, "h", 0.1), 0.1)};
}

QString SlideCrop::toString() const {
  return QStringLiteral("SlideCrop(%1, %2, %3, %4)").arg(left).arg(top).arg(right).arg(bottom);
}

Json SlideCrop::toJson() const {
  Json json = Json::object();
  json["left"] = left;
  json["top"] = top;
  json["right"] = right;
  json["bottom"] = bottom;
  return json;
}

SlideCrop SlideCrop::fromJson(const Json& json) {
  if (!json.is_object()) return {};
  // Read tolerantly: a fraction that is not a number counts as no cut.
  auto fraction = [&](const char* key) {
    const auto it = json.find(key);
    // The end test must come first, as a missing key has no value to look at.
    const double value = it != json.end() && it->is_number() ? it->get<double>() : 0.0;
    return clampDouble(value, 0, 0.95);
  };
  return {fraction("left"), fraction("top"), fraction("right"), fraction("bottom")};
}

}  // namespace tivro
