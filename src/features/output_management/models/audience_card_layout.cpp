/*
 * Works out where the props and message cards of the audience output lie and how they look, in a
 * design space 1920 wide whose height follows the output's shape. A text card is measured first,
 * then sized to its text plus padding and placed by its preset. cardText later takes the same
 * padding off the card, so measuring and drawing must go on sharing one set of paddings and text
 * styles.
 */
#include "features/output_management/models/audience_card_layout.h"

#include <algorithm>
#include <cmath>

namespace tivro {

namespace {

constexpr double kDesignWidth = 1920;
constexpr double kWideAspect = 16.0 / 9.0;
constexpr double kCardRadius = 14;

// The isfinite test rejects infinity and NaN, and the comparison rejects zero, so a usable side
// can be divided by.
bool usable(double value) { return std::isfinite(value) && value > 0; }

// fromRgba keeps the alpha in the top byte, which the QColor constructor taking a QRgb would
// ignore.
QColor fromArgb(quint32 value) { return QColor::fromRgba(value); }

QRectF placed(const QRectF& box, QSizeF size, Qt::Alignment alignment) {
  const QRectF inner = box.adjusted(kAudienceLayerMargin, kAudienceLayerMargin, -kAudienceLayerMargin,
                                    -kAudienceLayerMargin);
  // A box narrower than two margins has a negative inner width; the outer max turns that into an
  // empty card.
  const double w = std::max(0.0, std::min(size.width(), inner.width()));
  const double h = std::max(0.0, std::min(size.height(), inner.height()));
  double x = inner.left();
  double y = inner.top();
  // Left and top are the starting values and need no test. Qt::AlignCenter holds both centre
  // flags, so it passes this test and the vertical one.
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

// The upper limit for a card, which placed may cut further in a small box.
QSizeF propMaxSize(AudiencePropPositionPreset position) {
  return position == AudiencePropPositionPreset::center ? QSizeF(520, 280) : QSizeF(320, 180);
}

const OutputTextStyle& propTextStyle() {
  static const OutputTextStyle style{.size = 24, .weight = 700, .lineHeight = 1.2};
  return style;
}
constexpr double kPropPadX = 20;
constexpr double kPropPadY = 14;

const OutputTextStyle& messageTextStyle() {
  static const OutputTextStyle style{.size = 28, .weight = 800, .lineHeight = 1.15, .alignment = Qt::AlignHCenter};
  return style;
}
constexpr double kMessagePadX = 32;
constexpr double kMessagePadY = 20;

}  // namespace

QSizeF audienceDesignSize(QSizeF space) {
  const double aspect =
      usable(space.width()) && usable(space.height()) ? space.width() / space.height() : kWideAspect;
  // A 1024 by 768 space has an aspect of 1.333 and becomes 1920 by 1440. One of 10 by 1000 would
  // need a height of 192000, above the limit of 122880, and falls back to 1920 by 1080, as does a
  // ratio that overflowed.
  const double height = kDesignWidth / aspect;
  // A sliver of a space would make the design space endless.
  if (!usable(height) || height > kDesignWidth * 64) return {kDesignWidth, kDesignWidth / kWideAspect};
  return {kDesignWidth, height};
}

std::vector<AudienceCardPart> audienceCardParts(const QRectF& card, const QColor& fill, const QColor& border) {
  // A soft shadow: a few widening translucent outlines below the card.
  std::vector<AudienceCardPart> parts;
  // Goes from the widest outline to the narrowest, growing by 12, 9, 6 and 3. The translucent
  // fills add up where they overlap, so the shadow is darkest close to the card.
  for (int i = 4; i >= 1; --i) {
    const double grow = i * 3;
    // Adding 6 to both top and bottom moves the outline down: with a growth of 3 its top lies 3
    // below the card's top and its bottom 9 below the card's bottom.
    parts.push_back({.rect = card.adjusted(-grow, -grow + 6, grow, grow + 6),
                     .radius = kCardRadius + grow,
                     .fill = QColor(0, 0, 0, 18),
                     .outline = Qt::transparent});
  }
  // Comes last in the list, so the parts must be painted in order for the card to cover its
  // shadow.
  parts.push_back({.rect = card, .radius = kCardRadius + 0.5, .fill = fill, .outline = border, .width = 1});
  return parts;
}

QRectF AudiencePropsCard::cardBounds(const QRectF& box, AudiencePropPositionPreset position) {
  return placed(box, propMaxSize(position), propAlignment(position));
}

QRectF AudiencePropsCard::textCardBox(const QRectF& box, const AudiencePropsLayerContent& content) {
  const QRectF bounds = cardBounds(box, content.position);
  const QString text = content.text.value_or(QString()).trimmed();
  // Measured at the width left inside the padding of the largest card, so long text wraps before
  // the card reaches its limit.
  const OutputTextMeasure measure = measureOutputText(text, propTextStyle(), bounds.width() - 2 * kPropPadX);
  // Text measured at 100 by 29 gives a card of 141 by 57. The extra unit leaves cardText a width
  // of 101 for it, a little more than was measured.
  const QSizeF size(std::min(bounds.width(), measure.width + 2 * kPropPadX + 1),
                    std::min(bounds.height(), measure.height + 2 * kPropPadY));
  // The card hugs its text in the corner (or the centre) its preset names.
  return placed(box, size, propAlignment(content.position));
}

// Trims the text as textCardBox does, so what is drawn is what was measured; absent text becomes
// an empty string.
AudienceCardText AudiencePropsCard::cardText(const QRectF& card, const AudiencePropsLayerContent& content) {
  return {card.adjusted(kPropPadX, kPropPadY, -kPropPadX, -kPropPadY), content.text.value_or(QString()).trimmed(),
          propTextStyle()};
}

QColor AudiencePropsCard::textCardFill() { return fromArgb(0xCC06080D); }
QColor AudiencePropsCard::textCardBorder() { return fromArgb(0x66FFFFFF); }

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

QRectF AudienceMessageCard::cardBox(const QRectF& box, const AudienceMessageLayerContent& content) {
  const double maxWidth = content.position == AudienceMessagePositionPreset::center ? 620 : 760;
  // The smaller of the preset's limit and the box less both margins, so the text is wrapped for
  // the width the card can really have.
  const double room = std::min(maxWidth, box.width() - 2 * kAudienceLayerMargin);
  const OutputTextMeasure measure = measureOutputText(content.text, messageTextStyle(), room - 2 * kMessagePadX);
  // Text measured at 200 by 32 gives 265 by 72. Only the width is limited here; a card too tall
  // for the box is cut by placed.
  const QSizeF size(std::min(room, measure.width + 2 * kMessagePadX + 1), measure.height + 2 * kMessagePadY);
  switch (content.position) {
    case AudienceMessagePositionPreset::topCenter:
      return placed(box, size, Qt::AlignHCenter | Qt::AlignTop);
    case AudienceMessagePositionPreset::center:
      return placed(box, size, Qt::AlignCenter);
    case AudienceMessagePositionPreset::bottomCenter:
      return placed(box, size, Qt::AlignHCenter | Qt::AlignBottom);
  }
  // Only a position outside the listed presets gets here, and its card is an empty rectangle.
  return {};
}

AudienceCardText AudienceMessageCard::cardText(const QRectF& card, const AudienceMessageLayerContent& content) {
  // A copy, since the measuring style is one shared static and the preset's colour must not carry
  // over to other cards.
  OutputTextStyle style = messageTextStyle();
  style.color = AudienceMessageStyle::of(content.style).text;
  return {card.adjusted(kMessagePadX, kMessagePadY, -kMessagePadX, -kMessagePadY), content.text, style};
}

}  // namespace tivro
