#pragma once
// The audience layers as the program's own renderer draws them: the slide (or its texts, or a
// waiting line), the media layer, the props card and the message card. Every view paints into
// the box it is given, in logical pixels of the output, and draws nothing for content that has
// nothing to show.
#include <QColor>
#include <QRectF>
#include <QSet>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "features/output_management/models/audience_layer_models.h"
#include "features/output_management/ui/output_text.h"
#include "features/slides/models/slide.h"

class QPainter;

namespace tivro {

class SlideCanvasMedia;

struct AudienceSlideLayerInputs {
  std::optional<Slide> slide{};
  QString title{};
  QString subtitle{};
  QString body{};
  QString waitingLabel{};
  bool nativeBackgroundVideo = false;  // a native player shows the background video
  QSet<QString> nativeVideoElementIds{};
  bool stillVideo = false;

  bool operator==(const AudienceSlideLayerInputs&) const = default;
};

// "Waiting for projected content on <label>..." or "Waiting for projected content...".
QString audienceWaitingText(const QString& waitingLabel);

struct AudienceSlideLayerView {
  static void paint(QPainter& painter, const QRectF& box, const AudienceSlideLayerInputs& inputs,
                    SlideCanvasMedia& media);
};

// The slide layer of an announcement: its slide and the texts of its frame, never still.
AudienceSlideLayerInputs audienceAnnouncementSlideLayer(const AudienceAnnouncementLayerContent& content,
                                                        const QString& waitingLabel, bool nativeBackgroundVideo,
                                                        const QSet<QString>& nativeVideoElementIds);

struct AudienceMediaLayerView {
  // `nativeVideo`: a native player shows a video here; the layer stays black.
  static void paint(QPainter& painter, const QRectF& box, const AudienceMediaLayerContent& content,
                    bool nativeVideo, bool stillVideo, SlideCanvasMedia& media);
};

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

struct AudiencePropsLayerView {
  // Where the card may go: its largest box, placed by the preset 28 from the edges.
  static QRectF cardBounds(const QRectF& box, AudiencePropPositionPreset position);
  // A text prop's card, hugging its text, and the text in it.
  static QRectF textCardBox(const QRectF& box, const AudiencePropsLayerContent& content);
  static AudienceCardText cardText(const QRectF& card, const AudiencePropsLayerContent& content);
  static QColor textCardFill();
  static QColor textCardBorder();
  static void paint(QPainter& painter, const QRectF& box, const AudiencePropsLayerContent& content,
                    SlideCanvasMedia& media);
};

struct AudienceMessageStyle {
  QColor fill;
  QColor border;
  QColor text;

  static AudienceMessageStyle of(AudienceMessageStylePreset preset);
};

struct AudienceMessageLayerView {
  // The card's box for its text, placed by the preset 28 from the edges.
  static QRectF cardBox(const QRectF& box, const AudienceMessageLayerContent& content);
  static AudienceCardText cardText(const QRectF& card, const AudienceMessageLayerContent& content);
  static void paint(QPainter& painter, const QRectF& box, const AudienceMessageLayerContent& content);
};

// A near-black box with the missing-media mark above `message`.
struct AudienceLayerFallback {
  static void paint(QPainter& painter, const QRectF& box, const QString& message);
};

}  // namespace tivro
