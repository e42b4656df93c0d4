#include "features/output_management/ui/audience_output_layers.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "features/output_management/ui/output_text.h"
#include "features/slides/ui/canvas/picture_fit.h"
#include "features/slides/ui/canvas/slide_canvas.h"
#include "features/slides/ui/canvas/slide_canvas_media.h"
#include "ui/za4/tivro_icons.h"

namespace tivro {

namespace {

constexpr double kLayerMargin = 28;
constexpr double kCardRadius = 14;

QColor fromArgb(quint32 value) { return QColor::fromRgba(value); }

void paintCard(QPainter& painter, const QRectF& card, const QColor& fill, const QColor& border) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  for (const AudienceCardPart& part : audienceCardParts(card, fill, border)) {
    const bool outlined = part.outline.alpha() > 0 && part.width > 0;
    // The pen runs along the path's centre: the path is half the outline inside the edge.
    const double half = outlined ? part.width / 2 : 0;
    painter.setBrush(part.fill);
    painter.setPen(outlined ? QPen(part.outline, part.width) : QPen(Qt::NoPen));
    painter.drawRoundedRect(part.rect.adjusted(half, half, -half, -half), part.radius - half, part.radius - half);
  }
  painter.restore();
}

QRectF placed(const QRectF& box, QSizeF size, Qt::Alignment alignment) {
  const QRectF inner = box.adjusted(kLayerMargin, kLayerMargin, -kLayerMargin, -kLayerMargin);
  const double w = std::max(0.0, std::min(size.width(), inner.width()));
  const double h = std::max(0.0, std::min(size.height(), inner.height()));
  double x = inner.left();
  double y = inner.top();
  if (alignment & Qt::AlignHCenter) x = inner.center().x() - w / 2;
  if (alignment & Qt::AlignRight) x = inner.right() - w;
  if (alignment & Qt::AlignVCenter) y = inner.center().y() - h / 2;
  if (alignment & Qt::AlignBottom) y = inner.bottom() - h;
  return {x, y, w, h};
}

Qt::Alignment propAlignment(AudiencePropPositionPreset position) {
  switch (position) {
    case AudiencePropPositionPreset::topLeft:
      return Qt::AlignLeft | Qt::AlignTop;
    case AudiencePropPositionPreset::topRight:
      return Qt::AlignRight | Qt::AlignTop;
    case AudiencePropPositionPreset::bottomLeft:
      return Qt::AlignLeft | Qt::AlignBottom;
    case AudiencePropPositionPreset::bottomRight:
      return Qt::AlignRight | Qt::AlignBottom;
    case AudiencePropPositionPreset::center:
      return Qt::AlignCenter;
  }
  return Qt::AlignCenter;
}

QSizeF propMaxSize(AudiencePropPositionPreset position) {
  return position == AudiencePropPositionPreset::center ? QSizeF(520, 280) : QSizeF(320, 180);
}

void paintTextFallback(QPainter& painter, const QRectF& box, const AudienceSlideLayerInputs& inputs) {
  const QRectF column = box.adjusted(kLayerMargin, kLayerMargin, -kLayerMargin, -kLayerMargin);
  double top = column.top();
  const OutputTextStyle title{.size = 42, .weight = 700, .lineHeight = 1.15, .maxLines = 3};
  top += paintOutputText(painter, QRectF(column.left(), top, column.width(), column.bottom() - top), inputs.title,
                         title);
  if (!inputs.subtitle.isEmpty()) {
    top += 12;
    const OutputTextStyle subtitle{.size = 22, .weight = 500, .lineHeight = 1.2, .color = fromArgb(0xFFB8C2CC),
                                   .maxLines = 1};
    top += paintOutputText(painter, QRectF(column.left(), top, column.width(), column.bottom() - top),
                           inputs.subtitle, subtitle);
  }
  top += 28;
  const OutputTextStyle body{.size = 36, .weight = 500, .lineHeight = 1.28};
  paintOutputText(painter, QRectF(column.left(), top, column.width(), std::max(0.0, column.bottom() - top)),
                  inputs.body, body);
}

}  // namespace

QString audienceWaitingText(const QString& waitingLabel) {
  if (waitingLabel.isEmpty()) return QStringLiteral("Waiting for projected content...");
  return QStringLiteral("Waiting for projected content on %1...").arg(waitingLabel);
}

void AudienceSlideLayerView::paint(QPainter& painter, const QRectF& box, const AudienceSlideLayerInputs& inputs,
                                   SlideCanvasMedia& media) {
  if (inputs.slide) {
    painter.fillRect(box, QColor::fromRgba(QRgb(inputs.slide->background.colorValue & 0xFFFFFFFF)));
    SlideCanvasInputs canvas{.slide = *inputs.slide,
                             .mode = SlideCanvasMode::preview,
                             .showBackground = true,
                             .preferNativeBackgroundVideo = inputs.nativeBackgroundVideo,
                             .externalVideoElementIds = inputs.nativeVideoElementIds,
                             .stillVideo = inputs.stillVideo,
                             .layoutInDesignSpace = true};
    SlideCanvas::paint(painter, box, canvas, media);
    return;
  }
  if (!inputs.body.isEmpty() || !inputs.title.isEmpty()) {
    paintTextFallback(painter, box, inputs);
    return;
  }
  const OutputTextStyle waiting{.size = 22, .color = fromArgb(0xFFE0E0E0), .alignment = Qt::AlignHCenter};
  const QString text = audienceWaitingText(inputs.waitingLabel);
  const double height = measureOutputText(text, waiting, box.width()).height;
  paintOutputText(painter, QRectF(box.left(), box.center().y() - height / 2, box.width(), height), text, waiting);
}

AudienceSlideLayerInputs audienceAnnouncementSlideLayer(const AudienceAnnouncementLayerContent& content,
                                                        const QString& waitingLabel, bool nativeBackgroundVideo,
                                                        const QSet<QString>& nativeVideoElementIds) {
  return {.slide = content.slide(),
          .title = content.frame.title,
          .subtitle = content.frame.subtitle,
          .body = content.frame.body,
          .waitingLabel = waitingLabel,
          .nativeBackgroundVideo = nativeBackgroundVideo,
          .nativeVideoElementIds = nativeVideoElementIds,
          .stillVideo = false};
}

void AudienceMediaLayerView::paint(QPainter& painter, const QRectF& box, const AudienceMediaLayerContent& content,
                                   bool nativeVideo, bool stillVideo, SlideCanvasMedia& media) {
  const QString path = content.path.trimmed();
  if (path.isEmpty()) return;
  painter.fillRect(box, Qt::black);
  if (content.type == MediaItemType::video) {
    if (nativeVideo) return;
    VideoBackgroundInputs inputs{.path = path,
                                 .fit = content.fit,
                                 .loop = content.loop,
                                 .autoplay = content.autoplay,
                                 .volume = content.effectiveVolume(),
                                 .still = stillVideo};
    SlideCanvas::paintLayerVideo(painter, box, inputs, media);
    return;
  }
  const auto drawn = SlideCanvas::paintLayerPicture(painter, box, path, elementFitForBackground(content.fit), media);
  if (drawn == SlideCanvas::LayerPicture::failed) {
    AudienceLayerFallback::paint(painter, box, QStringLiteral("Media layer image unavailable"));
  }
}

QRectF AudiencePropsLayerView::cardBounds(const QRectF& box, AudiencePropPositionPreset position) {
  return placed(box, propMaxSize(position), propAlignment(position));
}

namespace {

const OutputTextStyle& propTextStyle() {
  static const OutputTextStyle style{.size = 24, .weight = 700, .lineHeight = 1.2};
  return style;
}
constexpr double kPropPadX = 20;
constexpr double kPropPadY = 14;

}  // namespace

std::vector<AudienceCardPart> audienceCardParts(const QRectF& card, const QColor& fill, const QColor& border) {
  // A soft shadow: a few widening translucent outlines below the card.
  std::vector<AudienceCardPart> parts;
  for (int i = 4; i >= 1; --i) {
    const double grow = i * 3;
    parts.push_back({.rect = card.adjusted(-grow, -grow + 6, grow, grow + 6),
                     .radius = kCardRadius + grow,
                     .fill = QColor(0, 0, 0, 18),
                     .outline = Qt::transparent});
  }
  parts.push_back({.rect = card, .radius = kCardRadius + 0.5, .fill = fill, .outline = border, .width = 1});
  return parts;
}

QRectF AudiencePropsLayerView::textCardBox(const QRectF& box, const AudiencePropsLayerContent& content) {
  const QRectF bounds = cardBounds(box, content.position);
  const QString text = content.text.value_or(QString()).trimmed();
  const OutputTextMeasure measure = measureOutputText(text, propTextStyle(), bounds.width() - 2 * kPropPadX);
  const QSizeF size(std::min(bounds.width(), measure.width + 2 * kPropPadX + 1),
                    std::min(bounds.height(), measure.height + 2 * kPropPadY));
  // The card hugs its text in the corner (or the centre) its preset names.
  return placed(box, size, propAlignment(content.position));
}

AudienceCardText AudiencePropsLayerView::cardText(const QRectF& card, const AudiencePropsLayerContent& content) {
  return {card.adjusted(kPropPadX, kPropPadY, -kPropPadX, -kPropPadY), content.text.value_or(QString()).trimmed(),
          propTextStyle()};
}

QColor AudiencePropsLayerView::textCardFill() { return fromArgb(0xCC06080D); }
QColor AudiencePropsLayerView::textCardBorder() { return fromArgb(0x66FFFFFF); }

void AudiencePropsLayerView::paint(QPainter& painter, const QRectF& box, const AudiencePropsLayerContent& content,
                                   SlideCanvasMedia& media) {
  if (!content.hasRenderableContent()) return;
  if (content.type == AudiencePropsLayerType::image) {
    const QRectF bounds = cardBounds(box, content.position);
    const QString path = content.path.value_or(QString()).trimmed();
    const auto drawn = SlideCanvas::paintLayerPicture(painter, bounds, path, SlideElementFit::contain, media);
    if (drawn == SlideCanvas::LayerPicture::failed) {
      AudienceLayerFallback::paint(painter, bounds, QStringLiteral("Props layer image unavailable"));
    }
    return;
  }
  const QRectF card = textCardBox(box, content);
  paintCard(painter, card, textCardFill(), textCardBorder());
  const AudienceCardText text = cardText(card, content);
  paintOutputText(painter, text.box, text.text, text.style);
}

AudienceMessageStyle AudienceMessageStyle::of(AudienceMessageStylePreset preset) {
  switch (preset) {
    case AudienceMessageStylePreset::standard:
      return {fromArgb(0xE61B2A40), fromArgb(0xFF5F93D7), Qt::white};
    case AudienceMessageStylePreset::warning:
      return {fromArgb(0xE66A281F), fromArgb(0xFFE39A57), Qt::white};
    case AudienceMessageStylePreset::subtle:
      return {fromArgb(0xE612151A), fromArgb(0xFF667385), fromArgb(0xFFF3F4F6)};
  }
  return {};
}

namespace {

const OutputTextStyle& messageTextStyle() {
  static const OutputTextStyle style{.size = 28, .weight = 800, .lineHeight = 1.15, .alignment = Qt::AlignHCenter};
  return style;
}
constexpr double kMessagePadX = 32;
constexpr double kMessagePadY = 20;

}  // namespace

QRectF AudienceMessageLayerView::cardBox(const QRectF& box, const AudienceMessageLayerContent& content) {
  const double maxWidth = content.position == AudienceMessagePositionPreset::center ? 620 : 760;
  const double room = std::min(maxWidth, box.width() - 2 * kLayerMargin);
  const OutputTextMeasure measure = measureOutputText(content.text, messageTextStyle(), room - 2 * kMessagePadX);
  const QSizeF size(std::min(room, measure.width + 2 * kMessagePadX + 1), measure.height + 2 * kMessagePadY);
  switch (content.position) {
    case AudienceMessagePositionPreset::topCenter:
      return placed(box, size, Qt::AlignHCenter | Qt::AlignTop);
    case AudienceMessagePositionPreset::center:
      return placed(box, size, Qt::AlignCenter);
    case AudienceMessagePositionPreset::bottomCenter:
      return placed(box, size, Qt::AlignHCenter | Qt::AlignBottom);
  }
  return {};
}

AudienceCardText AudienceMessageLayerView::cardText(const QRectF& card, const AudienceMessageLayerContent& content) {
  OutputTextStyle style = messageTextStyle();
  style.color = AudienceMessageStyle::of(content.style).text;
  return {card.adjusted(kMessagePadX, kMessagePadY, -kMessagePadX, -kMessagePadY), content.text, style};
}

void AudienceMessageLayerView::paint(QPainter& painter, const QRectF& box, const AudienceMessageLayerContent& content) {
  if (!content.hasRenderableContent()) return;
  const AudienceMessageStyle style = AudienceMessageStyle::of(content.style);
  const QRectF card = cardBox(box, content);
  paintCard(painter, card, style.fill, style.border);
  const AudienceCardText text = cardText(card, content);
  paintOutputText(painter, text.box, text.text, text.style);
}

void AudienceLayerFallback::paint(QPainter& painter, const QRectF& box, const QString& message) {
  painter.fillRect(box, fromArgb(0xFF101114));
  const QColor ink(255, 255, 255, 178);
  const double icon = std::min(28.0, box.height() * 0.4);
  const OutputTextStyle style{.size = 12, .color = ink, .alignment = Qt::AlignHCenter, .maxLines = 2};
  const double textHeight = measureOutputText(message, style, box.width() - 16).height;
  const double top = box.center().y() - (icon + 8 + textHeight) / 2;
  za4PaintGlyph(painter, QRectF(box.center().x() - icon / 2, top, icon, icon), TivroIcons::image, ink);
  paintOutputText(painter, QRectF(box.left() + 8, top + icon + 8, box.width() - 16, textHeight), message, style);
}

}  // namespace tivro
