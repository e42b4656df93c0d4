/*
 * Implements copying, writing and reading for the four element kinds. Each operation first runs a
 * shared helper for the base fields and then handles the fields of its own kind. The reader and
 * writer of a kind must agree on key names, which in places differ from the member names. Copying
 * takes a changes struct in which an empty optional leaves the field alone, and the original
 * element is never modified.
 */
#include "features/slides/models/slide_element_kinds.h"

#include "features/slides/models/slide_id.h"
#include "features/slides/models/slide_json.h"

namespace tivro {

using slide_json::Json;

namespace {

// Starts the object that a kind's toJson then extends. An ordered_json keeps insertion order, so
// these shared keys come before the kind's own.
Json elementBaseJson(const SlideElementBase& e, SlideElementType type) {
  Json json = Json::object();
  json["id"] = slide_json::text(e.id);
  json["type"] = slide_json::text(slideElementTypeName(type));
  json["rect"] = e.rect.toJson();
  json["rotation"] = e.rotation;
  json["opacity"] = e.opacity;
  json["visible"] = e.visible;
  json["locked"] = e.locked;
  json["lockRatio"] = e.lockRatio;
  return json;
}

// Fills the base part of an element the caller has already default-constructed. The type serves
// only to generate an id; it is not checked against the stored "type". Rotation and opacity are
// taken as stored, without a clamp.
void readElementBase(SlideElementBase& e, const Json& json, SlideElementType type) {
  slide_json::requireObject(json, "element");
  const auto id = slide_json::optionalString(json, "id");
  // An element stored without an id gets a fresh one on each read, so reading the same JSON twice
  // gives two elements that do not compare equal.
  e.id = id ? *id : generateSlideId(slideElementTypeName(type));
  const Json* rect = slide_json::present(json, "rect");
  e.rect = rect ? SlideRect::fromJson(*rect) : SlideRect{};
  e.rotation = slide_json::number(json, "rotation", 0);
  e.opacity = slide_json::number(json, "opacity", 1);
  // Flags whose struct default is true go through lenientBool and those with default false through
  // strictBool. Keep that pairing when adding a flag.
  e.visible = slide_json::lenientBool(json, "visible");
  e.locked = slide_json::strictBool(json, "locked");
  e.lockRatio = slide_json::strictBool(json, "lockRatio");
}

// Takes the element by value and returns the same concrete type, so the kind's own fields come
// along in the copy and the caller only has to apply its own changes.
template <class Element, class Changes>
Element withElementBaseChanges(Element e, const Changes& c) {
  if (c.id) e.id = *c.id;
  if (c.rect) e.rect = *c.rect;
  if (c.rotation) e.rotation = *c.rotation;
  // The changes for text boxes and shapes have no opacity member. For them the requires test is
  // false and the branch is dropped at compile time; without it the template would not compile for
  // those two kinds.
  if constexpr (requires { c.opacity; }) {
    if (c.opacity) e.opacity = *c.opacity;
  }
  if (c.visible) e.visible = *c.visible;
  if (c.locked) e.locked = *c.locked;
  if (c.lockRatio) e.lockRatio = *c.lockRatio;
  return e;
}

// T is deduced from both arguments, so field and change must have exactly the same type: a double
// field with an optional integer does not compile.
template <class T>
void assignIf(T& field, const std::optional<T>& value) {
  if (value) field = *value;
}

}  // namespace

// ---- text

TextSlideElement TextSlideElement::copyWith(const TextSlideElementChanges& c) const {
  TextSlideElement e = withElementBaseChanges(*this, c);
  assignIf(e.text, c.text);
  assignIf(e.fontFamily, c.fontFamily);
  assignIf(e.fontSize, c.fontSize);
  assignIf(e.fontWeightValue, c.fontWeightValue);
  assignIf(e.colorValue, c.colorValue);
  assignIf(e.textAlign, c.textAlign);
  assignIf(e.lineHeight, c.lineHeight);
  assignIf(e.letterSpacing, c.letterSpacing);
  assignIf(e.backgroundColorValue, c.backgroundColorValue);
  assignIf(e.backgroundPadding, c.backgroundPadding);
  assignIf(e.backgroundMediaPath, c.backgroundMediaPath);
  assignIf(e.blurSigma, c.blurSigma);
  assignIf(e.shadowColorValue, c.shadowColorValue);
  assignIf(e.shadowOffsetX, c.shadowOffsetX);
  assignIf(e.shadowOffsetY, c.shadowOffsetY);
  assignIf(e.italic, c.italic);
  assignIf(e.underline, c.underline);
  assignIf(e.autoFit, c.autoFit);
  // Not done with assignIf, because the field is itself optional and the two deductions of T would
  // conflict. None keeps the old value, so copyWith can set or replace this id but not clear it.
  if (c.templateBoxId) e.templateBoxId = c.templateBoxId;
  return e;
}

Json TextSlideElement::toJson() const {
  Json json = elementBaseJson(*this, kType);
  json["text"] = slide_json::text(text);
  json["fontFamily"] = slide_json::text(fontFamily);
  json["fontSize"] = fontSize;
  // The key drops the "Value" of the member name, as the colours do; the alignment and background
  // media below also have shorter keys. Stored slides depend on these spellings.
  json["fontWeight"] = fontWeightValue;
  json["color"] = colorValue;
  json["align"] = slide_json::text(slideTextAlignName(textAlign));
  json["lineHeight"] = lineHeight;
  json["letterSpacing"] = letterSpacing;
  json["backgroundColor"] = backgroundColorValue;
  json["backgroundPadding"] = backgroundPadding;
  json["backgroundMedia"] = slide_json::text(backgroundMediaPath);
  json["blurSigma"] = blurSigma;
  json["shadowColor"] = shadowColorValue;
  json["shadowOffsetX"] = shadowOffsetX;
  json["shadowOffsetY"] = shadowOffsetY;
  json["italic"] = italic;
  json["underline"] = underline;
  json["autoFit"] = autoFit;
  // The key is left out when there is no id, unlike a video's thumbnailPath, which is written
  // either way.
  if (templateBoxId) json["templateBoxId"] = slide_json::text(*templateBoxId);
  return json;
}

TextSlideElement TextSlideElement::fromJson(const Json& json) {
  TextSlideElement e;
  readElementBase(e, json, kType);
  e.text = slide_json::string(json, "text", QString());
  // From here on the fallbacks repeat the member defaults in the header. If only one side changes,
  // a box stored without the key and a newly made box will look different.
  e.fontFamily = slide_json::string(json, "fontFamily", QStringLiteral("VUV Ozor"));
  e.fontSize = slide_json::number(json, "fontSize", 56);
  e.fontWeightValue = slide_json::integer(json, "fontWeight", 600);
  e.colorValue = slide_json::integer(json, "color", 0xFFFFFFFF);
  e.textAlign = slideTextAlignFromString(slide_json::optionalString(json, "align"));
  e.lineHeight = slide_json::number(json, "lineHeight", 1.2);
  e.letterSpacing = slide_json::number(json, "letterSpacing", 0);
  // A fallback of 0 has alpha 0, so a box without this key gets no background fill; the shadow
  // colour below works the same way.
  e.backgroundColorValue = slide_json::integer(json, "backgroundColor", 0);
  e.backgroundPadding = slide_json::number(json, "backgroundPadding", 8);
  e.backgroundMediaPath = slide_json::string(json, "backgroundMedia", QString());
  e.blurSigma = slide_json::number(json, "blurSigma", 0);
  e.shadowColorValue = slide_json::integer(json, "shadowColor", 0);
  e.shadowOffsetX = slide_json::number(json, "shadowOffsetX", 0);
  e.shadowOffsetY = slide_json::number(json, "shadowOffsetY", 0);
  e.italic = slide_json::strictBool(json, "italic");
  e.underline = slide_json::strictBool(json, "underline");
  e.autoFit = slide_json::lenientBool(json, "autoFit");
  e.templateBoxId = slide_json::optionalString(json, "templateBoxId");
  return e;
}

// ---- image

ImageSlideElement ImageSlideElement::copyWith(const ImageSlideElementChanges& c) const {
  ImageSlideElement e = withElementBaseChanges(*this, c);
  assignIf(e.filePath, c.filePath);
  assignIf(e.fit, c.fit);
  assignIf(e.cornerRadius, c.cornerRadius);
  assignIf(e.crop, c.crop);
  return e;
}

Json ImageSlideElement::toJson() const {
  Json json = elementBaseJson(*this, kType);
  json["filePath"] = slide_json::text(filePath);
  json["fit"] = slide_json::text(slideElementFitName(fit));
  json["cornerRadius"] = cornerRadius;
  json["crop"] = crop.toJson();
  return json;
}

ImageSlideElement ImageSlideElement::fromJson(const Json& json) {
  ImageSlideElement e;
  readElementBase(e, json, kType);
  e.filePath = slide_json::string(json, "filePath", QString());
  e.fit = boxFitFromString(slide_json::optionalString(json, "fit"));
  e.cornerRadius = slide_json::number(json, "cornerRadius", 0);
  // Only an absent key gives the default crop. A key that is present goes to SlideCrop::fromJson
  // whatever its value, null included.
  const auto crop = json.find("crop");
  e.crop = crop == json.end() ? SlideCrop{} : SlideCrop::fromJson(*crop);
  return e;
}

// ---- video

VideoSlideElement VideoSlideElement::copyWith(const VideoSlideElementChanges& c) const {
  // The thumbnail path comes over with the copy and stays the same even when the changes bring a
  // new filePath.
  VideoSlideElement e = withElementBaseChanges(*this, c);
  assignIf(e.filePath, c.filePath);
  assignIf(e.autoplay, c.autoplay);
  assignIf(e.loop, c.loop);
  assignIf(e.volume, c.volume);
  assignIf(e.fit, c.fit);
  // Comes after the assignments so that it covers a newly given volume as well as one set directly
  // on the field: 1.3 becomes 1 and -0.2 becomes 0.
  e.volume = clampDouble(e.volume, 0, 1);
  return e;
}

Json VideoSlideElement::toJson() const {
  Json json = elementBaseJson(*this, kType);
  json["filePath"] = slide_json::text(filePath);
  json["autoplay"] = autoplay;
  json["loop"] = loop;
  json["volume"] = volume;
  json["fit"] = slide_json::text(slideElementFitName(fit));
  json["thumbnailPath"] = slide_json::optionalText(thumbnailPath);
  return json;
}

VideoSlideElement VideoSlideElement::fromJson(const Json& json) {
  VideoSlideElement e;
  readElementBase(e, json, kType);
  e.filePath = slide_json::string(json, "filePath", QString());
  // Absent means autoplay; a key that is present (null included) must be the literal true.
  e.autoplay = !json.contains("autoplay") || slide_json::strictBool(json, "autoplay");
  e.loop = slide_json::strictBool(json, "loop");
  // The same range as in copyWith, so a stored volume of 2 is read as 1.
  e.volume = clampDouble(slide_json::number(json, "volume", 1), 0, 1);
  e.fit = boxFitFromString(slide_json::optionalString(json, "fit"));
  e.thumbnailPath = slide_json::optionalString(json, "thumbnailPath");
  return e;
}

// ---- shape

ShapeSlideElement ShapeSlideElement::copyWith(const ShapeSlideElementChanges& c) const {
  ShapeSlideElement e = withElementBaseChanges(*this, c);
  assignIf(e.kind, c.kind);
  assignIf(e.fillColorValue, c.fillColorValue);
  assignIf(e.strokeColorValue, c.strokeColorValue);
  assignIf(e.strokeWidth, c.strokeWidth);
  assignIf(e.cornerRadius, c.cornerRadius);
  return e;
}

Json ShapeSlideElement::toJson() const {
  Json json = elementBaseJson(*this, kType);
  // The kind of shape has a key of its own because "type" already holds the element type, which
  // fromJson of SlideElement uses to choose this class.
  json["shape"] = slide_json::text(slideShapeKindName(kind));
  json["fillColor"] = fillColorValue;
  json["strokeColor"] = strokeColorValue;
  json["strokeWidth"] = strokeWidth;
  json["cornerRadius"] = cornerRadius;
  return json;
}

ShapeSlideElement ShapeSlideElement::fromJson(const Json& json) {
  ShapeSlideElement e;
  readElementBase(e, json, kType);
  e.kind = slideShapeKindFromString(slide_json::anyText(json, "shape"));
  e.fillColorValue = slide_json::integer(json, "fillColor", 0xFFFFFFFF);
  // Without stored values both the outline colour and the width are 0, so the shape has no
  // outline.
  e.strokeColorValue = slide_json::integer(json, "strokeColor", 0);
  e.strokeWidth = slide_json::number(json, "strokeWidth", 0);
  e.cornerRadius = slide_json::number(json, "cornerRadius", 0);
  return e;
}

}  // namespace tivro
