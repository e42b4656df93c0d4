#pragma once
// What the audience output can show besides the live slide: a media layer (a full-screen image
// or video), a props layer (a small image or text), a message layer and an announcement layer.
// Every content carries an activation token, so sending the same item twice is a new activation.
#include <QString>
#include <QtGlobal>
#include <optional>

#include "features/media/models/media_item_record.h"
#include "features/presentation_runtime/models/presentation_frame.h"
#include "features/slides/models/slide.h"
#include "platform/async/clock.h"

namespace tivro {

enum class AudiencePropsLayerType { image, text };
enum class AudiencePropPositionPreset { topLeft, topRight, bottomLeft, bottomRight, center };
enum class AudienceMessagePositionPreset { topCenter, center, bottomCenter };
enum class AudienceMessageStylePreset { standard, warning, subtle };

// The value names, as window messages carry them.
QString audiencePropsLayerTypeName(AudiencePropsLayerType type);
QString audiencePropPositionPresetName(AudiencePropPositionPreset position);
QString audienceMessagePositionPresetName(AudienceMessagePositionPreset position);
QString audienceMessageStylePresetName(AudienceMessageStylePreset style);

// Exact names; anything else (or none) is bottomRight.
AudiencePropPositionPreset audiencePropPositionPresetFromString(const std::optional<QString>& text);

struct AudienceMediaLayerContent {
  qint64 mediaItemId = 0;  // 0 when read from a window message
  QString key{};           // media key (the path when a message had none)
  MediaItemType type = MediaItemType::image;  // video plays; every other type is a picture
  QString path{};
  QString displayName{};
  QString activationToken{};  // "audience_media:<key>:<epoch µs>"
  SlideBackgroundImageFit fit = SlideBackgroundImageFit::fill;
  bool loop = true;
  bool autoplay = true;
  bool muted = true;
  double volume = 0;  // 0..1

  bool operator==(const AudienceMediaLayerContent&) const = default;

  double effectiveVolume() const;

  // Fills the output, loops, plays on arrival and starts muted.
  static AudienceMediaLayerContent fromMediaItem(const MediaItemRecord& item, const Clock& clock = *systemClock());
};

struct AudiencePropsLayerContent {
  std::optional<QString> text{};  // trimmed; none for a picture
  AudiencePropsLayerType type = AudiencePropsLayerType::text;
  QString displayName{};
  AudiencePropPositionPreset position = AudiencePropPositionPreset::bottomRight;
  QString activationToken{};
  std::optional<qint64> mediaItemId{};
  std::optional<QString> key{};
  std::optional<QString> path{};

  bool operator==(const AudiencePropsLayerContent&) const = default;

  // A picture with a non-blank path, or a text with a non-blank text.
  bool hasRenderableContent() const;

  // Named after its text (cut to 37 characters and "..." past 40); "Text Prop" when empty.
  static AudiencePropsLayerContent textProp(const QString& text, AudiencePropPositionPreset position,
                                            const std::optional<QString>& activationToken = std::nullopt,
                                            const Clock& clock = *systemClock());
  // A picture at the top right.
  static AudiencePropsLayerContent imageFromMediaItem(const MediaItemRecord& item,
                                                      const Clock& clock = *systemClock());
};

struct AudienceMessageLayerContent {
  QString text{};  // trimmed
  QString displayName{};
  AudienceMessagePositionPreset position = AudienceMessagePositionPreset::bottomCenter;
  AudienceMessageStylePreset style = AudienceMessageStylePreset::standard;
  QString activationToken{};

  bool operator==(const AudienceMessageLayerContent&) const = default;

  bool hasRenderableContent() const { return !text.trimmed().isEmpty(); }

  // Named after its text (cut to 45 characters and "..." past 48); "Audience Message" when empty.
  static AudienceMessageLayerContent fromText(const QString& text, AudienceMessagePositionPreset position,
                                              AudienceMessageStylePreset style,
                                              const std::optional<QString>& activationToken = std::nullopt,
                                              const Clock& clock = *systemClock());
};

// A slide of an announcement presentation, shown in place of the live slide.
struct AudienceAnnouncementLayerContent {
  QString presentationId{};
  PresentationFrame frame{};
  qint64 slideIndex = 0;
  qint64 slideCount = 0;

  bool operator==(const AudienceAnnouncementLayerContent&) const = default;

  // None when the frame's slide cannot be read.
  std::optional<Slide> slide() const;
  // "<n>/<count>" with the index kept inside the slides; "0/0" without slides.
  QString positionLabel() const;
};

}  // namespace tivro
