/*
 * Turns the media, props and message contents around a live slide into drawn layers on a canvas
 * shaped like the output. buildAudienceScene passes slide, transition and token through, sizes the
 * canvas, then fills each layer on its own, so an absent one just stays empty. A picture medium is
 * first wrapped as a slide, which lets the slide builder draw it; the cards for props and message
 * are placed by the shared layout helpers and written out by addCard and addText.
 * awaitedAudienceLayerPaths answers, for the same inputs, which pictures still have to arrive.
 */
#include "scene/builders/audience_scene_builder.h"

#include <QFontInfo>
#include <algorithm>
#include <cmath>

#include "features/output_management/models/audience_card_layout.h"

namespace tivro {
namespace {

DrawnColor colorOf(const QColor& color) { return DrawnColor::fromArgb(color.rgba()); }

DrawnLayer layerAt(const QString& id, const QRectF& rect) {
  DrawnLayer layer;
  layer.id = id;
  layer.x = rect.x();
  layer.y = rect.y();
  layer.w = rect.width();
  layer.h = rect.height();
  return layer;
}

// Appends one shape per card part, in the order the layout gives them, with ids numbered from
// zero: a card "props" of two parts becomes "props:card0" and "props:card1". The caller adds the
// text afterwards, so that it lies above the card.
void addCard(std::vector<DrawnLayer>& layers, const QString& id, const QRectF& card, const QColor& fill,
             const QColor& border) {
  int ring = 0;
  for (const AudienceCardPart& part : audienceCardParts(card, fill, border)) {
    // An outline needs both a visible colour and a width; lacking either, the part goes out with a
    // transparent stroke of width 0.
    const bool outlined = part.outline.alpha() > 0 && part.width > 0;
    DrawnLayer layer = layerAt(id + QStringLiteral(":card%1").arg(ring++), part.rect);
    layer.kind = DrawnLayerKind::Shape;
    layer.setColor(colorOf(part.fill));
    layer.strokeColor = colorOf(outlined ? part.outline : QColor(Qt::transparent));
    layer.strokeWidth = outlined ? part.width : 0.0;
    layer.cornerRadius = part.radius;
    layers.push_back(std::move(layer));
  }
}

void addText(std::vector<DrawnLayer>& layers, const QString& id, const AudienceCardText& text) {
  // Empty text or a box without area adds no layer, so the card stands alone.
  if (text.text.isEmpty() || text.box.width() <= 0 || text.box.height() <= 0) return;
  const QFont font = text.style.font();
  const double size = std::max(1.0, std::round(text.style.size));
  DrawnLayer layer = layerAt(id, text.box);
  layer.kind = DrawnLayerKind::Text;
  layer.text = text.text;
  layer.fontFamily = QFontInfo(font).family();
  layer.fontSize = size;
  layer.fontWeight = std::clamp(text.style.weight, 100, 900);
  layer.setColor(colorOf(text.style.color));
  layer.align = text.style.alignment & Qt::AlignHCenter ? QStringLiteral("center")
                : text.style.alignment & Qt::AlignRight ? QStringLiteral("right")
                                                        : QStringLiteral("left");
  layer.valign = QStringLiteral("top");
  // The font size went out rounded, so the line height factor is corrected to keep the spacing:
  // size 30.4 with factor 1.2 is sent as 30 with 1.216, and both give 36.48.
  layer.lineHeight = text.style.lineHeight * text.style.size / size;
  layer.shadowColor = colorOf(QColor(Qt::transparent));
  layers.push_back(std::move(layer));
}

bool hasBackgroundVideo(const Slide& slide) {
  return !slide.background.videoPath.value_or(QString()).trimmed().isEmpty();
}

}  // namespace

std::optional<Slide> mediaLayerSlide(const AudienceMediaLayerContent& media) {
  const QString path = media.path.trimmed();
  if (path.isEmpty()) return std::nullopt;
  Slide slide;
  // With updatedAt fixed at 1, the id alone tells one media slide from another: the activation
  // token, or else the medium's key.
  slide.id = media.activationToken.isEmpty() ? QStringLiteral("audience_media:") + media.key : media.activationToken;
  slide.updatedAt = 1;
  slide.background.colorValue = 0xFF000000;
  if (media.type == MediaItemType::video) {
    slide.background.videoPath = path;
    slide.background.videoFit = media.fit;
    slide.background.videoLoop = media.loop;
    slide.background.videoAutoplay = media.autoplay;
    slide.background.videoVolume = media.effectiveVolume();
  } else {
    slide.background.imagePath = path;
    slide.background.imageFit = media.fit;
  }
  return slide;
}

AudienceScene buildAudienceScene(const AudienceSceneInputs& inputs, const VovazovorSceneBuilder& builder) {
  AudienceScene scene;
  scene.slide = inputs.slide;
  scene.transition = inputs.transition;
  scene.activationToken = inputs.activationToken;
  const QSizeF design = audienceDesignSize(inputs.outputSize);
  scene.canvasWidth = design.width();
  scene.canvasHeight = design.height();
  const QRectF box(QPointF(0, 0), design);

  // A video media layer plays in a player beneath the engine's scene; a slide with a video of
  // its own covers the media layer with it.
  if (inputs.media && inputs.media->type != MediaItemType::video && inputs.slide && !hasBackgroundVideo(*inputs.slide)) {
    if (std::optional<Slide> media = mediaLayerSlide(*inputs.media)) {
      // The slide builder derives its canvas height from this aspect, so the picture's canvas gets
      // the output's shape: 1920 by 1200 gives 1.6.
      media->aspectRatio = design.width() / design.height();
      scene.media = builder.buildScene(*media);
    }
  }

  if (inputs.props && inputs.props->hasRenderableContent()) {
    const AudiencePropsLayerContent& props = *inputs.props;
    const QString path = props.path.value_or(QString()).trimmed();
    if (props.type == AudiencePropsLayerType::image) {
      // A picture still on its way is left out until it is here; the layers change then and go again.
      if (!builder.isAwaited(path)) {
        DrawnLayer image = layerAt(QStringLiteral("props"), AudiencePropsCard::cardBounds(box, props.position));
        image.kind = DrawnLayerKind::Image;
        image.path = path;
        image.fit = DrawnFit::Contain;
        scene.props.push_back(std::move(image));
      }
    } else {
      const QRectF card = AudiencePropsCard::textCardBox(box, props);
      addCard(scene.props, QStringLiteral("props"), card, AudiencePropsCard::textCardFill(),
              AudiencePropsCard::textCardBorder());
      addText(scene.props, QStringLiteral("props:text"), AudiencePropsCard::cardText(card, props));
    }
  }
  if (inputs.message && inputs.message->hasRenderableContent()) {
    const AudienceMessageLayerContent& message = *inputs.message;
    const AudienceMessageStyle style = AudienceMessageStyle::of(message.style);
    const QRectF card = AudienceMessageCard::cardBox(box, message);
    addCard(scene.message, QStringLiteral("message"), card, style.fill, style.border);
    addText(scene.message, QStringLiteral("message:text"), AudienceMessageCard::cardText(card, message));
  }
  return scene;
}

QStringList awaitedAudienceLayerPaths(const AudienceSceneInputs& inputs, const VovazovorSceneBuilder& builder) {
  QStringList candidates;
  // Videos are not waited for here, matching buildAudienceScene, which draws no layer for them.
  if (inputs.media && inputs.media->type != MediaItemType::video) candidates.append(inputs.media->path.trimmed());
  if (inputs.props && inputs.props->type == AudiencePropsLayerType::image) {
    candidates.append(inputs.props->path.value_or(QString()).trimmed());
  }
  QStringList awaited;
  for (const QString& path : candidates) {
    // A picture used by both media and props is listed once, and blank paths are dropped before
    // the builder is asked, since isAwaited expects a path that is not empty.
    if (!path.isEmpty() && !awaited.contains(path) && builder.isAwaited(path)) awaited.append(path);
  }
  return awaited;
}

}  // namespace tivro
