/*
 * Paints a slide by resolving a layout space, mapping it onto the box and drawing the background,
 * then the elements from back to front, between the media object's beginFrame and endFrame. Hit
 * testing reuses the same layout and element transforms, inverted and walked from front to back,
 * so a tap lands on what was painted. Media that may not be ready goes through paintAwaited, which
 * chooses between a black placeholder, a missing marker and the real layers, faded in. Painter,
 * media, inputs and scale travel together in a Frame.
 */
#include "features/slides/ui/canvas/slide_canvas.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "features/slides/ui/canvas/slide_canvas_parts.h"
#include "features/slides/text/slide_design_space.h"
#include "features/slides/text/slide_text_layout.h"
#include "features/slides/ui/canvas/text_overflow_indicator.h"
#include "ui/za4/tivro_icons.h"

namespace tivro {

using namespace canvas_detail;

namespace {

QString trimmedOr(const std::optional<QString>& text) { return text.value_or(QString()).trimmed(); }

bool finitePositive(double v) { return std::isfinite(v) && v > 0; }

// Element placement in the layout space: its box, rotated about its centre.
QTransform elementTransform(const SlideRect& rect, double rotation, QSizeF space) {
  const double w = rect.w * space.width();
  const double h = rect.h * space.height();
  QTransform t;
  // The rect holds fractions of the space: x 0.25 and w 0.5 in a 1920-wide space put the centre at
  // 480 + 480 = 960. Rotation happens about that point, and the last translate moves the origin
  // back to the box's top-left corner.
  t.translate(rect.x * space.width() + w / 2, rect.y * space.height() + h / 2);
  if (std::isfinite(rotation) && rotation != 0) t.rotateRadians(rotation);
  t.translate(-w / 2, -h / 2);
  return t;
}

// The box in the element's own coordinates, starting at 0,0 because elementTransform carries the
// position. Both must be given the same space.
QRectF elementBox(const SlideRect& rect, QSizeF space) {
  return {0, 0, rect.w * space.width(), rect.h * space.height()};
}

// Painting and hit testing both ask this, so a video drawn elsewhere is neither painted nor tapped
// here.
bool skippedInPreview(const SlideElement& element, const SlideCanvasInputs& inputs) {
  return inputs.mode == SlideCanvasMode::preview && element.type() == SlideElementType::video &&
         inputs.externalVideoElementIds.contains(element.id());
}

void paintBackground(Frame& frame, const QRectF& box) {
  const SlideCanvasInputs& in = frame.inputs;
  const SlideBackground& bg = in.slide.background;
  const SlideCanvasBackgroundPlan plan =
      resolveSlideCanvasBackgroundPlan(in.mode, in.preferNativeBackgroundVideo, in.showBackground, in.slide);
  if (!in.showBackground) return;
  const QString video = trimmedOr(bg.videoPath);
  const QString image = trimmedOr(bg.imagePath);

  auto layers = [&] {
    if (plan.showColor) frame.painter.fillRect(box, argb(bg.colorValue));
    if (plan.showImage) {
      // The margin is a fraction of each dimension, taken from both sides. The 0.45 limit leaves
      // at least a tenth of the width and height for the picture; 0.1 on a 1920 x 1080 box insets
      // it by 192 and 108.
      const double m = std::clamp(std::isfinite(bg.imageMargin) ? bg.imageMargin : 0, 0.0, 0.45);
      const QRectF inset = box.adjusted(box.width() * m, box.height() * m, -box.width() * m,
                                        -box.height() * m);
      paintPicture(frame, QStringLiteral("slide-background"), image,
                   elementFitForBackground(bg.imageFit), inset);
    }
    if (plan.videoPolicy == SlideCanvasBackgroundVideoPolicy::toolkitPlayback) {
      const bool thumbnail = in.mode == SlideCanvasMode::thumbnail;
      VideoBackgroundInputs inputs;
      inputs.path = video;
      inputs.fit = bg.videoFit;
      inputs.loop = thumbnail ? false : bg.videoLoop;
      inputs.autoplay = thumbnail ? false : bg.videoAutoplay;
      inputs.volume = thumbnail ? 0 : bg.videoVolume;
      // The editor shows a still too, but unlike a thumbnail it passes on the slide's own loop,
      // autoplay and volume.
      inputs.still = thumbnail || in.mode == SlideCanvasMode::editor || in.stillVideo;
      paintVideoLayer(frame, QStringLiteral("slide-background-video"), box, inputs);
    }
  };

  // A video path is awaited even under the nativeOutput policy, where layers paints just the
  // colour. With neither a video nor a picture there is nothing to wait for, and the colour is
  // painted at once without a fade.
  const QString mediaPath = !video.isEmpty() ? video : (plan.showImage ? image : QString());
  if (mediaPath.isEmpty()) {
    layers();
  } else {
    paintAwaited(frame, QStringLiteral("slide-background"), mediaPath, box, layers);
  }
}

void paintSelectionOutline(QPainter& painter, const QRectF& box, quint32 color) {
  QColor outline = QColor::fromRgba(color);
  outline.setAlphaF(outline.alphaF() * 0.6);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  // The pen width is in layout units, so the outline grows and shrinks with the canvas and turns
  // with the element.
  painter.setPen(QPen(outline, 1.1));
  painter.drawRect(box);
  painter.restore();
}

void paintElement(Frame& frame, const SlideElement& element, const QRectF& box) {
  if (const auto* shape = element.as<ShapeSlideElement>()) {
    paintShapeElement(frame, *shape, box);
  } else if (const auto* image = element.as<ImageSlideElement>()) {
    paintImageElement(frame, *image, box);
  } else if (const auto* video = element.as<VideoSlideElement>()) {
    paintVideoElement(frame, *video, box);
  } else if (const auto* text = element.as<TextSlideElement>()) {
    paintTextElement(frame, *text, box);
  }
}

// Over a slide whose stored parts could not be read, in the editor and on thumbnails (never on
// an output): the slide is not mistaken for a blank one. The editor gives the whole words.
void paintUnreadableNote(QPainter& painter, QSizeF space, const Slide& slide, bool editor) {
  // The editor branch reads slide.unreadable without testing it, so the caller must have checked
  // that it is set.
  const QString text = editor ? slide.unreadable->problem : QStringLiteral("This slide couldn’t be read.");
  const QRectF band(0, space.height() * 0.3, space.width(), space.height() * 0.4);
  painter.save();
  painter.fillRect(band, QColor(0, 0, 0, 200));
  QFont font = painter.font();
  // Clamped to 1 because a font's pixel size must be above zero, which a tiny thumbnail would
  // otherwise miss.
  font.setPixelSize(std::max(1, int(space.height() * (editor ? 0.04 : 0.08))));
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(band.adjusted(space.width() * 0.05, 0, -space.width() * 0.05, 0),
                   Qt::AlignCenter | Qt::TextWordWrap, text);
  painter.restore();
}

}  // namespace

SlideCanvasBackgroundPlan resolveSlideCanvasBackgroundPlan(SlideCanvasMode mode,
                                                           bool preferNativeBackgroundVideo,
                                                           bool showBackground, const Slide& slide) {
  if (!showBackground) return {};
  const SlideBackground& bg = slide.background;
  // Paths are trimmed first, so one made of spaces counts as no video and lets the picture show.
  if (!trimmedOr(bg.videoPath).isEmpty()) {
    // Outside preview the preference for a native player has no effect, and the canvas handles the
    // video itself.
    const bool native = preferNativeBackgroundVideo && mode == SlideCanvasMode::preview;
    return {true, false,
            native ? SlideCanvasBackgroundVideoPolicy::nativeOutput
                   : SlideCanvasBackgroundVideoPolicy::toolkitPlayback};
  }
  return {true, !trimmedOr(bg.imagePath).isEmpty(), SlideCanvasBackgroundVideoPolicy::none};
}

SlideCanvasLayout resolveSlideCanvasLayout(const QRectF& box, const SlideCanvasInputs& inputs) {
  SlideCanvasLayout layout;
  // An empty or non-finite box cannot give a usable stretch, so it is laid out directly at its own
  // size, as when the design space is not asked for.
  if (inputs.layoutInDesignSpace && finitePositive(box.width()) && finitePositive(box.height())) {
    layout.space = slideDesignSize(inputs.slide);
    layout.toBox.translate(box.left(), box.top());
    // Points are scaled first and moved second, although the calls stand the other way round. A
    // 960-wide box over a 1920-wide space scales x by 0.5, whatever the vertical scale is.
    layout.toBox.scale(box.width() / layout.space.width(), box.height() / layout.space.height());
  } else {
    layout.space = box.size();
    layout.toBox.translate(box.left(), box.top());
  }
  // Taken from the layout space rather than the box, because the painter's transform applies the
  // stretch to the box on top of it.
  layout.canvasScale = resolveTextCanvasScaleInDesignSpace(layout.space, inputs.slide);
  return layout;
}

void SlideCanvas::paint(QPainter& painter, const QRectF& box, const SlideCanvasInputs& inputs,
                        SlideCanvasMedia& media) {
  const SlideCanvasLayout layout = resolveSlideCanvasLayout(box, inputs);
  const bool editor = inputs.mode == SlideCanvasMode::editor;
  media.beginFrame();
  painter.save();
  // Set before the transform, since the box is in the caller's coordinates. The editor goes
  // unclipped, so parts of elements hanging over the slide's edge stay visible.
  if (!editor) painter.setClipRect(box, Qt::IntersectClip);
  painter.setTransform(layout.toBox, true);
  Frame frame{painter, media, inputs, layout.space, layout.canvasScale};
  paintBackground(frame, QRectF(QPointF(0, 0), layout.space));

  for (const SlideElement& element : inputs.slide.elements) {
    const SlideElementBase& base = element.base();
    if (!base.visible || skippedInPreview(element, inputs)) continue;
    const QRectF local = elementBox(base.rect, layout.space);
    painter.save();
    painter.setTransform(elementTransform(base.rect, base.rotation, layout.space), true);
    // The outer save holds the element's transform, this inner one its opacity. Restoring between
    // them keeps the outline and overflow mark in place on the element but at full strength, even
    // if the element is nearly transparent.
    painter.save();
    const double opacity = std::isfinite(base.opacity) ? std::clamp(base.opacity, 0.0, 1.0) : 1.0;
    // setOpacity replaces the current value, so it is multiplied in to keep an opacity the caller
    // has set. A non-finite element opacity counts as 1.
    painter.setOpacity(painter.opacity() * opacity);
    paintElement(frame, element, local);
    painter.restore();
    if (editor) {
      const bool primary = inputs.primaryElementId && *inputs.primaryElementId == base.id;
      // The primary element gets no outline here, even when it is also in the selected set.
      if (!primary && inputs.selectedElementIds.contains(base.id)) {
        paintSelectionOutline(painter, local, inputs.selectionColor);
      }
      const auto* text = element.as<TextSlideElement>();
      if (primary && text && textElementOverflowsInDesignSpace(*text, inputs.slide)) {
        TextOverflowIndicator::paint(painter, local.bottomRight() - QPointF(6, 6));
      }
    }
    painter.restore();
  }
  // Comes after the elements so that it lies on top, and while the layout transform is still in
  // force, since it is measured in layout space.
  if (inputs.slide.unreadable && inputs.mode != SlideCanvasMode::preview)
    paintUnreadableNote(painter, layout.space, inputs.slide, editor);
  painter.restore();
  media.endFrame();
}

std::optional<QString> SlideCanvas::elementAt(QPointF point, const QRectF& box,
                                              const SlideCanvasInputs& inputs) {
  if (inputs.mode == SlideCanvasMode::editor) return std::nullopt;
  const SlideCanvasLayout layout = resolveSlideCanvasLayout(box, inputs);
  bool invertible = false;
  // The inverse is tested after mapping; a failed one leaves a point that must not be used.
  const QPointF inSpace = layout.toBox.inverted(&invertible).map(point);
  if (!invertible) return std::nullopt;
  const auto& elements = inputs.slide.elements;
  // Later elements are painted over earlier ones, so the search runs backwards and the first hit
  // is the topmost.
  for (auto it = elements.crbegin(); it != elements.crend(); ++it) {
    const SlideElementBase& base = it->base();
    if (!base.visible || skippedInPreview(*it, inputs)) continue;
    const QTransform placed = elementTransform(base.rect, base.rotation, layout.space);
    const QPointF local = placed.inverted(&invertible).map(inSpace);
    // Undoing the rotation on the point allows a test against an upright box. The whole box
    // counts, including rounded-off corners and transparent parts.
    if (invertible && elementBox(base.rect, layout.space).contains(local)) return base.id;
  }
  return std::nullopt;
}

SlideCanvas::LayerPicture SlideCanvas::paintLayerPicture(QPainter& painter, const QRectF& box, const QString& path,
                                                        SlideElementFit fit, SlideCanvasMedia& media) {
  const SlideCanvasInputs inputs{.mode = SlideCanvasMode::preview};
  Frame frame{painter, media, inputs, box.size(), 1};
  // Stays true when paintAwaited draws the placeholder or missing marker without running the
  // lambda, so those cases report shown; failed needs an actual decoding attempt.
  bool decoded = true;
  media.beginFrame();
  paintAwaited(frame, QStringLiteral("layer"), path, box,
               [&] { decoded = paintPicture(frame, QStringLiteral("layer"), path, fit, box); });
  media.endFrame();
  return decoded ? LayerPicture::shown : LayerPicture::failed;
}

void SlideCanvas::paintLayerVideo(QPainter& painter, const QRectF& box, const VideoBackgroundInputs& inputs,
                                  SlideCanvasMedia& media) {
  const SlideCanvasInputs canvas{.mode = SlideCanvasMode::preview};
  Frame frame{painter, media, canvas, box.size(), 1};
  media.beginFrame();
  paintVideoLayer(frame, QStringLiteral("layer-video"), box, inputs);
  media.endFrame();
}

QString SlideCanvas::videoFileName(const QString& path) {
  if (path.trimmed().isEmpty()) return QStringLiteral("Video");
  QString normalized = path;
  normalized.replace(u'\\', u'/');
  // Without a slash lastIndexOf gives -1, so mid(0) returns the whole name. A path ending in a
  // slash gives an empty string.
  return normalized.mid(normalized.lastIndexOf(u'/') + 1);
}

namespace canvas_detail {

// Keeps the low 32 bits, read as alpha, red, green, blue: 0x80FF0000 is red at alpha 128. fromRgba
// is needed because the QColor constructor taking a QRgb ignores alpha.
QColor argb(qint64 value) { return QColor::fromRgba(static_cast<QRgb>(value & 0xFFFFFFFF)); }

QPainterPath roundedBox(const QRectF& box, double radius) {
  QPainterPath path;
  // At most half the shorter side: a 200 x 80 box asked for 60 gets 40. A non-finite radius gives
  // square corners.
  const double r = std::isfinite(radius) ? std::clamp(radius, 0.0, std::min(box.width(), box.height()) / 2) : 0;
  if (r > 0) {
    path.addRoundedRect(box, r, r);
  } else {
    path.addRect(box);
  }
  return path;
}

void paintMissingIcon(QPainter& painter, const QRectF& box) {
  // Two fifths of the shorter side, up to 28: a 100 x 50 box gets an icon of 20. An empty box gets
  // none.
  const double size = std::min(28.0, std::min(box.width(), box.height()) * 0.4);
  if (size <= 0) return;
  const QRectF icon(box.center().x() - size / 2, box.center().y() - size / 2, size, size);
  za4PaintGlyph(painter, icon, TivroIcons::image, kFallbackInk);
  // The picture glyph struck through: the program's missing-media mark.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kFallbackInk, std::max(1.0, size / 12), Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(icon.left() + size * 0.12, icon.top() + size * 0.12),
                   QPointF(icon.right() - size * 0.12, icon.bottom() - size * 0.12));
  painter.restore();
}

// For a file that is missing altogether; a picture that is there but fails to decode gets the bare
// icon from paintImageElement.
void paintMissingMarker(QPainter& painter, const QRectF& box) {
  painter.fillRect(box, kMarkerBlack);
  paintMissingIcon(painter, box);
}

// Runs layers at most once and before returning, so callers may capture locals by reference and
// read results afterwards.
void paintAwaited(Frame& frame, const QString& slot, const QString& path, const QRectF& box,
                  const std::function<void()>& layers) {
  const bool editor = frame.inputs.mode == SlideCanvasMode::editor;
  const SlideCanvasMedia::Awaited awaited = frame.media.awaitMedia(slot, path, editor);
  switch (awaited.show) {
    case SlideCanvasMedia::Awaited::Show::placeholder:
      frame.painter.fillRect(box, kMarkerBlack);
      return;
    case SlideCanvasMedia::Awaited::Show::missing:
      paintMissingMarker(frame.painter, box);
      return;
    case SlideCanvasMedia::Awaited::Show::media:
      break;
  }
  if (awaited.opacity >= 1) {
    layers();
    return;
  }
  // Black goes down at the painter's current opacity and the layers fade in over it, so the slide
  // beneath does not shine through more during the fade. An element at 0.5 with the fade at 0.4
  // draws its layers at 0.2.
  frame.painter.fillRect(box, kMarkerBlack);
  frame.painter.save();
  frame.painter.setOpacity(frame.painter.opacity() * awaited.opacity);
  layers();
  frame.painter.restore();
}

}  // namespace canvas_detail
}  // namespace tivro
