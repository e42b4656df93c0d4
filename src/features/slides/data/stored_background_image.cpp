/*
 * Converts a slide's background media and settings between the model and the text of one database
 * column. Writing goes through StoredBackgroundImage::of, which turns blank text into none, and
 * then into a JSON object. Reading first decides between a bare path and JSON, then takes each
 * value with a fallback for missing keys. The helpers differ in strictness: a wrongly typed number
 * makes the whole column unreadable, while odd text, fit names and flags are tolerated.
 */
#include "features/slides/data/stored_background_image.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;

std::optional<QString> trimmedText(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString t = text->trimmed();
  return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

Json textOrNull(const std::optional<QString>& text) {
  const auto t = trimmedText(text);
  return t ? Json(t->toStdString()) : Json(nullptr);
}

// The member under the first present key (not missing, not null).
const Json* firstPresent(const Json& object, std::initializer_list<const char*> keys) {
  // A null value counts as missing, so {"path": null, "imagePath": "a.png"} gives a.png. A blank
  // string is present, though: with "path": "" the later key is not tried. The returned pointer
  // lives only as long as `object`.
  for (const char* key : keys) {
    const auto it = object.find(key);
    if (it != object.end() && !it->is_null()) return &*it;
  }
  return nullptr;
}

std::optional<QString> textOf(const Json* value) {
  if (!value) return std::nullopt;
  // A value that is not a string is kept as its JSON text, so the number 42 reads as "42".
  const QString text = value->is_string() ? QString::fromStdString(value->get<std::string>())
                                          : QString::fromStdString(value->dump());
  return trimmedText(text);
}

std::optional<QString> fitName(const Json* value) {
  if (!value || !value->is_string()) return std::nullopt;
  return QString::fromStdString(value->get<std::string>());
}

double numberOf(const Json* value, double fallback) {
  if (!value) return fallback;
  // The exception is caught in readStoredBackground, which reports the column as unreadable
  // instead of silently using the fallback.
  if (!value->is_number()) throw std::invalid_argument("number");
  return value->get<double>();
}

// Only a literal false switches the flag off. A missing key, null, 0 or the string "false" all
// read as true, in line with the struct's defaults.
bool notFalse(const Json& object, const char* key) {
  const auto it = object.find(key);
  return !(it != object.end() && it->is_boolean() && !it->get<bool>());
}

}  // namespace

StoredBackgroundImage StoredBackgroundImage::of(const SlideBackground& b) {
  // The values are matched by position, so their order must follow the field order of the struct.
  return {trimmedText(b.imagePath), trimmedText(b.imageMediaKey), b.imageFit,   b.imageMargin,  trimmedText(b.videoPath),
          trimmedText(b.videoMediaKey), b.videoLoop,               b.videoVolume, b.videoFit, b.videoAutoplay};
}

SlideBackground StoredBackgroundImage::toBackground(qint64 colorValue) const {
  SlideBackground b;
  b.colorValue = colorValue;
  b.imagePath = imagePath;
  b.imageMediaKey = imageMediaKey;
  b.imageFit = imageFit;
  b.imageMargin = margin;
  b.videoPath = videoPath;
  b.videoMediaKey = videoMediaKey;
  b.videoLoop = videoLoop;
  b.videoVolume = videoVolume;
  b.videoFit = videoFit;
  b.videoAutoplay = videoAutoplay;
  return b;
}

std::optional<QString> encodeBackgroundColumn(const SlideBackground& background) {
  const StoredBackgroundImage s = StoredBackgroundImage::of(background);
  // Fit, margin, volume and the flags alone are not stored: without a path or a media key they are
  // dropped, and reading gives the defaults again.
  if (!s.imagePath && !s.imageMediaKey && !s.videoPath && !s.videoMediaKey) return std::nullopt;
  Json json;
  json["path"] = textOrNull(s.imagePath);
  json["imageMediaKey"] = textOrNull(s.imageMediaKey);
  json["fit"] = slideBackgroundImageFitName(s.imageFit).toStdString();
  json["margin"] = s.margin;
  json["videoPath"] = textOrNull(s.videoPath);
  json["videoMediaKey"] = textOrNull(s.videoMediaKey);
  json["videoLoop"] = s.videoLoop;
  json["videoVolume"] = s.videoVolume;
  json["videoFit"] = slideBackgroundImageFitName(s.videoFit).toStdString();
  json["videoAutoplay"] = s.videoAutoplay;
  // Compact output on one line. The replace handler substitutes invalid UTF-8, where the default
  // handler would throw.
  return QString::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace));
}

StoredRead<StoredBackgroundImage> readStoredBackground(const QString& key, const std::optional<QString>& column) {
  using Read = StoredRead<StoredBackgroundImage>;
  const QString text = column.value_or(QString()).trimmed();
  if (text.isEmpty()) return Read::absent(key);
  StoredBackgroundImage bare;
  bare.imagePath = text;
  // Only text written as an object or a list is JSON of this column; anything else is a path.
  const bool json = text.startsWith(u'{') || text.startsWith(u'[');
  // A bare path carries no settings, so the struct's defaults apply.
  if (!json) return Read::of(key, bare);
  const StoredRead<StoredJson> read = parseStoredJson(key, text);
  if (!read.hasValue()) return read.map([](const StoredJson&) { return StoredBackgroundImage{}; });
  const Json& object = read.value();
  // A list such as [1] is valid JSON and gets this far, but has no keys to read.
  if (!object.is_object()) return Read::unreadable(key, text, QStringLiteral("not a JSON object"));
  try {
    StoredBackgroundImage s;
    s.imagePath = textOf(firstPresent(object, {"path", "imagePath"}));
    s.imageMediaKey = textOf(firstPresent(object, {"imageMediaKey"}));
    s.imageFit = slideBackgroundImageFitFromString(fitName(firstPresent(object, {"fit", "imageFit"})));
    // Numbers out of range are limited, not refused: a margin of 0.9 becomes 0.45, and a volume of
    // 1.5 becomes 1 below.
    s.margin = std::clamp(numberOf(firstPresent(object, {"margin", "imageMargin"}), 0), 0.0, 0.45);
    s.videoPath = textOf(firstPresent(object, {"videoPath"}));
    s.videoMediaKey = textOf(firstPresent(object, {"videoMediaKey"}));
    s.videoLoop = notFalse(object, "videoLoop");
    s.videoVolume = std::clamp(numberOf(firstPresent(object, {"videoVolume"}), 1), 0.0, 1.0);
    s.videoFit = slideBackgroundImageFitFromString(fitName(firstPresent(object, {"videoFit"})));
    s.videoAutoplay = notFalse(object, "videoAutoplay");
    return Read::of(key, s);
  } catch (const std::exception& e) {
    // The original text goes along with the reason, so it is not lost when the read fails.
    return Read::unreadable(key, text, QString::fromUtf8(e.what()));
  }
}

QString storedSlideBackgroundKey(const QString& slideName) {
  return QStringLiteral("background of slide “%1”").arg(slideName);
}

// Unreadable and absent look the same in this result. Code that must tell them apart, for instance
// before overwriting the column, needs readStoredBackground.
StoredBackgroundImage decodeBackgroundMedia(const std::optional<QString>& column) {
  const StoredRead<StoredBackgroundImage> read = readStoredBackground(QStringLiteral("slide background"), column);
  return read.hasValue() ? read.value() : StoredBackgroundImage{};
}

}  // namespace tivro
