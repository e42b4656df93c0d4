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

// Keeps the alpha byte, which QColor's own QRgb constructor ignores.
QColor fromArgb(quint32 value) { return QColor::fromRgba(value); }

void paintCard(QPainter& painter, const QRectF& card, const QColor& fill, const QColor& border) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The parts are painted in the order the model lists them, so a later one covers an earlier one.
  for (const AudienceCardPart& part : audienceCardParts(card, fill, border)) {
    const bool outlined = part.outline.alpha() > 0 && part.width > 0;
    // The pen runs along the path's centre: the path is half the outline inside the edge.
    const double half = outlined ? part.width / 2 : 0;
    painter.setBrush(part.fill);
    painter.setPen(outlined ? QPen(part.outline, part.width) : QPen(Qt::NoPen));
    // The radius shrinks with the inset so that the outline's outer edge keeps the part's own
    // corner. With width 2 and radius 12 the path lies 1 inside with radius 11, and the pen's
    // outer half reaches back to the full rectangle and radius 12.
    painter.drawRoundedRect(part.rect.adjusted(half, half, -half, -half), part.radius - half, part.radius - half);
  }
  painter.restore();
}

// Stacks title, subtitle and body down one column. Each text paint returns the height it used,
// which moves `top` to where the next text may start.
void paintTextFallback(QPainter& painter, const QRectF& box, const AudienceSlideLayerInputs& inputs) {
  const QRectF column = box.adjusted(kAudienceLayerMargin, kAudienceLayerMargin, -kAudienceLayerMargin, -kAudienceLayerMargin);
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
  // This gap stands before the body with or without a subtitle; the 12 above the subtitle is added
  // only when there is one.
  top += 28;
  const OutputTextStyle body{.size = 36, .weight = 500, .lineHeight = 1.28};
  // Title and subtitle may already have used up the column; the lower bound keeps the body's box
  // from getting a negative height.
  paintOutputText(painter, QRectF(column.left(), top, column.width(), std::max(0.0, column.bottom() - top)),
                  inputs.body, body);
}

}  // namespace

QString audienceWaitingText(const QString& waitingLabel) {
  if (waitingLabel.isEmpty()) return QStringLiteral("Waiting for projected content...");
  return QStringLiteral("Waiting for projected content on %1...").arg(waitingLabel);
}

// Takes the first that applies: the slide, the texts, the waiting line. A slide wins even when
// texts are given too.
void AudienceSlideLayerView::paint(QPainter& painter, const QRectF& box, const AudienceSlideLayerInputs& inputs,
                                   SlideCanvasMedia& media) {
  if (inputs.slide) {
    // The mask keeps the low 32 bits, read as alpha, red, green and blue: 0xFF102030 is an opaque
    // dark blue.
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
  // A subtitle alone does not count: without a title or body the waiting line is shown.
  if (!inputs.body.isEmpty() || !inputs.title.isEmpty()) {
    paintTextFallback(painter, box, inputs);
    return;
  }
  const OutputTextStyle waiting{.size = 22, .color = fromArgb(0xFFE0E0E0), .alignment = Qt::AlignHCenter};
  const QString text = audienceWaitingText(inputs.waitingLabel);
  // Measured with the same style and width as it is painted, or the line would sit off centre. A
  // text 30 high in a box from 0 to 1080 starts at 540 - 15 = 525.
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
  // Leaves before the black fill, so a blank path does not cover what is already painted.
  if (path.isEmpty()) return;
  painter.fillRect(box, Qt::black);
  if (content.type == MediaItemType::video) {
    // The black fill is already down, and no canvas video is started beside the native player's.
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
  // Only a failure brings the mark; after any other result the box stays as the picture call left
  // it, over the black.
  if (drawn == SlideCanvas::LayerPicture::failed) {
    AudienceLayerFallback::paint(painter, box, QStringLiteral("Media layer image unavailable"));
  }
}

void AudiencePropsLayerView::paint(QPainter& painter, const QRectF& box, const AudiencePropsLayerContent& content,
                                   SlideCanvasMedia& media) {
  if (!content.hasRenderableContent()) return;
  if (content.type == AudiencePropsLayerType::image) {
    // The picture is fitted whole inside the card's bounds, and the fallback fills just those
    // bounds, so a missing picture does not cover the rest of the output.
    const QRectF bounds = AudiencePropsCard::cardBounds(box, content.position);
    const QString path = content.path.value_or(QString()).trimmed();
    const auto drawn = SlideCanvas::paintLayerPicture(painter, bounds, path, SlideElementFit::contain, media);
    if (drawn == SlideCanvas::LayerPicture::failed) {
      AudienceLayerFallback::paint(painter, bounds, QStringLiteral("Props layer image unavailable"));
    }
    return;
  }
  const QRectF card = AudiencePropsCard::textCardBox(box, content);
  paintCard(painter, card, AudiencePropsCard::textCardFill(), AudiencePropsCard::textCardBorder());
  // The text box is derived from the card box, so both must come from the same `content`.
  const AudienceCardText text = AudiencePropsCard::cardText(card, content);
  paintOutputText(painter, text.box, text.text, text.style);
}

void AudienceMessageLayerView::paint(QPainter& painter, const QRectF& box, const AudienceMessageLayerContent& content) {
  if (!content.hasRenderableContent()) return;
  // Gives the card's fill and border only; the text's style comes with the card text below.
  const AudienceMessageStyle style = AudienceMessageStyle::of(content.style);
  const QRectF card = AudienceMessageCard::cardBox(box, content);
  paintCard(painter, card, style.fill, style.border);
  const AudienceCardText text = AudienceMessageCard::cardText(card, content);
  paintOutputText(painter, text.box, text.text, text.style);
}

void AudienceLayerFallback::paint(QPainter& painter, const QRectF& box, const QString& message) {
  painter.fillRect(box, fromArgb(0xFF101114));
  const QColor ink(255, 255, 255, 178);
  // The mark shrinks in low boxes: a height of 50 gives 20, and from 70 up it stays at 28.
  const double icon = std::min(28.0, box.height() * 0.4);
  const OutputTextStyle style{.size = 12, .color = ink, .alignment = Qt::AlignHCenter, .maxLines = 2};
  const double textHeight = measureOutputText(message, style, box.width() - 16).height;
  // Centres mark, gap and text as one block. In a box from 0 to 200 with a 28 mark and a text 16
  // high, the block is 52 high: the mark starts at 74 and the text at 110.
  const double top = box.center().y() - (icon + 8 + textHeight) / 2;
  za4PaintGlyph(painter, QRectF(box.center().x() - icon / 2, top, icon, icon), TivroIcons::image, ink);
  paintOutputText(painter, QRectF(box.left() + 8, top + icon + 8, box.width() - 16, textHeight), message, style);
}

}  // namespace tivro
