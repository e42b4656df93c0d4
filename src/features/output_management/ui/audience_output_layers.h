#pragma once
// The audience layers as the program's own renderer draws them: the slide (or its texts, or a
// waiting line), the media layer, the props card and the message card. Every view paints into
// the box it is given, in logical pixels of the output, and draws nothing for content that has
// nothing to show. Where the cards go is the model's (models/audience_card_layout.h).
#include <QColor>
#include <QRectF>
#include <QSet>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "features/output_management/models/audience_card_layout.h"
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

struct AudiencePropsLayerView {
  static void paint(QPainter& painter, const QRectF& box, const AudiencePropsLayerContent& content,
                    SlideCanvasMedia& media);
};

struct AudienceMessageLayerView {
  static void paint(QPainter& painter, const QRectF& box, const AudienceMessageLayerContent& content);
};

// A near-black box with the missing-media mark above `message`.
struct AudienceLayerFallback {
  static void paint(QPainter& painter, const QRectF& box, const QString& message);
};

}  // namespace tivro
