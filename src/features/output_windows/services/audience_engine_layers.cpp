/*
 * Translates the audience output's media, props and message layers into scenes for the engine. A
 * still media layer becomes a complete scene beneath the slide, made by the scene builder. Props
 * and message become shape, text and image layers in one scene above it, with a transparent
 * background. All geometry is computed in the design size that is also the scene's canvas.
 * Pictures the builder still awaits are left out of the props layer, and awaitedAudienceLayerPaths
 * names the ones to wait for.
 */
#include "features/output_windows/services/audience_engine_layers.h"

#include <QFontInfo>
#include <algorithm>
#include <cmath>

#include "features/output_management/ui/audience_output_layers.h"
#include "features/output_management/ui/managed_output_scene_canvas.h"
#include "features/output_windows/services/native_audience_host.h"

namespace tivro {
namespace {

// rgba() is an unsigned 0xAARRGGBB value, so widening keeps it positive: opaque red goes in as
// 0xFFFF0000.
QString hexOf(const QColor& color) { return VovazovorSceneBuilder::argbHex(qint64(color.rgba())); }

// Holds only the fields shared by every layer kind; the caller must add "type" and whatever that
// type needs.
EncodableMap layerAt(const QString& id, const QRectF& rect) {
  return EncodableMap{{"id", id},         {"x", rect.x()}, {"y", rect.y()}, {"w", rect.width()},
                      {"h", rect.height()}, {"opacity", 1.0}, {"visible", true}};
}

// Emits one rectangle per card part, in the order audienceCardParts returns them, numbered to keep
// ids distinct: "props:card0", "props:card1" and so on.
void addCard(EncodableList& layers, const QString& id, const QRectF& card, const QColor& fill, const QColor& border) {
  int ring = 0;
  for (const AudienceCardPart& part : audienceCardParts(card, fill, border)) {
    // A stroke needs both a visible colour and a positive width. If either is missing, both fields
    // are neutralised together, so no half-set outline reaches the engine.
    const bool outlined = part.outline.alpha() > 0 && part.width > 0;
    EncodableMap layer = layerAt(id + QStringLiteral(":card%1").arg(ring++), part.rect);
    layer.set("type", "shape");
    layer.set("shape", "rect");
    layer.set("color", hexOf(part.fill));
    layer.set("strokeColor", hexOf(outlined ? part.outline : QColor(Qt::transparent)));
    layer.set("strokeWidth", outlined ? part.width : 0.0);
    layer.set("cornerRadius", part.radius);
    layers.emplace_back(std::move(layer));
  }
}

// Empty text or a box without area adds no layer, so a card can appear without its text.
void addText(EncodableList& layers, const QString& id, const AudienceCardText& text) {
  if (text.text.isEmpty() || text.box.width() <= 0 || text.box.height() <= 0) return;
  const QFont font = text.style.font();
  // The layer gets a whole font size of at least 1, which can differ from the style's; the line
  // height below makes up for the difference.
  const double size = std::max(1.0, std::round(text.style.size));
  EncodableMap layer = layerAt(id, text.box);
  layer.set("type", "text");
  layer.set("text", text.text);
  // QFontInfo gives the family Qt actually matched, which may be a substitute for the one
  // requested.
  layer.set("fontFamily", QFontInfo(font).family());
  layer.set("fontSize", size);
  layer.set("fontWeight", std::int32_t(std::clamp(text.style.weight, 100, 900)));
  layer.set("italic", false);
  layer.set("underline", false);
  layer.set("color", hexOf(text.style.color));
  // Horizontal centring is tested first, then right; any other alignment becomes left.
  layer.set("align", text.style.alignment & Qt::AlignHCenter ? "center"
                     : text.style.alignment & Qt::AlignRight ? "right"
                                                             : "left");
  layer.set("valign", "top");
  // Rescaled so that font size times line height stays what the style asked for. Size 30.4 with
  // factor 1.2 is sent as size 30 with factor 1.216, and both come to 36.48.
  layer.set("lineHeight", text.style.lineHeight * text.style.size / size);
  layer.set("shadowColor", hexOf(QColor(Qt::transparent)));
  layers.emplace_back(std::move(layer));
}

EncodableMap sceneOf(const QString& id, const QSizeF& design, EncodableMap background, EncodableList layers) {
  return EncodableMap{{"version", std::int32_t(1)},
                      {"sceneId", id},
                      {"canvas", EncodableMap{{"width", design.width()}, {"height", design.height()}}},
                      {"background", std::move(background)},
                      {"layers", std::move(layers)}};
}

// A missing, empty or blank path all count as no video.
bool hasBackgroundVideo(const Slide& slide) {
  return !slide.background.videoPath.value_or(QString()).trimmed().isEmpty();
}

}  // namespace

VovazovorAudienceLayers audienceEngineLayers(const AudienceEngineLayerInputs& inputs,
                                             const VovazovorSceneBuilder& builder) {
  VovazovorAudienceLayers layers;
  // Every rectangle below is measured inside this size, and sceneOf gives it as the canvas, so the
  // two must not diverge.
  const QSizeF design = ManagedOutputSceneCanvas::designSize(inputs.outputSize);
  const QRectF box(QPointF(0, 0), design);

  // A video media layer plays in a player beneath the engine's scene; a slide with a video of
  // its own covers the media layer with it.
  if (inputs.media && inputs.media->type != MediaItemType::video && inputs.slide && !hasBackgroundVideo(*inputs.slide)) {
    // When no slide can be made from the media, the under scene simply stays unset.
    if (std::optional<Slide> media = mediaLayerSlide(*inputs.media)) {
      // The media slide takes the proportions of the output instead of keeping its own: a design
      // of 1920 by 1080 gives about 1.78.
      media->aspectRatio = design.width() / design.height();
      layers.under = builder.buildScene(*media);
    }
  }

  EncodableList over;
  if (inputs.props && inputs.props->hasRenderableContent()) {
    const AudiencePropsLayerContent& props = *inputs.props;
    const QString path = props.path.value_or(QString()).trimmed();
    if (props.type == AudiencePropsLayerType::image) {
      // A picture still on its way is left out until it is here; the layers change then and go again.
      if (!builder.isAwaited(path)) {
        // An image gets no card: one layer fills the card bounds, and "contain" keeps the whole
        // picture visible inside them.
        EncodableMap image = layerAt(QStringLiteral("props"), AudiencePropsLayerView::cardBounds(box, props.position));
        image.set("type", "image");
        image.set("path", path);
        image.set("fit", "contain");
        image.set("cornerRadius", 0.0);
        over.emplace_back(std::move(image));
      }
    } else {
      // The same rectangle goes to the card and to the text layout, which keeps the text aligned
      // with its card.
      const QRectF card = AudiencePropsLayerView::textCardBox(box, props);
      addCard(over, QStringLiteral("props"), card, AudiencePropsLayerView::textCardFill(),
              AudiencePropsLayerView::textCardBorder());
      addText(over, QStringLiteral("props:text"), AudiencePropsLayerView::cardText(card, props));
    }
  }
  // Handled after the props, so the message layers follow the props layers in the list.
  if (inputs.message && inputs.message->hasRenderableContent()) {
    const AudienceMessageLayerContent& message = *inputs.message;
    const AudienceMessageStyle style = AudienceMessageStyle::of(message.style);
    const QRectF card = AudienceMessageLayerView::cardBox(box, message);
    addCard(over, QStringLiteral("message"), card, style.fill, style.border);
    addText(over, QStringLiteral("message:text"), AudienceMessageLayerView::cardText(card, message));
  }
  // With nothing to show, including a lone picture that is still awaited, the over scene stays
  // unset rather than being sent empty.
  if (!over.empty()) {
    // The transparent background lets whatever lies beneath this scene show through.
    layers.over = sceneOf(QStringLiteral("audience-layers"), design,
                          EncodableMap{{"type", "color"}, {"color", hexOf(QColor(Qt::transparent))}}, std::move(over));
  }
  return layers;
}

QStringList awaitedAudienceLayerPaths(const AudienceEngineLayerInputs& inputs, const VovazovorSceneBuilder& builder) {
  QStringList candidates;
  // Videos are skipped because they never become a scene here. Trimming matches the props path
  // used when the image layer is built.
  if (inputs.media && inputs.media->type != MediaItemType::video) candidates.append(inputs.media->path.trimmed());
  if (inputs.props && inputs.props->type == AudiencePropsLayerType::image) {
    candidates.append(inputs.props->path.value_or(QString()).trimmed());
  }
  QStringList awaited;
  for (const QString& path : candidates) {
    // A picture used by both media and props is listed once, and blank paths are dropped before
    // the builder is asked.
    if (!path.isEmpty() && !awaited.contains(path) && builder.isAwaited(path)) awaited.append(path);
  }
  return awaited;
}

}  // namespace tivro
