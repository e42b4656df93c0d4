#pragma once
// Where the audience layers' cards go and how they look, in logical pixels of the output's
// design space: the props card and the message card, their shadows, colours and texts. The
// toolkit's layer views paint them and the engine's layers are built from them, so both draw
// one card.
#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

#include "features/output_management/models/audience_layer_models.h"
#include "features/output_management/models/output_text_style.h"

namespace tivro {

// The layers' distance from the output's edges.
inline constexpr double kAudienceLayerMargin = 28;

// The design space an audience scene is laid out in: 1920 wide and 1920 / aspect of `space`
// high (16:9 when the space has no usable size).
QSizeF audienceDesignSize(QSizeF space);

// A card of the props and message layers as every renderer draws it, bottom first: its shadow's
// rings, then the card filled and outlined with `width` inside `rect`'s edge, as the projection
// engine draws a shape's outline.
struct AudienceCardPart {
  QRectF rect;
  double radius = 0;
  QColor fill;
  QColor outline;  // transparent: none
  double width = 0;
};
std::vector<AudienceCardPart> audienceCardParts(const QRectF& card, const QColor& fill, const QColor& border);

// The text of a card: wrapped in `box`, drawn from its top.
struct AudienceCardText {
  QRectF box;
  QString text;
  OutputTextStyle style;
};

struct AudiencePropsCard {
  // Where the card may go: its largest box, placed by the preset 28 from the edges.
  static QRectF cardBounds(const QRectF& box, AudiencePropPositionPreset position);
  // A text prop's card, hugging its text, and the text in it.
  static QRectF textCardBox(const QRectF& box, const AudiencePropsLayerContent& content);
  static AudienceCardText cardText(const QRectF& card, const AudiencePropsLayerContent& content);
  static QColor textCardFill();
  static QColor textCardBorder();
};

struct AudienceMessageStyle {
  QColor fill;
  QColor border;
  QColor text;

  static AudienceMessageStyle of(AudienceMessageStylePreset preset);
};

struct AudienceMessageCard {
  // The card's box for its text, placed by the preset 28 from the edges.
  static QRectF cardBox(const QRectF& box, const AudienceMessageLayerContent& content);
  static AudienceCardText cardText(const QRectF& card, const AudienceMessageLayerContent& content);
};

}  // namespace tivro
