/*
 * Converts a DrawnScene to the channel's EncodableMap and back, and packs colours into 32-bit
 * words and hex strings. Decoding starts from a default DrawnScene and overwrites a field when its
 * key holds a usable value, then clamps or repairs what has a range. Encoding writes the common
 * layer keys and those of the layer's own kind, so fields that belong to another kind do not
 * travel and come back as defaults. A key the encoder leaves out relies on the decoder's default
 * being the same value, so the two sides have to change together.
 */
#include "scene/drawn_scene_codec.h"

#include <algorithm>
#include <cmath>

#include "scene/channel_reads.h"

namespace tivro {
namespace {

// Keys that take a double only: an integer is ignored like any other wrong kind.
bool readDoubleOnly(const EncodableMap& map, const char* key, double& out) {
  // `out` is written after the value has passed both checks, so callers hand in the field itself
  // and its default survives a false return.
  const EncodableValue* value = findDouble(map, key);
  if (!value) return false;
  const double number = *value->asDouble();
  if (!std::isfinite(number)) return false;
  out = number;
  return true;
}

bool readString(const EncodableMap& map, const char* key, QString& out) {
  const QString* text = findString(map, key);
  if (!text) return false;
  out = *text;
  return true;
}

bool readColor(const EncodableMap& map, const char* key, DrawnColor& out) {
  const QString name = QString::fromUtf8(key);
  // The key is looked up without asking for a kind, because parseDrawnColor decides which values
  // make a colour.
  const EncodableValue* value = map.find(QStringView(name));
  return value && parseDrawnColor(*value, out);
}

double readCropEdge(const EncodableMap& crop, const char* key) {
  double value = 0.0;
  readNumber(crop, key, value);
  // The check for a finite number comes before the clamp because std::clamp lets NaN through. Each
  // edge is limited alone, so opposite edges may still add up to more than 1.
  if (!std::isfinite(value)) value = 0.0;
  return std::clamp(value, 0.0, 0.95);
}

void decodeBackground(const EncodableMap& map, DrawnBackground& background) {
  readColor(map, "color", background.color);
  readString(map, "imagePath", background.imagePath);
  readString(map, "videoPath", background.videoPath);
  if (const QString* fit = findString(map, "fit")) background.fit = parseDrawnFit(*fit);
  if (const QString* fit = findString(map, "videoFit")) background.videoFit = parseDrawnFit(*fit);
  // At the upper limit of 0.45 on each side a tenth of the canvas is still left for the picture.
  // The clamp runs when a margin was read; otherwise the default stands.
  if (readNumber(map, "margin", background.margin)) background.margin = std::clamp(background.margin, 0.0, 0.45);
  readBool(map, "videoLoop", background.videoLoop);
  if (readNumber(map, "videoVolume", background.videoVolume)) {
    background.videoVolume = std::clamp(background.videoVolume, 0.0, 1.0);
  }
  readBool(map, "videoAutoplay", background.videoAutoplay);
}

// False for a layer that cannot be placed (x or y not finite): it is left out.
bool decodeLayer(const EncodableMap& map, DrawnLayer& layer) {
  readString(map, "id", layer.id);
  QString type = QStringLiteral("text");
  readString(map, "type", type);
  // Lower-casing lets "Image" match as well. A missing type and an unknown word both end as a text
  // layer.
  type = lowerCaseAscii(type);
  layer.kind = type == u"image" ? DrawnLayerKind::Image
               : type == u"video" ? DrawnLayerKind::Video
               : type == u"shape" ? DrawnLayerKind::Shape
                                  : DrawnLayerKind::Text;
  for (auto [key, field] : {std::pair{"x", &layer.x}, std::pair{"y", &layer.y}}) {
    const QString name = QString::fromLatin1(key);
    const EncodableValue* value = map.find(QStringView(name));
    // A non-finite position has to drop the layer and not fall back to the default 0, so it is
    // caught here before readNumber. A missing x or y is no reason to drop it.
    if (value && value->isDouble() && !std::isfinite(*value->asDouble())) return false;
    readNumber(map, key, *field);
  }
  readNumber(map, "w", layer.w);
  readNumber(map, "h", layer.h);
  if (readDoubleOnly(map, "opacity", layer.opacity)) layer.opacity = std::clamp(layer.opacity, 0.0, 1.0);
  readBool(map, "visible", layer.visible);
  readString(map, "path", layer.path);
  if (const QString* fit = findString(map, "fit")) layer.fit = parseDrawnFit(*fit);
  readString(map, "text", layer.text);
  if (const EncodableList* lines = findList(map, "lines")) {
    for (const EncodableValue& line : *lines) {
      // Entries that are not strings are skipped, and the remaining lines keep their order.
      if (const QString* text = line.asString()) layer.lines.append(*text);
    }
  }
  readString(map, "fontFamily", layer.fontFamily);
  readDoubleOnly(map, "fontSize", layer.fontSize);
  if (const EncodableValue* weight = findInt32(map, "fontWeight")) layer.fontWeight = *weight->asInt32();
  if (readNumber(map, "lineHeight", layer.lineHeight)) layer.lineHeight = std::clamp(layer.lineHeight, 0.5, 4.0);
  readDoubleOnly(map, "letterSpacing", layer.letterSpacing);
  // A negative count becomes 0, which stands for as many lines as fit.
  if (const EncodableValue* lines = findInt32(map, "maxLines")) layer.maxLines = std::max(0, *lines->asInt32());
  readString(map, "align", layer.align);
  readString(map, "valign", layer.valign);
  if (readDoubleOnly(map, "shadowBlur", layer.shadowBlur) && !(layer.shadowBlur >= 0.0)) layer.shadowBlur = 0.0;
  readDoubleOnly(map, "shadowOffsetX", layer.shadowOffsetX);
  readDoubleOnly(map, "shadowOffsetY", layer.shadowOffsetY);
  // "color" fills both fields first and "fillColor" is read after it, so a map with both keeps
  // them apart: red in "color" and blue in "fillColor" give red text colour and blue fill. With
  // the two reads swapped, "color" would overwrite the fill.
  if (readColor(map, "color", layer.color)) layer.fillColor = layer.color;
  readColor(map, "shadowColor", layer.shadowColor);
  readColor(map, "fillColor", layer.fillColor);
  if (const QString* shape = findString(map, "shape")) layer.ellipse = lowerCaseAscii(*shape) == u"ellipse" ? 1 : 0;
  readColor(map, "strokeColor", layer.strokeColor);
  readNumber(map, "strokeWidth", layer.strokeWidth);
  readNumber(map, "cornerRadius", layer.cornerRadius);
  readNumber(map, "rotation", layer.rotation);
  readBool(map, "italic", layer.italic);
  readBool(map, "underline", layer.underline);
  readBool(map, "loop", layer.loop);
  if (readNumber(map, "volume", layer.volume)) layer.volume = std::clamp(layer.volume, 0.0, 1.0);
  readBool(map, "autoplay", layer.autoplay);
  if (const EncodableMap* crop = findMap(map, "crop")) {
    layer.crop = {readCropEdge(*crop, "left"), readCropEdge(*crop, "top"), readCropEdge(*crop, "right"),
                  readCropEdge(*crop, "bottom")};
  }
  // Renderers count on w and h being above 0, so a size of 0, -20 or NaN becomes 1. This runs
  // whatever the layer's kind.
  if (!std::isfinite(layer.w) || layer.w <= 0) layer.w = 1.0;
  if (!std::isfinite(layer.h) || layer.h <= 0) layer.h = 1.0;
  return true;
}

QString fitWord(DrawnFit fit) {
  switch (fit) {
    case DrawnFit::Contain: return QStringLiteral("contain");
    case DrawnFit::Stretch: return QStringLiteral("stretch");
    // Cover leaves the switch instead of returning, so a value outside the enum also ends as
    // "cover".
    case DrawnFit::Cover: break;
  }
  return QStringLiteral("cover");
}

QString hexOf(const DrawnColor& color) { return argbHexOf(color.argb()); }

EncodableMap encodeBackground(const DrawnBackground& background) {
  // The type follows from the paths, a video winning over an image and an image over the plain
  // colour. Both paths are written whichever wins, and decodeBackground reads the paths and not
  // this word.
  const QString type = !background.videoPath.isEmpty()   ? QStringLiteral("video")
                       : !background.imagePath.isEmpty() ? QStringLiteral("image")
                                                         : QStringLiteral("color");
  return EncodableMap{
      {"type", type},
      {"color", hexOf(background.color)},
      {"imagePath", background.imagePath},
      {"fit", fitWord(background.fit)},
      {"margin", background.margin},
      {"videoPath", background.videoPath},
      {"videoFit", fitWord(background.videoFit)},
      {"videoLoop", background.videoLoop},
      {"videoVolume", background.videoVolume},
      {"videoAutoplay", background.videoAutoplay},
  };
}

EncodableMap encodeLayer(const DrawnLayer& layer) {
  EncodableMap map{{"id", layer.id},         {"x", layer.x},           {"y", layer.y},
                   {"w", layer.w},           {"h", layer.h},           {"opacity", layer.opacity},
                   {"visible", layer.visible}};
  // An unrotated layer carries no key, and the decoder's default of 0 stands in for it.
  if (layer.rotation != 0) map.set("rotation", layer.rotation);
  switch (layer.kind) {
    case DrawnLayerKind::Image: {
      map.set("type", "image");
      map.set("path", layer.path);
      map.set("fit", fitWord(layer.fit));
      map.set("cornerRadius", layer.cornerRadius);
      // A crop of four zeros is left out too, since it equals the default DrawnCrop that the
      // decoder starts with.
      if (layer.crop != DrawnCrop{}) {
        map.set("crop", EncodableMap{{"left", layer.crop.left},
                                     {"top", layer.crop.top},
                                     {"right", layer.crop.right},
                                     {"bottom", layer.crop.bottom}});
      }
      break;
    }
    case DrawnLayerKind::Video:
      map.set("type", "video");
      map.set("path", layer.path);
      map.set("fit", fitWord(layer.fit));
      map.set("loop", layer.loop);
      map.set("volume", layer.volume);
      map.set("autoplay", layer.autoplay);
      break;
    case DrawnLayerKind::Shape:
      map.set("type", "shape");
      map.set("shape", layer.ellipse != 0 ? "ellipse" : "rect");
      // The fill travels as "color", which the decoder copies into both colour fields. A shape
      // whose `color` differed from its `fillColor` therefore comes back with both equal to the
      // fill.
      map.set("color", hexOf(layer.fillColor));
      map.set("strokeColor", hexOf(layer.strokeColor));
      map.set("strokeWidth", layer.strokeWidth);
      map.set("cornerRadius", layer.cornerRadius);
      break;
    case DrawnLayerKind::Text:
      map.set("type", "text");
      map.set("text", layer.text);
      // Without the key the decoded list stays empty, which tells the renderer to wrap `text`
      // itself.
      if (!layer.lines.isEmpty()) {
        EncodableList lines;
        lines.reserve(std::size_t(layer.lines.size()));
        for (const QString& line : layer.lines) lines.emplace_back(line);
        map.set("lines", std::move(lines));
      }
      map.set("fontFamily", layer.fontFamily);
      map.set("fontSize", layer.fontSize);
      // The decoder looks for this key and for "maxLines" with findInt32, so both have to be
      // written as 32-bit integers to be read back.
      map.set("fontWeight", std::int32_t(layer.fontWeight));
      map.set("italic", layer.italic);
      map.set("underline", layer.underline);
      map.set("color", hexOf(layer.color));
      map.set("align", layer.align);
      map.set("valign", layer.valign);
      map.set("lineHeight", layer.lineHeight);
      map.set("letterSpacing", layer.letterSpacing);
      map.set("maxLines", std::int32_t(layer.maxLines));
      map.set("shadowColor", hexOf(layer.shadowColor));
      map.set("shadowBlur", layer.shadowBlur);
      map.set("shadowOffsetX", layer.shadowOffsetX);
      map.set("shadowOffsetY", layer.shadowOffsetY);
      break;
  }
  return map;
}

}  // namespace

DrawnColor DrawnColor::fromArgb(quint32 argb) {
  // The mask keeps the lowest byte after each shift, so 0x80FF0000 gives red 1, green and blue 0
  // and an alpha of 128 / 255, about 0.502.
  auto channel = [](quint32 byte) { return std::clamp(float(byte & 0xFFu) / 255.0f, 0.0f, 1.0f); };
  return {channel(argb >> 16), channel(argb >> 8), channel(argb), channel(argb >> 24)};
}

quint32 DrawnColor::argb() const {
  // Rounding to the nearest byte returns the same byte that fromArgb divided by 255. Other values
  // lose precision: 0.5 becomes 127.5, is rounded to 128 and is read back as about 0.502.
  auto byte = [](float channel) { return quint32(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)); };
  return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

QString argbHexOf(quint32 argb) {
  // Padding to eight digits keeps a low alpha in place: 0x00FF0000 gives "#00FF0000", where
  // unpadded it would shrink to six digits and lose its alpha.
  return QLatin1Char('#') + QStringLiteral("%1").arg(argb, 8, 16, QLatin1Char('0')).toUpper();
}

// Appends to what `keys` already holds, the background first and then the layers from the bottom
// up. Hidden layers count too, and a path used twice is listed twice.
void addDrawnSceneMediaKeys(const DrawnScene& scene, std::vector<QString>& keys) {
  if (!scene.background.imagePath.isEmpty()) keys.push_back(scene.background.imagePath);
  for (const DrawnLayer& layer : scene.layers) {
    if (layer.kind == DrawnLayerKind::Image && !layer.path.isEmpty()) keys.push_back(layer.path);
  }
}

EncodableMap encodeDrawnScene(const DrawnScene& scene) {
  EncodableList layers;
  layers.reserve(scene.layers.size());
  for (const DrawnLayer& layer : scene.layers) layers.emplace_back(encodeLayer(layer));
  EncodableMap map{
      {"version", std::int32_t(scene.version)},
      {"sceneId", scene.sceneId},
      {"canvas", EncodableMap{{"width", scene.canvasWidth}, {"height", scene.canvasHeight}}},
      {"background", encodeBackground(scene.background)},
      {"layers", std::move(layers)},
  };
  // This key and the next are written when they differ from the defaults, so a plain scene's map
  // holds neither.
  if (!scene.diagnosticsOverlayLines.isEmpty()) {
    EncodableList lines;
    lines.reserve(std::size_t(scene.diagnosticsOverlayLines.size()));
    for (const QString& line : scene.diagnosticsOverlayLines) lines.emplace_back(line);
    map.set("diagnosticsOverlayLines", std::move(lines));
  }
  if (scene.externalNativeBackgroundVideo) map.set("externalNativeBackgroundVideo", true);
  return map;
}

DrawnScene decodeDrawnScene(const EncodableMap& map) {
  DrawnScene scene;
  if (const EncodableValue* version = findInt32(map, "version")) {
    scene.version = *version->asInt32();
  } else if (const EncodableValue* wide = findInt64(map, "version")) {
    // A version sent as a 64-bit integer keeps its low 32 bits, so 4294967297 becomes 1. The mask
    // is applied to the unsigned value, and the result is then read as a signed 32-bit number.
    scene.version = int(std::int32_t(quint32(quint64(*wide->asInt64()) & 0xFFFFFFFFu)));
  }
  readString(map, "sceneId", scene.sceneId);
  readBool(map, "externalNativeBackgroundVideo", scene.externalNativeBackgroundVideo);
  if (const EncodableList* lines = findList(map, "diagnosticsOverlayLines")) {
    for (const EncodableValue& line : *lines) {
      // The limit counts the lines taken so far, so entries that are not strings use up none of
      // the 16.
      if (scene.diagnosticsOverlayLines.size() >= kMaxDrawnOverlayLines) break;
      if (const QString* text = line.asString()) scene.diagnosticsOverlayLines.append(*text);
    }
  }
  if (const EncodableMap* canvas = findMap(map, "canvas")) {
    readNumber(*canvas, "width", scene.canvasWidth);
    readNumber(*canvas, "height", scene.canvasHeight);
  }
  // Each side is repaired alone: a width of -5 with a height of 720 gives 1920 × 720. Layout
  // divides by these sizes.
  if (!std::isfinite(scene.canvasWidth) || scene.canvasWidth <= 0) scene.canvasWidth = 1920.0;
  if (!std::isfinite(scene.canvasHeight) || scene.canvasHeight <= 0) scene.canvasHeight = 1080.0;
  if (const EncodableMap* background = findMap(map, "background")) decodeBackground(*background, scene.background);
  if (const EncodableList* layers = findList(map, "layers")) {
    for (const EncodableValue& element : *layers) {
      const EncodableMap* layerMap = element.asMap();
      if (!layerMap) continue;
      // A fresh layer for each element keeps one layer's values from leaking into the next. One
      // that cannot be placed is dropped, and those after it still follow in order.
      DrawnLayer layer;
      if (decodeLayer(*layerMap, layer)) scene.layers.push_back(std::move(layer));
    }
  }
  return scene;
}

}  // namespace tivro
