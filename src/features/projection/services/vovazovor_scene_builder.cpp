/*
 * Turns a slide into the map that describes a scene: a canvas of fixed design width, a background
 * and a list of layers with positions in canvas units. buildScene first asks which media files are
 * awaited, then goes through the visible elements in order, and the helpers fill in a map of
 * common keys for each kind. Awaited media is replaced by black and marks the scene id, so the
 * complete scene later gets an id of its own. Nothing is kept between calls except the presence
 * object, whose answers can change from one call to the next.
 */
#include "features/projection/services/vovazovor_scene_builder.h"

#include <QSet>
#include <QSizeF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "features/slides/text/slide_design_space.h"
#include "features/slides/text/slide_text_layout.h"

namespace tivro {
namespace {

constexpr std::int32_t kSceneVersion = 1;
constexpr double kTextBackdropRadius = 6.0;
constexpr double kMaxTextPadding = 64;
constexpr double kMaxBackgroundMargin = 0.45;
constexpr double kMaxCropFraction = 0.95;
const QString kOpaqueBlack = QStringLiteral("#FF000000");

// Clamp that sends NaN to the lower bound, so no NaN reaches the engine.
double bounded(double value, double lo, double hi) {
  // std::clamp alone would let NaN through, since comparisons with it are false. Infinities end up
  // at a bound.
  if (std::isnan(value)) return lo;
  return std::clamp(value, lo, hi);
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647, not a negative number.
std::int32_t int32Of(qint64 value) {
  return std::int32_t(std::clamp<qint64>(value, std::numeric_limits<std::int32_t>::min(),
                                         std::numeric_limits<std::int32_t>::max()));
}

// Here fill means cover the area and crop, whereas for elements fill means stretch, so the two
// mappings cannot be merged.
QString backgroundFitWord(SlideBackgroundImageFit fit) {
  switch (fit) {
    case SlideBackgroundImageFit::fill: return QStringLiteral("cover");
    case SlideBackgroundImageFit::fitToScreen: return QStringLiteral("contain");
    case SlideBackgroundImageFit::stretch: return QStringLiteral("stretch");
  }
  return QStringLiteral("cover");
}

// The engine gets three words for seven fits, so several fall together: fitWidth, fitHeight and
// scaleDown all go out as contain, and none as cover.
QString elementFitWord(SlideElementFit fit) {
  switch (fit) {
    case SlideElementFit::fill: return QStringLiteral("stretch");
    case SlideElementFit::contain:
    case SlideElementFit::fitWidth:
    case SlideElementFit::fitHeight:
    case SlideElementFit::scaleDown: return QStringLiteral("contain");
    case SlideElementFit::cover:
    case SlideElementFit::none: return QStringLiteral("cover");
  }
  return QStringLiteral("cover");
}

QString alignWord(SlideTextAlign align) {
  switch (align) {
    case SlideTextAlign::left: return QStringLiteral("left");
    case SlideTextAlign::right: return QStringLiteral("right");
    case SlideTextAlign::center: return QStringLiteral("center");
    case SlideTextAlign::justify: return QStringLiteral("justify");
  }
  return QStringLiteral("center");
}

// Looks at the top byte of the low 32 bits: 0x80FFFFFF gives 0x80 and is visible, 0x00FFFFFF gives
// 0 and is not, whatever its colour.
bool hasAlpha(qint64 argb) { return ((quint64(argb) & 0xFFFFFFFFu) >> 24) > 0; }

QString trimmedOr(const std::optional<QString>& text) { return text ? text->trimmed() : QString(); }

// The background's medium: the video when there is one, else the picture.
QString backgroundMediumPath(const SlideBackground& background) {
  const QString video = trimmedOr(background.videoPath);
  return video.isEmpty() ? trimmedOr(background.imagePath) : video;
}

struct Canvas {
  double width = kSlideDesignWidth;
  double height = kSlideDesignWidth / kDefaultSlideAspectRatio;
};

// The width is fixed and the aspect sets only the height: an aspect of 2 gives a canvas half as
// high as it is wide. An aspect of 0 divides to infinity and falls back to the default canvas.
Canvas canvasOf(const Slide& slide) {
  const double height = kSlideDesignWidth / effectiveSlideAspect(slide);
  // A vanishing aspect would make the canvas infinitely tall.
  if (!std::isfinite(height)) return {};
  return {kSlideDesignWidth, height};
}

// Element rectangles are fractions of the slide and become canvas units here: x 0.25 on a canvas
// 1920 wide gives 480. Rotation comes in radians and goes out in degrees, so half of pi becomes
// 90; zero or a non-finite angle leaves the key out.
EncodableMap commonLayerKeys(const QString& id, const SlideRect& rect, double opacity, double rotation,
                             const Canvas& canvas) {
  EncodableMap keys{
      {"id", id},
      {"x", rect.x * canvas.width},
      {"y", rect.y * canvas.height},
      {"w", rect.w * canvas.width},
      {"h", rect.h * canvas.height},
      {"opacity", bounded(opacity, 0, 1)},
      {"visible", true},
  };
  // Degrees clockwise about the layer's centre, as the slide canvas turns the element.
  if (std::isfinite(rotation) && rotation != 0) keys.set("rotation", rotation * 180.0 / std::numbers::pi);
  return keys;
}

// The outline is switched off by both a transparent colour and a width of 0, so only the fill
// shows.
void addRectShape(EncodableMap& layer, qint64 fill, double cornerRadius) {
  layer.set("type", "shape");
  layer.set("shape", "rect");
  layer.set("color", VovazovorSceneBuilder::argbHex(fill));
  layer.set("strokeColor", VovazovorSceneBuilder::argbHex(0));
  layer.set("strokeWidth", 0.0);
  layer.set("cornerRadius", cornerRadius);
}

// Stands in for a picture or video that is not on disk.
EncodableMap blackBox(EncodableMap common, double cornerRadius) {
  addRectShape(common, 0xFF000000, cornerRadius);
  return common;
}

// The video wins over the picture when both are set. While the medium is awaited, the type falls
// back to a colour, the colour to black and both paths to empty, so the engine is not pointed at a
// file that is not there.
EncodableMap backgroundMap(const SlideBackground& background, bool awaited) {
  const QString video = trimmedOr(background.videoPath);
  const QString image = trimmedOr(background.imagePath);
  QString type = QStringLiteral("color");
  if (!awaited && !video.isEmpty()) {
    type = QStringLiteral("video");
  } else if (!awaited && !image.isEmpty()) {
    type = QStringLiteral("image");
  }
  return EncodableMap{
      {"type", type},
      {"color", awaited ? kOpaqueBlack : VovazovorSceneBuilder::argbHex(background.colorValue)},
      {"imagePath", awaited ? QString() : image},
      {"fit", backgroundFitWord(background.imageFit)},
      {"margin", bounded(background.imageMargin, 0, kMaxBackgroundMargin)},
      {"videoPath", awaited ? QString() : video},
      {"videoFit", backgroundFitWord(background.videoFit)},
      {"videoLoop", background.videoLoop},
      {"videoVolume", bounded(background.videoVolume, 0, 1)},
      {"videoAutoplay", background.videoAutoplay},
  };
}

EncodableMap imageLayer(EncodableMap layer, const ImageSlideElement& image) {
  layer.set("type", "image");
  layer.set("path", image.filePath);
  layer.set("fit", elementFitWord(image.fit));
  layer.set("cornerRadius", image.cornerRadius);
  layer.set("crop", EncodableMap{
                        {"left", bounded(image.crop.left, 0, kMaxCropFraction)},
                        {"top", bounded(image.crop.top, 0, kMaxCropFraction)},
                        {"right", bounded(image.crop.right, 0, kMaxCropFraction)},
                        {"bottom", bounded(image.crop.bottom, 0, kMaxCropFraction)},
                    });
  return layer;
}

EncodableMap videoLayer(EncodableMap layer, const VideoSlideElement& video) {
  layer.set("type", "video");
  layer.set("path", video.filePath);
  layer.set("fit", elementFitWord(video.fit));
  layer.set("loop", video.loop);
  layer.set("volume", bounded(video.volume, 0, 1));
  layer.set("autoplay", video.autoplay);
  return layer;
}

EncodableMap shapeLayer(EncodableMap layer, const ShapeSlideElement& shape) {
  // An outline with a fully transparent colour is sent with width 0.
  const bool stroked = shape.strokeWidth > 0 && hasAlpha(shape.strokeColorValue);
  layer.set("type", "shape");
  layer.set("shape", shape.kind == SlideShapeKind::ellipse ? "ellipse" : "rect");
  layer.set("color", VovazovorSceneBuilder::argbHex(shape.fillColorValue));
  layer.set("strokeColor", VovazovorSceneBuilder::argbHex(shape.strokeColorValue));
  layer.set("strokeWidth", stroked ? shape.strokeWidth : 0.0);
  layer.set("cornerRadius", shape.cornerRadius);
  return layer;
}

// The backdrop behind a text box, when it has one: its picture (or a black box while that is
// awaited) or its colour.
std::optional<EncodableMap> textFillLayer(const TextSlideElement& text, const Canvas& canvas,
                                          const QSet<QString>& awaited) {
  // The backdrop and its text are two layers from one element, so the suffix keeps their ids
  // apart: t1:fill and t1. Both use the same rectangle, opacity and rotation. A picture takes
  // precedence over the colour, and without either there is no layer.
  EncodableMap common =
      commonLayerKeys(text.id + QStringLiteral(":fill"), text.rect, text.opacity, text.rotation, canvas);
  const QString media = text.backgroundMediaPath.trimmed();
  if (!media.isEmpty() && awaited.contains(media)) return blackBox(std::move(common), kTextBackdropRadius);
  if (!media.isEmpty()) {
    common.set("type", "image");
    common.set("path", media);
    common.set("fit", "cover");
    common.set("cornerRadius", kTextBackdropRadius);
    return common;
  }
  if (hasAlpha(text.backgroundColorValue)) {
    addRectShape(common, text.backgroundColorValue, kTextBackdropRadius);
    return common;
  }
  return std::nullopt;
}

EncodableMap textLayer(const TextSlideElement& text, const Slide& slide, const Canvas& canvas) {
  // The canvas scale and the fit of this text multiply, and lengths belonging to the text follow
  // the product. With 2 and 0.8 the scale is 1.6: font size 40 becomes 64 and padding 10 becomes
  // 16.
  const double canvasScale = resolveTextCanvasScaleInDesignSpace(QSizeF(canvas.width, canvas.height), slide);
  const double fit = resolveTextElementRenderScaleInDesignSpace(text, SlideCanvasMode::preview, slide);
  const double scale = canvasScale * fit;
  const double padding = bounded(text.backgroundPadding, 0, kMaxTextPadding) * scale;

  EncodableMap layer = commonLayerKeys(text.id, text.rect, text.opacity, text.rotation, canvas);
  // Padding narrows the text on both sides but leaves y and h alone, as the text is centred
  // vertically. With x 0.1 and w 0.5 on a canvas 1920 wide and padding 16, x is 208 and w is 928.
  // The centre stays put, so text and backdrop turn together. The floor of 1 keeps wide padding
  // from making the width zero or negative.
  layer.set("x", text.rect.x * canvas.width + padding);
  layer.set("w", std::max(text.rect.w * canvas.width - 2 * padding, 1.0));
  layer.set("type", "text");
  layer.set("text", text.text);
  layer.set("fontFamily", text.fontFamily);
  layer.set("fontSize", text.fontSize * scale);
  layer.set("fontWeight", int32Of(text.fontWeightValue));
  layer.set("italic", text.italic);
  layer.set("underline", text.underline);
  layer.set("color", VovazovorSceneBuilder::argbHex(text.colorValue));
  layer.set("align", alignWord(text.textAlign));
  layer.set("valign", "middle");
  layer.set("lineHeight", text.lineHeight);
  layer.set("letterSpacing", text.letterSpacing * scale);
  layer.set("maxLines", std::int32_t(0));
  layer.set("shadowColor", VovazovorSceneBuilder::argbHex(text.shadowColorValue));
  layer.set("shadowBlur", text.blurSigma * scale);
  layer.set("shadowOffsetX", text.shadowOffsetX * scale);
  layer.set("shadowOffsetY", text.shadowOffsetY * scale);
  return layer;
}

}  // namespace

// A null presence is replaced by a default one, so isAwaited can use the pointer without a check.
VovazovorSceneBuilder::VovazovorSceneBuilder(std::shared_ptr<MediaPresence> presence)
    : presence_(presence ? std::move(presence) : std::make_shared<MediaPresence>()) {}

// Keeps the low 32 bits and pads to eight digits, alpha first: 255 gives #000000FF and 0 gives
// #00000000.
QString VovazovorSceneBuilder::argbHex(qint64 argb) {
  const quint32 low = quint32(quint64(argb) & 0xFFFFFFFFu);
  return QLatin1Char('#') + QStringLiteral("%1").arg(low, 8, 16, QLatin1Char('0')).toUpper();
}

// The update stamp is part of the id, so an edited slide with a new stamp gets a new scene. Slide
// 7 with stamp 100 gives slide:7:100, with :awaiting added while media is missing.
QString VovazovorSceneBuilder::sceneIdFor(const Slide& slide, bool awaiting) {
  QString id = QStringLiteral("slide:%1:%2").arg(slide.id).arg(slide.updatedAt);
  if (awaiting) id += QStringLiteral(":awaiting");
  return id;
}

// Hidden elements do not count, so their missing files neither mark the id nor hold anything up.
// Of the background only the medium in use is checked: a missing picture under a video is not
// awaited. Paths are trimmed, and one used twice is listed once.
QStringList VovazovorSceneBuilder::awaitedPaths(const Slide& slide) const {
  QStringList candidates{backgroundMediumPath(slide.background)};
  for (const SlideElement& element : slide.elements) {
    if (!element.base().visible) continue;
    if (const auto* text = element.as<TextSlideElement>()) {
      candidates.append(text->backgroundMediaPath.trimmed());
    } else if (const auto* image = element.as<ImageSlideElement>()) {
      candidates.append(image->filePath.trimmed());
    } else if (const auto* video = element.as<VideoSlideElement>()) {
      candidates.append(video->filePath.trimmed());
    }
  }
  QStringList awaited;
  for (const QString& path : candidates) {
    if (path.isEmpty() || awaited.contains(path)) continue;
    if (isAwaited(path)) awaited.append(path);
  }
  return awaited;
}

bool VovazovorSceneBuilder::isAwaited(const QString& path) const { return !presence_->isHere(path); }

EncodableMap VovazovorSceneBuilder::buildScene(const Slide& slide) const {
  const Canvas canvas = canvasOf(slide);
  // Asked once and used for both the boxes and the id, so a file that arrives during the build
  // cannot make the two disagree.
  const QStringList awaitedList = awaitedPaths(slide);
  const QSet<QString> awaited(awaitedList.begin(), awaitedList.end());

  const QString medium = backgroundMediumPath(slide.background);
  const bool backgroundAwaited = !medium.isEmpty() && awaited.contains(medium);

  EncodableList layers;
  for (const SlideElement& element : slide.elements) {
    const SlideElementBase& base = element.base();
    if (!base.visible) continue;
    EncodableMap common = commonLayerKeys(base.id, base.rect, base.opacity, base.rotation, canvas);
    if (const auto* image = element.as<ImageSlideElement>()) {
      const bool missing = awaited.contains(image->filePath.trimmed());
      layers.emplace_back(missing ? blackBox(std::move(common), image->cornerRadius)
                                  : imageLayer(std::move(common), *image));
    } else if (const auto* video = element.as<VideoSlideElement>()) {
      const bool missing = awaited.contains(video->filePath.trimmed());
      layers.emplace_back(missing ? blackBox(std::move(common), 0.0) : videoLayer(std::move(common), *video));
    } else if (const auto* shape = element.as<ShapeSlideElement>()) {
      layers.emplace_back(shapeLayer(std::move(common), *shape));
    } else if (const auto* text = element.as<TextSlideElement>()) {
      if (auto fill = textFillLayer(*text, canvas, awaited)) layers.emplace_back(std::move(*fill));
      layers.emplace_back(textLayer(*text, slide, canvas));
    }
  }

  return EncodableMap{
      {"version", kSceneVersion},
      {"sceneId", sceneIdFor(slide, !awaitedList.isEmpty())},
      {"canvas", EncodableMap{{"width", canvas.width}, {"height", canvas.height}}},
      {"background", backgroundMap(slide.background, backgroundAwaited)},
      {"layers", std::move(layers)},
  };
}

// The controller recognises a blank screen by this fixed id, so its own constant must stay equal
// to it.
EncodableMap VovazovorSceneBuilder::buildEmptyScene() {
  return EncodableMap{
      {"version", kSceneVersion},
      {"sceneId", "empty"},
      {"canvas", EncodableMap{{"width", kSlideDesignWidth}, {"height", 1080.0}}},
      {"background", EncodableMap{{"type", "color"}, {"color", kOpaqueBlack}, {"fit", "cover"}, {"margin", 0.0}}},
      {"layers", EncodableList{}},
  };
}

}  // namespace tivro
