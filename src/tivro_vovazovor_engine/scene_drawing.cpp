// One frame: the cleared target, the scene on screen, then the statistics and diagnostics panels.
#include <QFontDatabase>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "platform/os/host_video_pictures.h"
#include "tivro_vovazovor_engine/tivro_vovazovor_engine_plugin.h"

namespace tivro_vovazovor_engine {

namespace {

// Multiplies rather than replaces, so opacities compound: a colour with alpha 0.5 under a factor
// of 0.4 ends at 0.2.
Color withAlpha(Color color, float factor) {
  color.a *= factor;
  return color;
}

// The test follows the narrowing, so a double beyond float's range, such as 1e300, becomes 0 just
// as NaN does.
float finiteOrZero(double value) {
  const float result = float(value);
  return std::isfinite(result) ? result : 0.0f;
}

// Negative and NaN insets fail the comparison and count as no crop.
bool anyCrop(const CropInsets& crop) { return crop.left > 0 || crop.top > 0 || crop.right > 0 || crop.bottom > 0; }

// The panels' monospace face, natural line spacing, no wrapping.
QImage panelText(const QString& text, float size, int weight, float width, float height) {
  TextFormat format;
  format.font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  format.font.setFamilies({QStringLiteral("DejaVu Sans Mono"), format.font.family()});
  format.font.setStyleHint(QFont::Monospace);
  format.font.setWeight(QFont::Weight(weight));
  // Pixels to points at 96 per inch: a size of 16 becomes 12 points.
  format.font.setPointSizeF(double(size) * 72.0 / 96.0);
  // A point size turns into pixels through a device's resolution, so the metrics are measured
  // against an image, not a screen.
  QImage probe(1, 1, QImage::Format_Alpha8);
  const QFontMetricsF metrics(format.font, &probe);
  format.size = size;
  format.spacing = float(metrics.lineSpacing());
  format.baseline = float(metrics.ascent());
  return RenderTextCoverage(format, text, TextAlign::Leading, TextVAlign::Near, false, width, height,
                            /*wrap=*/false);
}

}  // namespace

Color TivroVovazovorEnginePlugin::FrameClearColor() const {
  // What lies beneath shows through wherever the scene draws nothing.
  return layeredMode_ ? Color{0, 0, 0, 0} : Color{0, 0, 0, 1};
}

// Paints back to front: video players, the scene under, the transition or current scene, the scene
// over, then the panels. Without initialisation or a painter it returns before drawing or
// recording anything.
void TivroVovazovorEnginePlugin::RenderFrame(FrameSurface& surface) {
  if (!initialized_) return;
  UpdateLayeredMode();
  FramePainter* painter = surface.begin();
  if (!painter) return;
  EnsureAssetFonts();
  // Timing starts after begin() and the font check but takes in finish(), so the recorded time
  // covers drawing and handing over the frame.
  const qint64 startUs = options_.clock->nowUs();
  painter->setTransform(1, 0, 0);
  painter->clear(FrameClearColor());
  DrawVideoPlayers(*painter);
  // The audience's layers around the live scene stay put while it changes.
  if (underScene_) DrawScene(*painter, *underScene_, 1, 0, 0, 1, std::nullopt);
  // The scene whose diagnostics are shown: the incoming one during a transition, else the current
  // one. While it is null after the transition block, no transition was drawn and the current
  // scene still has to be.
  const Scene* overlayScene = nullptr;
  if (transition_) {
    const float progress = TransitionProgress(*transition_, options_.clock->nowUs());
    // A finished transition isn't drawn. overlayScene stays null, so the block further down draws
    // the new current scene in this same frame.
    if (progress >= 1) {
      // This frame already shows the incoming scene alone.
      currentScene_ = std::move(transition_->toScene);
      hasScene_ = true;
      // Reset destroys the transition's state, so the scene must be moved out first. The pinned
      // keys are rebuilt after both steps, when the incoming scene is current and no transition is
      // left.
      transition_.reset();
      RebuildPinnedMediaKeys();
      UpdateLayeredMode();
      if (hostAlive()) UpdateFrameTimer();
    } else {
      DrawTransition(*painter, *transition_, progress);
      overlayScene = &transition_->toScene;
    }
  }
  if (!overlayScene && hasScene_) {
    DrawScene(*painter, currentScene_, 1, 0, 0, 1, std::nullopt);
    overlayScene = &currentScene_;
  }
  if (overScene_) DrawScene(*painter, *overScene_, 1, 0, 0, 1, std::nullopt);
  if (showFpsOverlay_) DrawFpsOverlay(*painter);
  if (overlayScene) DrawDiagnosticsOverlay(*painter, *overlayScene);
  // The exchange clears the loss flag as it reads it, so one flagged loss fails one frame.
  const bool presented = surface.finish() && !std::exchange(deviceLossPending_, false);
  // A failed frame gives up the device's resources and asks for another. It records no frame time
  // and schedules no preloading.
  if (!presented) {
    ReleaseDeviceResources();
    RequestRedraw();
    return;
  }
  // Microseconds to milliseconds: 16700 is recorded as 16.7.
  RecordFrameTime(double(options_.clock->nowUs() - startUs) / 1000.0);
  // Upcoming scenes are prepared after the frame is on screen, never in front of it.
  liveFramePending_ = false;
  SchedulePreloadStep();
}

// TransitionDraws gives each scene its opacity, scale, offset and clip. They are applied either
// once to two finished pictures, or scene by scene with the incoming one on top; the clips are
// used only in the second way.
void TivroVovazovorEnginePlugin::DrawTransition(FramePainter& painter, const TransitionState& transition,
                                                float progress) {
  const QSizeF size = painter.size();
  const TransitionStyle style = ParseTransitionStyle(transition.type);
  const auto [from, to] = TransitionDraws(style, progress, float(size.width()), float(size.height()));
  // At either end of a fade only one scene shows, and it is drawn as it is.
  const bool bothShow = std::clamp(from.opacity, 0.0f, 1.0f) > 0 && std::clamp(to.opacity, 0.0f, 1.0f) > 0;
  if (BlendsPictures(style) && bothShow) {
    // Each scene is drawn whole aside and the two finished pictures are mixed: drawn faded one
    // over the other, a pixel both share would dim, and a scene's layers would show through each
    // other.
    const auto aside = [&](int slot, const Scene& scene) {
      // The slot numbers follow the order of drawPictures' arguments: 0 is the outgoing scene, 1
      // the incoming. Both are drawn at full opacity and unmoved here, since drawPictures applies
      // the placement and would otherwise double it.
      painter.beginPicture(slot);
      DrawScene(painter, scene, 1, 0, 0, 1, std::nullopt);
      painter.endPicture();
    };
    aside(0, transition.fromScene);
    aside(1, transition.toScene);
    painter.drawPictures({from.opacity, from.scale, from.offsetX, from.offsetY},
                         {to.opacity, to.scale, to.offsetX, to.offsetY});
    return;
  }
  // A scene with zero opacity returns from DrawScene at once, so at either end of a fade only the
  // visible one costs anything.
  DrawScene(painter, transition.fromScene, from.opacity, from.offsetX, from.offsetY, from.scale, from.clip);
  DrawScene(painter, transition.toScene, to.opacity, to.offsetX, to.offsetY, to.scale, to.clip);
}

// Draws the background, then the visible layers in list order, so later layers cover earlier ones.
// Past the opacity check it leaves the painter unscaled, unturned and without its clip, which the
// next scene and the panels rely on.
void TivroVovazovorEnginePlugin::DrawScene(FramePainter& painter, const Scene& scene, float opacity, float offsetX,
                                           float offsetY, float scale, const std::optional<RectF>& clip) {
  opacity = std::clamp(opacity, 0.0f, 1.0f);
  if (opacity == 0) return;
  const QSizeF size = painter.size();
  const float W = float(size.width()), H = float(size.height());
  // Scales about the target's centre: at width 1920 and scale 0.5 the shift is 480, so x = 960
  // maps to 480 + 480 = 960 and stays put.
  painter.setTransform(scale, W / 2 * (1 - scale) + offsetX, H / 2 * (1 - scale) + offsetY);
  if (clip) painter.pushClip(*clip, false);
  const RectF canvasRect = CanvasRectInTarget(W, H, scene);
  DrawBackground(painter, scene, canvasRect, opacity);
  const float layerScale = CanvasScale(canvasRect, scene);
  for (const SceneLayer& layer : scene.layers) {
    if (!layer.visible || layer.kind == LayerKind::Video) continue;  // videos: the video player's
    // A NaN or infinite angle is treated as no rotation.
    const bool turned = std::isfinite(layer.rotation) && layer.rotation != 0;
    if (turned) {
      const RectF box = LayerRect(scene, canvasRect, layer);
      // The layer turns about the centre of its own box.
      painter.setRotation(float(layer.rotation), (box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }
    switch (layer.kind) {
      case LayerKind::Text: DrawTextLayer(painter, scene, canvasRect, layer, opacity, layerScale); break;
      case LayerKind::Image: DrawImageLayer(painter, scene, canvasRect, layer, opacity, layerScale); break;
      case LayerKind::Shape: DrawShapeLayer(painter, scene, canvasRect, layer, opacity, layerScale); break;
      case LayerKind::Video: break;
    }
    // Without this reset the next unturned layer would be drawn with this one's angle.
    if (turned) painter.setRotation(0, 0, 0);
  }
  if (clip) painter.popClip();
  painter.setTransform(1, 0, 0);
}

void TivroVovazovorEnginePlugin::DrawBackground(FramePainter& painter, const Scene& scene, const RectF& canvasRect,
                                                float opacity) {
  const SceneBackground& background = scene.background;
  // A video player beneath shows through the engine's window.
  if (scene.externalNativeBackgroundVideo) return;
  // The colour fills the whole canvas, so it stays visible in the margin, around a picture that
  // doesn't fill its box, and alone when there is no picture.
  painter.fillShape(canvasRect, false, 0, withAlpha(background.color, opacity));
  const RectF box = BackgroundBox(canvasRect, background.margin);
  // The video's frame when it has one, else the picture.
  if (!background.videoPath.isEmpty()) {
    const VideoFrame frame = GetVideoFrame(background.videoPath);
    // A null frame falls through to the picture, which stands in until the video delivers one.
    if (!frame.isNull()) {
      const RectF dest = FitRect(float(frame.image.width()), float(frame.image.height()), box, background.videoFit);
      painter.pushClip(box, true);
      painter.drawVideoFrame(frame, dest, opacity);
      painter.popClip();
      return;
    }
  }
  if (background.imagePath.isEmpty()) return;
  const QImage image = GetImageBitmap(background.imagePath);
  if (image.isNull()) return;
  const RectF dest = FitRect(float(image.width()), float(image.height()), box, background.fit);
  // A covering picture stays inside its box rather than spilling over the margin and the bars.
  painter.pushClip(box, true);
  painter.drawImage(image, dest, opacity, {}, 0, {});
  painter.popClip();
}

// The picture is fitted to a placement rectangle, which a crop makes differ from the layer's box,
// while clipping and rounded corners always follow the box. An uncropped picture is drawn whole
// with an empty source rectangle; a cropped one gets the source part worked out below.
void TivroVovazovorEnginePlugin::DrawImageLayer(FramePainter& painter, const Scene& scene, const RectF& canvasRect,
                                                const SceneLayer& layer, float opacity, float scale) {
  if (layer.path.isEmpty()) return;
  const QImage image = GetImageBitmap(layer.path);
  if (image.isNull()) return;
  const RectF box = LayerRect(scene, canvasRect, layer);
  const RectF placement = anyCrop(layer.crop) ? CropSourceRect(box, layer.crop) : box;
  const RectF dest = FitRect(float(image.width()), float(image.height()), placement, layer.fit);
  const float alpha = std::clamp(float(layer.opacity) * opacity, 0.0f, 1.0f);
  const float radius = ImageCornerRadius(box, layer.cornerRadius, scale);
  if (!anyCrop(layer.crop)) {
    painter.pushClip(box, true);
    painter.drawImage(image, dest, alpha, box, radius, {});
    painter.popClip();
    return;
  }
  // Only the part of the picture that shows in the box is drawn, so smoothing at the box's edges
  // never takes in the pixels that were cropped away.
  const RectF shown{std::max(dest.left, box.left), std::max(dest.top, box.top), std::min(dest.right, box.right),
                    std::min(dest.bottom, box.bottom)};
  // Written as negated comparisons so that NaN is rejected too. An empty dest would also make the
  // divisions below meaningless.
  if (!(shown.width() > 0) || !(shown.height() > 0) || !(dest.width() > 0) || !(dest.height() > 0)) return;
  // Image pixels per target pixel, used to map the shown part back into the picture. For an image
  // 2000 wide with dest from -200 to 800 and a box from 0 to 800, sx is 2 and the source runs from
  // 400 to 2000.
  const float sx = float(image.width()) / dest.width(), sy = float(image.height()) / dest.height();
  const RectF source{(shown.left - dest.left) * sx, (shown.top - dest.top) * sy, (shown.right - dest.left) * sx,
                     (shown.bottom - dest.top) * sy};
  painter.pushClip(box, true);
  painter.drawImage(image, shown, alpha, box, radius, source);
  painter.popClip();
}

// Fill and stroke share one rectangle and corner radius, and the stroke comes second so that it
// lies over the fill's edge.
void TivroVovazovorEnginePlugin::DrawShapeLayer(FramePainter& painter, const Scene& scene, const RectF& canvasRect,
                                                const SceneLayer& layer, float opacity, float scale) {
  const ShapeGeometryResult shape = ShapeGeometry(LayerRect(scene, canvasRect, layer), layer, scale);
  if (!(shape.rect.width() > 0) || !(shape.rect.height() > 0)) return;
  const float alpha = float(layer.opacity) * opacity;
  painter.fillShape(shape.rect, layer.ellipse != 0, shape.cornerRadius, withAlpha(layer.fillColor, alpha));
  if (shape.strokeWidth > 0) {
    painter.strokeShape(shape.rect, layer.ellipse != 0, shape.cornerRadius, shape.strokeWidth,
                        withAlpha(layer.strokeColor, alpha));
  }
}

// The coverage carries no colour of its own: the same image is tinted once for the shadow and
// again for the text. Layout and coverage come from two caches, both asked with the layer and the
// scale, the second also with the box's size.
void TivroVovazovorEnginePlugin::DrawTextLayer(FramePainter& painter, const Scene& scene, const RectF& canvasRect,
                                               const SceneLayer& layer, float opacity, float scale) {
  const TextFormat& format = textFormatCache_.get(layer, scale);
  const RectF box = LayerRect(scene, canvasRect, layer);
  const InkedCoverage coverage =
      coverageCache_.get(TextFormatKey(layer, scale), format, layer, box.width(), box.height());
  if (coverage.image.isNull()) return;
  const float alpha = float(layer.opacity) * opacity;
  // Whole pixels keep the glyphs as sharp as they were laid out.
  const float left = std::round(box.left) + float(coverage.offset.x());
  // The offset leads from the box's corner to that of the coverage image: a box top of 100.4 with
  // an offset of 3 gives 103.
  const float top = std::round(box.top) + float(coverage.offset.y());
  // With neither offset nor blur a shadow would lie exactly beneath the text, so it is left out.
  // std::abs lets shadows up or to the left count too.
  const bool shadow = layer.shadowColor.a > 0.001f &&
                      (std::abs(layer.shadowOffsetX) > 0.001 || std::abs(layer.shadowOffsetY) > 0.001 ||
                       layer.shadowBlur > 0.001);
  if (shadow) {
    // Shadow offsets are in scene units and shrink with the canvas: 4 at scale 0.5 becomes 2
    // pixels.
    const float dx = finiteOrZero(layer.shadowOffsetX * double(scale));
    const float dy = finiteOrZero(layer.shadowOffsetY * double(scale));
    // Rounded after the offset is added, so the shadow also lands on whole pixels: a box left of
    // 10.4 with dx 1.3 gives 12, while the text sits at 10.
    painter.drawCoverage(coverage.image, std::round(box.left + dx) + float(coverage.offset.x()),
                         std::round(box.top + dy) + float(coverage.offset.y()), withAlpha(layer.shadowColor, alpha));
  }
  painter.drawCoverage(coverage.image, left, top, withAlpha(layer.color, alpha));
}

// Draws the pictures registered for this engine. It runs before any scene, so scenes paint over
// the players.
void TivroVovazovorEnginePlugin::DrawVideoPlayers(FramePainter& painter) {
  for (const tivro::HostVideoPicture* picture : tivro::HostVideoPictures::instance().picturesOf(this)) {
    if (picture->area.isEmpty()) continue;
    const QRect& a = picture->area;
    // The far edges are computed because QRect::right() is left + width - 1: a width of 1920 from
    // 0 would end at 1919 and leave a column unpainted.
    const RectF area{float(a.left()), float(a.top()), float(a.left() + a.width()), float(a.top() + a.height())};
    // The border of a letterbox, and the player's place before its first frame.
    painter.fillShape(area, false, 0, Color{0, 0, 0, 1});
    if (picture->frame.isNull()) continue;
    const QRectF& i = picture->imageRect;
    // The image rectangle may reach beyond the player's area, and the clip cuts off what does.
    painter.pushClip(area, false);
    painter.drawVideoFrame(VideoFrame{picture->frame, picture->source, picture->serial},
                           RectF{float(i.left()), float(i.top()), float(i.right()), float(i.bottom())}, 1);
    painter.popClip();
  }
}

void TivroVovazovorEnginePlugin::DrawFpsOverlay(FramePainter& painter) {
  const QString text = QStringLiteral("FPS: %1  Avg: %2ms  Cache: %3MB")
                           .arg(qint64(std::llround(stats_.fps())))
                           .arg(QString::number(stats_.avgFrameMs(), 'f', 1))
                           .arg(qint64(std::llround(double(imageCache_.bytes()) / 1048576.0)));
  // The values are edges, not sizes: left 8, top 8, right 460, bottom 36.
  painter.fillShape({8, 8, 460, 36}, false, 0, {0, 0, 0, 0.55f});
  // Text 444 by 24 placed at (12, 10) ends at (456, 34), just inside the panel. It is rendered
  // anew for each frame.
  const QImage coverage = panelText(text, 16, 500, 444, 24);
  if (!coverage.isNull()) painter.drawCoverage(coverage, 12, 10, {1, 1, 1, 0.95f});
}

void TivroVovazovorEnginePlugin::DrawDiagnosticsOverlay(FramePainter& painter, const Scene& scene) {
  if (scene.diagnosticsOverlayLines.isEmpty()) return;
  const QSizeF size = painter.size();
  // With the frame rate panel on, whose bottom is at 36, this panel starts 12 pixels below it.
  const float top = showFpsOverlay_ ? 48 : 24;
  // A target 1920 wide gives 1004 and one 800 wide gives 776. Below, a panel of 80 pixels or less
  // in width is not drawn.
  const float right = std::min(1004.0f, float(size.width()) - 24);
  if (!(right > 104)) return;
  const qsizetype lines = std::min<qsizetype>(scene.diagnosticsOverlayLines.size(), kMaxOverlayLines);
  // 21 pixels a line plus 28 for padding: five lines take 133, unless the target leaves less room
  // above a bottom margin of 24.
  const float height = std::min(float(lines) * 21 + 28, float(size.height()) - top - 24);
  // One line needs 49 and passes, so this skips the panel only when the target is too low.
  if (!(height > 44)) return;
  const float bottom = top + height;
  const QString text = scene.diagnosticsOverlayLines.mid(0, lines).join(u'\n');
  painter.fillShape({24, top, right, bottom}, false, 0, {0.01f, 0.015f, 0.025f, 0.82f});
  painter.fillShape({24, top, 28, bottom}, false, 0, {0.2f, 0.75f, 0.9f, 0.95f});
  // Must match the padding used when drawing: text starts at x = 40 and 12 below the top, ending
  // 12 before the right edge and 10 above the bottom. A right edge of 1004 leaves 952 for text.
  const float textWidth = right - 12 - 40, textHeight = bottom - 10 - (top + 12);
  // The size is part of the key because a resized target lays the text out differently. The
  // separator keeps the last line from running into the numbers.
  const QString key = text + u'\x1f' + QString::number(double(textWidth)) + u'x' + QString::number(double(textHeight));
  // The rendered text is reused until the lines or the size change. A null result is kept under
  // its key as well, so it isn't tried again each frame.
  if (diagnosticsKey_ != key) {
    diagnosticsKey_ = key;
    diagnosticsCoverage_ = panelText(text, 15, 600, textWidth, textHeight);
  }
  if (!diagnosticsCoverage_.isNull()) painter.drawCoverage(diagnosticsCoverage_, 40, top + 12, {1, 1, 1, 0.96f});
}

}  // namespace tivro_vovazovor_engine
