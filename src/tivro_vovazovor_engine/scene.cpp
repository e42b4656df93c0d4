#include "tivro_vovazovor_engine/scene.h"

#include <algorithm>
#include <cmath>

namespace tivro_vovazovor_engine {

namespace {

const EncodableValue* lookup(const EncodableMap& map, const char* key) {
  const QString name = QString::fromUtf8(key);
  return map.find(QStringView(name));
}

const EncodableValue* findKind(const EncodableMap& map, const char* key, tivro::EncodableKind kind) {
  const EncodableValue* value = lookup(map, key);
  return value && value->kind() == kind ? value : nullptr;
}

// Keys that take a double only: an integer is ignored like any other wrong kind.
bool readDoubleOnly(const EncodableMap& map, const char* key, double& out) {
  const EncodableValue* value = FindDouble(map, key);
  if (!value) return false;
  const double number = *value->asDouble();
  if (!std::isfinite(number)) return false;
  out = number;
  return true;
}

bool readString(const EncodableMap& map, const char* key, QString& out) {
  const QString* text = FindString(map, key);
  if (!text) return false;
  out = *text;
  return true;
}

bool readColor(const EncodableMap& map, const char* key, Color& out) {
  const EncodableValue* value = lookup(map, key);
  return value && ParseColor(*value, out);
}

Color colorFromArgb(quint32 argb) {
  auto channel = [](quint32 byte) { return std::clamp(float(byte & 0xFFu) / 255.0f, 0.0f, 1.0f); };
  return {channel(argb >> 16), channel(argb >> 8), channel(argb), channel(argb >> 24)};
}

int hexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

float readCropEdge(const EncodableMap& crop, const char* key) {
  double value = 0.0;
  ReadNumber(crop, key, value);
  if (!std::isfinite(value)) value = 0.0;
  return float(std::clamp(value, 0.0, 0.95));
}

void parseBackground(const EncodableMap& map, SceneBackground& background) {
  readColor(map, "color", background.color);
  readString(map, "imagePath", background.imagePath);
  readString(map, "videoPath", background.videoPath);
  if (const QString* fit = FindString(map, "fit")) background.fit = ParseFitMode(*fit);
  if (const QString* fit = FindString(map, "videoFit")) background.videoFit = ParseFitMode(*fit);
  if (ReadNumber(map, "margin", background.margin)) background.margin = std::clamp(background.margin, 0.0, 0.45);
}

// False for a layer that cannot be placed (x or y not finite): it is left out.
bool parseLayer(const EncodableMap& map, SceneLayer& layer) {
  readString(map, "id", layer.id);
  QString type = QStringLiteral("text");
  readString(map, "type", type);
  type = ToLowerCopy(type);
  layer.kind = type == u"image" ? LayerKind::Image
               : type == u"video" ? LayerKind::Video
               : type == u"shape" ? LayerKind::Shape
                                  : LayerKind::Text;
  for (auto [key, field] : {std::pair{"x", &layer.x}, std::pair{"y", &layer.y}}) {
    const EncodableValue* value = lookup(map, key);
    if (value && value->isDouble() && !std::isfinite(*value->asDouble())) return false;
    ReadNumber(map, key, *field);
  }
  ReadNumber(map, "w", layer.w);
  ReadNumber(map, "h", layer.h);
  if (readDoubleOnly(map, "opacity", layer.opacity)) layer.opacity = std::clamp(layer.opacity, 0.0, 1.0);
  ReadBool(map, "visible", layer.visible);
  readString(map, "path", layer.path);
  if (const QString* fit = FindString(map, "fit")) layer.fit = ParseFitMode(*fit);
  readString(map, "text", layer.text);
  readString(map, "fontFamily", layer.fontFamily);
  readDoubleOnly(map, "fontSize", layer.fontSize);
  if (const EncodableValue* weight = FindInt32(map, "fontWeight")) layer.fontWeight = *weight->asInt32();
  if (ReadNumber(map, "lineHeight", layer.lineHeight)) layer.lineHeight = std::clamp(layer.lineHeight, 0.5, 4.0);
  readString(map, "align", layer.align);
  readString(map, "valign", layer.valign);
  if (readDoubleOnly(map, "shadowBlur", layer.shadowBlur) && !(layer.shadowBlur >= 0.0)) layer.shadowBlur = 0.0;
  readDoubleOnly(map, "shadowOffsetX", layer.shadowOffsetX);
  readDoubleOnly(map, "shadowOffsetY", layer.shadowOffsetY);
  if (readColor(map, "color", layer.color)) layer.fillColor = layer.color;
  readColor(map, "shadowColor", layer.shadowColor);
  readColor(map, "fillColor", layer.fillColor);
  if (const QString* shape = FindString(map, "shape")) layer.ellipse = ToLowerCopy(*shape) == u"ellipse" ? 1 : 0;
  readColor(map, "strokeColor", layer.strokeColor);
  ReadNumber(map, "strokeWidth", layer.strokeWidth);
  ReadNumber(map, "cornerRadius", layer.cornerRadius);
  ReadNumber(map, "rotation", layer.rotation);
  ReadBool(map, "italic", layer.italic);
  ReadBool(map, "underline", layer.underline);
  if (const EncodableMap* crop = FindMap(map, "crop")) {
    layer.crop = {readCropEdge(*crop, "left"), readCropEdge(*crop, "top"), readCropEdge(*crop, "right"),
                  readCropEdge(*crop, "bottom")};
  }
  if (!std::isfinite(layer.w) || layer.w <= 0) layer.w = 1.0;
  if (!std::isfinite(layer.h) || layer.h <= 0) layer.h = 1.0;
  return true;
}

}  // namespace

const EncodableValue* FindInt32(const EncodableMap& map, const char* key) {
  return findKind(map, key, tivro::EncodableKind::int32);
}
const EncodableValue* FindInt64(const EncodableMap& map, const char* key) {
  return findKind(map, key, tivro::EncodableKind::int64);
}
const EncodableValue* FindDouble(const EncodableMap& map, const char* key) {
  return findKind(map, key, tivro::EncodableKind::float64);
}
const EncodableValue* FindBool(const EncodableMap& map, const char* key) {
  return findKind(map, key, tivro::EncodableKind::boolean);
}
const EncodableMap* FindMap(const EncodableMap& map, const char* key) {
  const EncodableValue* value = lookup(map, key);
  return value ? value->asMap() : nullptr;
}
const QString* FindString(const EncodableMap& map, const char* key) {
  const EncodableValue* value = lookup(map, key);
  return value ? value->asString() : nullptr;
}
const EncodableList* FindList(const EncodableMap& map, const char* key) {
  const EncodableValue* value = lookup(map, key);
  return value ? value->asList() : nullptr;
}

bool ReadBool(const EncodableMap& map, const char* key, bool& out) {
  const EncodableValue* value = FindBool(map, key);
  if (!value) return false;
  out = *value->asBool();
  return true;
}

bool ReadNumber(const EncodableMap& map, const char* key, double& out) {
  const EncodableValue* value = lookup(map, key);
  if (!value) return false;
  const std::optional<double> number = value->asNumber();
  if (!number || !std::isfinite(*number)) return false;
  out = *number;
  return true;
}

bool ReadInteger(const EncodableMap& map, const char* key, qint64& out) {
  const EncodableValue* value = lookup(map, key);
  if (!value) return false;
  const std::optional<std::int64_t> number = value->asInteger();
  if (!number) return false;
  out = *number;
  return true;
}

bool ParseHexColor(const QString& text, Color& color) {
  QString digits = text.startsWith(u'#') ? text.mid(1) : text;
  if (digits.size() == 6) {
    digits.prepend(QStringLiteral("FF"));
  } else if (digits.size() != 8) {
    return false;
  }
  // As a formatted read of a hexadecimal number: leading blanks, a sign and "0x" are taken, and
  // reading stops at the first character that cannot continue the number.
  qsizetype i = 0;
  while (i < digits.size() && digits[i].isSpace()) ++i;
  bool negative = false;
  if (i < digits.size() && (digits[i] == u'+' || digits[i] == u'-')) negative = digits[i++] == u'-';
  if (i + 2 < digits.size() && digits[i] == u'0' && (digits[i + 1] == u'x' || digits[i + 1] == u'X') &&
      hexDigit(digits[i + 2]) >= 0) {
    i += 2;
  }
  quint32 value = 0;
  bool any = false;
  for (; i < digits.size() && hexDigit(digits[i]) >= 0; ++i) {
    value = (value << 4) | quint32(hexDigit(digits[i]));
    any = true;
  }
  if (!any) return false;
  color = colorFromArgb(negative ? quint32(0) - value : value);
  return true;
}

bool ParseColor(const EncodableValue& value, Color& color) {
  if (const QString* text = value.asString()) return ParseHexColor(*text, color);
  if (const std::optional<std::int64_t> number = value.asInteger()) {
    color = colorFromArgb(quint32(quint64(*number) & 0xFFFFFFFFu));
    return true;
  }
  return false;
}

FitMode ParseFitMode(const QString& word) {
  const QString lower = ToLowerCopy(word);
  if (lower == u"stretch" || lower == u"fill") return FitMode::Stretch;
  if (lower == u"contain" || lower == u"fittoscreen" || lower == u"fit_to_screen") return FitMode::Contain;
  return FitMode::Cover;
}

QString ToLowerCopy(const QString& text) {
  QString lower = text;
  for (QChar& c : lower) {
    if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + ('a' - 'A'));
  }
  return lower;
}

void ParseScene(const EncodableMap& map, Scene& scene) {
  Scene parsed;
  if (const EncodableValue* version = FindInt32(map, "version")) {
    parsed.version = *version->asInt32();
  } else if (const EncodableValue* wide = FindInt64(map, "version")) {
    parsed.version = int(std::int32_t(quint32(quint64(*wide->asInt64()) & 0xFFFFFFFFu)));
  }
  readString(map, "sceneId", parsed.sceneId);
  ReadBool(map, "externalNativeBackgroundVideo", parsed.externalNativeBackgroundVideo);
  if (const EncodableList* lines = FindList(map, "diagnosticsOverlayLines")) {
    for (const EncodableValue& line : *lines) {
      if (parsed.diagnosticsOverlayLines.size() >= kMaxOverlayLines) break;
      if (const QString* text = line.asString()) parsed.diagnosticsOverlayLines.append(*text);
    }
  }
  if (const EncodableMap* canvas = FindMap(map, "canvas")) {
    ReadNumber(*canvas, "width", parsed.canvasWidth);
    ReadNumber(*canvas, "height", parsed.canvasHeight);
  }
  if (!std::isfinite(parsed.canvasWidth) || parsed.canvasWidth <= 0) parsed.canvasWidth = 1920.0;
  if (!std::isfinite(parsed.canvasHeight) || parsed.canvasHeight <= 0) parsed.canvasHeight = 1080.0;
  if (const EncodableMap* background = FindMap(map, "background")) parseBackground(*background, parsed.background);
  if (const EncodableList* layers = FindList(map, "layers")) {
    for (const EncodableValue& element : *layers) {
      const EncodableMap* layerMap = element.asMap();
      if (!layerMap) continue;
      SceneLayer layer;
      if (parseLayer(*layerMap, layer)) parsed.layers.push_back(std::move(layer));
    }
  }
  scene = std::move(parsed);
}

void AddSceneMediaKeys(const Scene& scene, std::vector<QString>& keys) {
  if (!scene.background.imagePath.isEmpty()) keys.push_back(scene.background.imagePath);
  for (const SceneLayer& layer : scene.layers) {
    if (layer.kind == LayerKind::Image && !layer.path.isEmpty()) keys.push_back(layer.path);
  }
}

bool SceneNeedsAnimation(const Scene& scene) {
  return !scene.background.videoPath.isEmpty() && !scene.externalNativeBackgroundVideo;
}

}  // namespace tivro_vovazovor_engine
