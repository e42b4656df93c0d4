/*
 * Converts a slide, whose elements are placed in fractions of its area, into a drawn scene in
 * canvas units. buildScene first asks awaitedPaths which media files are absent; that one answer
 * then decides the scene id, the background and, element by element, whether the real layer or a
 * black box is drawn. commonLayer gives an element its id, place, opacity and turn, and the helper
 * for its kind fills in the rest. Text is the involved case, since its sizes pass through two
 * scales and its lines are laid out here. The presence registry is the only state kept between
 * calls.
 */
#include "scene/builders/vovazovor_scene_builder.h"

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

constexpr int kSceneVersion = 1;
constexpr double kTextBackdropRadius = 6.0;
constexpr double kMaxTextPadding = 64;
constexpr double kMaxBackgroundMargin = 0.45;
constexpr double kMaxCropFraction = 0.95;
constexpr quint32 kOpaqueBlack = 0xFF000000;

// Clamp that sends NaN to the lower bound, so no NaN reaches the engine.
double bounded(double value, double lo, double hi) {
  if (std::isnan(value)) return lo;
  return std::clamp(value, lo, hi);
}

// Clamps before narrowing, so a value beyond 32 bits ends at the nearest limit and does not wrap.
int int32Of(qint64 value) {
  return int(std::clamp<qint64>(value, std::numeric_limits<std::int32_t>::min(),
                                std::numeric_limits<std::int32_t>::max()));
}

// Keeps the low 32 bits as 0xAARRGGBB; a sign-extended value gives the same colour, so -1 and
// 0xFFFFFFFF are both opaque white.
DrawnColor colorOf(qint64 argb) { return DrawnColor::fromArgb(quint32(quint64(argb) & 0xFFFFFFFFu)); }

DrawnFit backgroundFit(SlideBackgroundImageFit fit) {
  switch (fit) {
    case SlideBackgroundImageFit::fill: return DrawnFit::Cover;
    case SlideBackgroundImageFit::fitToScreen: return DrawnFit::Contain;
    case SlideBackgroundImageFit::stretch: return DrawnFit::Stretch;
  }
  return DrawnFit::Cover;
}

// The drawn fits are fewer than the element fits: fitWidth, fitHeight and scaleDown are drawn as
// Contain, none as Cover. Here fill means stretching, while a background's fill covers.
DrawnFit elementFit(SlideElementFit fit) {
  switch (fit) {
    case SlideElementFit::fill: return DrawnFit::Stretch;
    case SlideElementFit::contain:
    case SlideElementFit::fitWidth:
    case SlideElementFit::fitHeight:
    case SlideElementFit::scaleDown: return DrawnFit::Contain;
    case SlideElementFit::cover:
    case SlideElementFit::none: return DrawnFit::Cover;
  }
  return DrawnFit::Cover;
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

// Reads the top byte of the low 32 bits: 0x80FF0000 gives 0x80 and counts as visible, 0x00FF0000
// does not.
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

// The width stays fixed and the aspect decides the height: an effective aspect of 1.6 gives 1920
// by 1200. A height that is not finite falls back to the default canvas.
Canvas canvasOf(const Slide& slide) {
  const double height = kSlideDesignWidth / effectiveSlideAspect(slide);
  // A vanishing aspect would make the canvas infinitely tall.
  if (!std::isfinite(height)) return {};
  return {kSlideDesignWidth, height};
}

// Fractions of the slide become canvas units: x 0.25 on a 1920 canvas is 480. The rotation comes
// in radians, so pi/2 is written as 90; zero or a non-finite angle leaves the layer's default.
DrawnLayer commonLayer(const QString& id, const SlideRect& rect, double opacity, double rotation, const Canvas& canvas) {
  DrawnLayer layer;
  layer.id = id;
  layer.x = rect.x * canvas.width;
  layer.y = rect.y * canvas.height;
  layer.w = rect.w * canvas.width;
  layer.h = rect.h * canvas.height;
  layer.opacity = bounded(opacity, 0, 1);
  // Degrees clockwise about the layer's centre, as the slide canvas turns the element.
  if (std::isfinite(rotation) && rotation != 0) layer.rotation = rotation * 180.0 / std::numbers::pi;
  return layer;
}

// Keeps the placement of the layer passed in and makes it a plain box without a stroke, which is
// why an awaited medium still fills its element's place.
DrawnLayer rectShape(DrawnLayer layer, qint64 fill, double cornerRadius) {
  layer.kind = DrawnLayerKind::Shape;
  layer.ellipse = 0;
  layer.setColor(colorOf(fill));
  layer.strokeColor = colorOf(0);
  layer.strokeWidth = 0.0;
  layer.cornerRadius = cornerRadius;
  return layer;
}

DrawnBackground backgroundOf(const SlideBackground& background, bool awaited) {
  DrawnBackground drawn;
  // Black replaces the slide's own colour too, and both paths are dropped, so even a picture that
  // is on disk does not show while the video is awaited.
  drawn.color = colorOf(awaited ? kOpaqueBlack : background.colorValue);
  // A medium still on its way leaves the background black until it is here.
  drawn.imagePath = awaited ? QString() : trimmedOr(background.imagePath);
  drawn.videoPath = awaited ? QString() : trimmedOr(background.videoPath);
  drawn.fit = backgroundFit(background.imageFit);
  drawn.margin = bounded(background.imageMargin, 0, kMaxBackgroundMargin);
  drawn.videoFit = backgroundFit(background.videoFit);
  drawn.videoLoop = background.videoLoop;
  drawn.videoVolume = bounded(background.videoVolume, 0, 1);
  drawn.videoAutoplay = background.videoAutoplay;
  return drawn;
}

DrawnLayer imageLayer(DrawnLayer layer, const ImageSlideElement& image) {
  layer.kind = DrawnLayerKind::Image;
  layer.path = image.filePath;
  layer.fit = elementFit(image.fit);
  layer.cornerRadius = image.cornerRadius;
  layer.crop = {bounded(image.crop.left, 0, kMaxCropFraction), bounded(image.crop.top, 0, kMaxCropFraction),
                bounded(image.crop.right, 0, kMaxCropFraction), bounded(image.crop.bottom, 0, kMaxCropFraction)};
  return layer;
}

DrawnLayer videoLayer(DrawnLayer layer, const VideoSlideElement& video) {
  layer.kind = DrawnLayerKind::Video;
  layer.path = video.filePath;
  layer.fit = elementFit(video.fit);
  layer.loop = video.loop;
  layer.volume = bounded(video.volume, 0, 1);
  layer.autoplay = video.autoplay;
  return layer;
}

DrawnLayer shapeLayer(DrawnLayer layer, const ShapeSlideElement& shape) {
  // A transparent stroke colour sends width 0, so the engine gets no stroke to draw.
  const bool stroked = shape.strokeWidth > 0 && hasAlpha(shape.strokeColorValue);
  layer.kind = DrawnLayerKind::Shape;
  layer.ellipse = shape.kind == SlideShapeKind::ellipse ? 1 : 0;
  layer.setColor(colorOf(shape.fillColorValue));
  layer.strokeColor = colorOf(shape.strokeColorValue);
  layer.strokeWidth = stroked ? shape.strokeWidth : 0.0;
  layer.cornerRadius = shape.cornerRadius;
  return layer;
}

// The backdrop behind a text box, when it has one: its picture (or a black box while that is
// awaited) or its colour.
std::optional<DrawnLayer> textFillLayer(const TextSlideElement& text, const Canvas& canvas, const QSet<QString>& awaited) {
  DrawnLayer common = commonLayer(text.id + QStringLiteral(":fill"), text.rect, text.opacity, text.rotation, canvas);
  const QString media = text.backgroundMediaPath.trimmed();
  // The awaited picture is tested first: its black box takes the place of the background colour as
  // well. The colour counts only when no picture is named.
  if (!media.isEmpty() && awaited.contains(media)) return rectShape(std::move(common), kOpaqueBlack, kTextBackdropRadius);
  if (!media.isEmpty()) {
    common.kind = DrawnLayerKind::Image;
    common.path = media;
    common.fit = DrawnFit::Cover;
    common.cornerRadius = kTextBackdropRadius;
    return common;
  }
  if (hasAlpha(text.backgroundColorValue)) return rectShape(std::move(common), text.backgroundColorValue, kTextBackdropRadius);
  return std::nullopt;
}

// Two scales multiply here: canvasScale takes design sizes to this canvas, and fit is the factor
// resolved for this element's text. Font size, letter spacing, shadow and padding take the
// product, so they change together: 0.5 times 0.8 draws a font of 50 at 20. The line height is
// passed on unscaled.
DrawnLayer textLayer(const TextSlideElement& text, const Slide& slide, const Canvas& canvas) {
  const double canvasScale = resolveTextCanvasScaleInDesignSpace(QSizeF(canvas.width, canvas.height), slide);
  const double fit = resolveTextElementRenderScaleInDesignSpace(text, SlideCanvasMode::preview, slide);
  const double scale = canvasScale * fit;
  const double padding = bounded(text.backgroundPadding, 0, kMaxTextPadding) * scale;

  DrawnLayer layer = commonLayer(text.id, text.rect, text.opacity, text.rotation, canvas);
  layer.x = text.rect.x * canvas.width + padding;
  // Padding narrows the box from both sides but leaves its height: 400 wide with padding 20
  // becomes 360. The floor of 1 keeps the width positive when the padding eats the whole box.
  layer.w = std::max(text.rect.w * canvas.width - 2 * padding, 1.0);
  layer.kind = DrawnLayerKind::Text;
  layer.text = text.text;
  // The lines the fit accepted, so the engine draws what the slide canvas draws.
  layer.lines = layOutTextElement(text, elementDesignBox(text.rect, slide), fit).lines();
  layer.fontFamily = text.fontFamily;
  layer.fontSize = text.fontSize * scale;
  layer.fontWeight = int32Of(text.fontWeightValue);
  layer.italic = text.italic;
  layer.underline = text.underline;
  layer.setColor(colorOf(text.colorValue));
  layer.align = alignWord(text.textAlign);
  layer.valign = QStringLiteral("middle");
  layer.lineHeight = text.lineHeight;
  layer.letterSpacing = text.letterSpacing * scale;
  layer.maxLines = 0;
  layer.shadowColor = colorOf(text.shadowColorValue);
  layer.shadowBlur = text.blurSigma * scale;
  layer.shadowOffsetX = text.shadowOffsetX * scale;
  layer.shadowOffsetY = text.shadowOffsetY * scale;
  return layer;
}

}  // namespace

// presence_ is not null once this has run, which isAwaited relies on when it dereferences the
// pointer.
VovazovorSceneBuilder::VovazovorSceneBuilder(std::shared_ptr<MediaPresence> presence)
    : presence_(presence ? std::move(presence) : std::make_shared<MediaPresence>()) {}

QString VovazovorSceneBuilder::sceneIdFor(const Slide& slide, bool awaiting) {
  QString id = QStringLiteral("slide:%1:%2").arg(slide.id).arg(slide.updatedAt);
  if (awaiting) id += QStringLiteral(":awaiting");
  return id;
}

QStringList VovazovorSceneBuilder::awaitedPaths(const Slide& slide) const {
  // A background picture is a candidate only when there is no video, since backgroundMediumPath
  // picks one of the two.
  QStringList candidates{backgroundMediumPath(slide.background)};
  for (const SlideElement& element : slide.elements) {
    // Hidden elements are skipped as in buildScene; otherwise a file that is not drawn would keep
    // the scene id in its awaiting form.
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
    // Both filters come before the registry is asked: isHere gets no empty path, and a path
    // already listed is not looked up again.
    if (path.isEmpty() || awaited.contains(path)) continue;
    if (isAwaited(path)) awaited.append(path);
  }
  return awaited;
}

bool VovazovorSceneBuilder::isAwaited(const QString& path) const { return !presence_->isHere(path); }

DrawnScene VovazovorSceneBuilder::buildScene(const Slide& slide) const {
  const Canvas canvas = canvasOf(slide);
  // The list is taken once for the whole build, so the id and the layers agree even if a file
  // arrives meanwhile. Asking again further down could put a complete picture under an awaiting
  // id.
  const QStringList awaitedList = awaitedPaths(slide);
  const QSet<QString> awaited(awaitedList.begin(), awaitedList.end());

  const QString medium = backgroundMediumPath(slide.background);
  const bool backgroundAwaited = !medium.isEmpty() && awaited.contains(medium);

  DrawnScene scene;
  scene.version = kSceneVersion;
  scene.sceneId = sceneIdFor(slide, !awaitedList.isEmpty());
  scene.canvasWidth = canvas.width;
  scene.canvasHeight = canvas.height;
  scene.background = backgroundOf(slide.background, backgroundAwaited);
  for (const SlideElement& element : slide.elements) {
    const SlideElementBase& base = element.base();
    if (!base.visible) continue;
    DrawnLayer common = commonLayer(base.id, base.rect, base.opacity, base.rotation, canvas);
    if (const auto* image = element.as<ImageSlideElement>()) {
      const bool missing = awaited.contains(image->filePath.trimmed());
      scene.layers.push_back(missing ? rectShape(std::move(common), kOpaqueBlack, image->cornerRadius)
                                     : imageLayer(std::move(common), *image));
    } else if (const auto* video = element.as<VideoSlideElement>()) {
      const bool missing = awaited.contains(video->filePath.trimmed());
      scene.layers.push_back(missing ? rectShape(std::move(common), kOpaqueBlack, 0.0)
                                     : videoLayer(std::move(common), *video));
    } else if (const auto* shape = element.as<ShapeSlideElement>()) {
      scene.layers.push_back(shapeLayer(std::move(common), *shape));
    } else if (const auto* text = element.as<TextSlideElement>()) {
      // The backdrop goes in ahead of its text, or it would cover the words.
      if (auto fill = textFillLayer(*text, canvas, awaited)) scene.layers.push_back(std::move(*fill));
      scene.layers.push_back(textLayer(*text, slide, canvas));
    }
  }
  return scene;
}

// Needs neither a slide nor the registry; the background keeps the defaults of DrawnScene and the
// id is the constant "empty".
DrawnScene VovazovorSceneBuilder::buildEmptyScene() {
  DrawnScene scene;
  scene.version = kSceneVersion;
  scene.sceneId = QStringLiteral("empty");
  scene.canvasWidth = kSlideDesignWidth;
  scene.canvasHeight = 1080.0;
  return scene;
}

}  // namespace tivro
