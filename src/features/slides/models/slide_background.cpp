/*
 * Copies, writes and reads a slide's background. Values flow from stored JSON through fromJson
 * into the struct, through copyWith for edits, and back out through toJson. The two ways in,
 * reading and copying, both pull the margin into 0..0.45 and the volume into 0..1, while writing
 * puts out the fields as they stand.
 */
#include "features/slides/models/slide_background.h"

#include "features/slides/models/slide_geometry.h"
#include "features/slides/models/slide_json.h"

namespace tivro {

using slide_json::Json;

// Works on a full copy, so the original stays as it was. The outer optional is what each test
// looks at, which lets a given path or key be replaced by none.
SlideBackground SlideBackground::copyWith(const SlideBackgroundChanges& c) const {
  SlideBackground next = *this;
  if (c.colorValue) next.colorValue = *c.colorValue;
  if (c.imageFit) next.imageFit = *c.imageFit;
  if (c.imagePath) next.imagePath = *c.imagePath;
  if (c.imageMediaKey) next.imageMediaKey = *c.imageMediaKey;
  if (c.videoAutoplay) next.videoAutoplay = *c.videoAutoplay;
  if (c.videoFit) next.videoFit = *c.videoFit;
  if (c.videoLoop) next.videoLoop = *c.videoLoop;
  if (c.videoMediaKey) next.videoMediaKey = *c.videoMediaKey;
  if (c.videoPath) next.videoPath = *c.videoPath;
  if (c.videoVolume) next.videoVolume = *c.videoVolume;
  // SlideBackgroundChanges carries no margin, yet it is clamped here because the field is public
  // and may have been set directly: 0.6 comes out as 0.45.
  next.imageMargin = clampDouble(next.imageMargin, 0, 0.45);
  next.videoVolume = clampDouble(next.videoVolume, 0, 1);
  return next;
}

// Writes each key unconditionally and clamps nothing, so a margin set directly to 0.6 goes out as
// 0.6 and comes back from fromJson as 0.45.
Json SlideBackground::toJson() const {
  Json json = Json::object();
  json["colorValue"] = colorValue;
  json["imagePath"] = slide_json::optionalText(imagePath);
  json["imageMediaKey"] = slide_json::optionalText(imageMediaKey);
  json["imageFit"] = slide_json::text(slideBackgroundImageFitName(imageFit));
  json["imageMargin"] = imageMargin;
  json["videoPath"] = slide_json::optionalText(videoPath);
  json["videoMediaKey"] = slide_json::optionalText(videoMediaKey);
  json["videoLoop"] = videoLoop;
  json["videoVolume"] = videoVolume;
  json["videoFit"] = slide_json::text(slideBackgroundImageFitName(videoFit));
  json["videoAutoplay"] = videoAutoplay;
  return json;
}

// The fallbacks given here repeat the default member values in the struct. Change both together,
// or a background read without a key will differ from a newly made one.
SlideBackground SlideBackground::fromJson(const Json& json) {
  slide_json::requireObject(json, "background");
  SlideBackground b;
  b.colorValue = slide_json::integer(json, "colorValue", 0xFF000000);
  b.imagePath = slide_json::optionalString(json, "imagePath");
  b.imageMediaKey = slide_json::optionalString(json, "imageMediaKey");
  b.imageFit = slideBackgroundImageFitFromString(slide_json::anyText(json, "imageFit"));
  b.imageMargin = clampDouble(slide_json::number(json, "imageMargin", 0), 0, 0.45);
  b.videoPath = slide_json::optionalString(json, "videoPath");
  b.videoMediaKey = slide_json::optionalString(json, "videoMediaKey");
  b.videoLoop = slide_json::lenientBool(json, "videoLoop");
  b.videoVolume = clampDouble(slide_json::number(json, "videoVolume", 1), 0, 1);
  b.videoFit = slideBackgroundImageFitFromString(slide_json::anyText(json, "videoFit"));
  b.videoAutoplay = slide_json::lenientBool(json, "videoAutoplay");
  return b;
}

}  // namespace tivro
