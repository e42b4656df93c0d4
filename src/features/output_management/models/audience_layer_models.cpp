/*
 * Builds the contents of the audience layers from library items or typed text and gives their enum
 * values the names that messages carry. Each factory fills a plain value struct and gives it an
 * activation token, made from the clock unless the caller of a text factory supplies one. Equality
 * of these structs includes the token, so the same item sent at two different clock readings
 * compares unequal. The small queries at the end of each struct's part work out volume, visibility
 * and labels on demand and change nothing.
 */
#include "features/output_management/models/audience_layer_models.h"

#include <algorithm>

namespace tivro {
namespace {

// The limit counts UTF-16 units and includes the three dots: with limit 40, a text of 40 stays
// whole, while one of 41 keeps its first 37 and ends up 40 long. The limit must be at least 3 for
// the cut to make sense.
QString shortenedName(const QString& text, qsizetype limit, const QString& fallback) {
  if (text.isEmpty()) return fallback;
  if (text.size() <= limit) return text;
  return text.left(limit - 3) + QStringLiteral("...");
}

// Gives the changing tail of the tokens below; two readings in the same microsecond give the same
// tail.
QString microsText(const Clock& clock) { return QString::number(clock.nowUs()); }

}  // namespace

QString audiencePropsLayerTypeName(AudiencePropsLayerType type) {
  return type == AudiencePropsLayerType::image ? QStringLiteral("image") : QStringLiteral("text");
}

// The last enumerator breaks out of the switch instead of returning, so the final return serves it
// and also gives a value outside the enum a name. Without a default case, the compiler can still
// warn when a new enumerator is not handled.
QString audiencePropPositionPresetName(AudiencePropPositionPreset position) {
  switch (position) {
    case AudiencePropPositionPreset::topLeft: return QStringLiteral("topLeft");
    case AudiencePropPositionPreset::topRight: return QStringLiteral("topRight");
    case AudiencePropPositionPreset::bottomLeft: return QStringLiteral("bottomLeft");
    case AudiencePropPositionPreset::center: return QStringLiteral("center");
    case AudiencePropPositionPreset::bottomRight: break;
  }
  return QStringLiteral("bottomRight");
}

QString audienceMessagePositionPresetName(AudienceMessagePositionPreset position) {
  switch (position) {
    case AudienceMessagePositionPreset::topCenter: return QStringLiteral("topCenter");
    case AudienceMessagePositionPreset::center: return QStringLiteral("center");
    case AudienceMessagePositionPreset::bottomCenter: break;
  }
  return QStringLiteral("bottomCenter");
}

QString audienceMessageStylePresetName(AudienceMessageStylePreset style) {
  switch (style) {
    case AudienceMessageStylePreset::warning: return QStringLiteral("warning");
    case AudienceMessageStylePreset::subtle: return QStringLiteral("subtle");
    case AudienceMessageStylePreset::standard: break;
  }
  return QStringLiteral("standard");
}

// Compares with the names produced above, so both directions share one spelling. The match is
// case-sensitive and untrimmed: "topLeft" is found, but "TopLeft" gives bottomRight. A new preset
// must be added to this list or it will read back as bottomRight.
AudiencePropPositionPreset audiencePropPositionPresetFromString(const std::optional<QString>& text) {
  if (!text) return AudiencePropPositionPreset::bottomRight;
  for (auto position : {AudiencePropPositionPreset::topLeft, AudiencePropPositionPreset::topRight,
                        AudiencePropPositionPreset::bottomLeft, AudiencePropPositionPreset::center}) {
    if (*text == audiencePropPositionPresetName(position)) return position;
  }
  return AudiencePropPositionPreset::bottomRight;
}

// Muting wins over the volume but leaves the stored value as it was, so unmuting brings it back. A
// volume of 1.4 plays as 1.
double AudienceMediaLayerContent::effectiveVolume() const { return muted ? 0 : std::clamp(volume, 0.0, 1.0); }

AudienceMediaLayerContent AudienceMediaLayerContent::fromMediaItem(const MediaItemRecord& item, const Clock& clock) {
  AudienceMediaLayerContent content;
  content.mediaItemId = item.id;
  content.key = item.mediaKey;
  content.type = item.type;
  content.path = item.filePath;
  content.displayName = item.displayName;
  // With key "a" and a clock at 500 this gives "audience_media:a:500". Fit, loop, autoplay, mute
  // and volume keep the defaults of the struct.
  content.activationToken = QStringLiteral("audience_media:") + item.mediaKey + QLatin1Char(':') + microsText(clock);
  return content;
}

// Only the field belonging to the type counts: a picture with a text but no path has nothing to
// show.
bool AudiencePropsLayerContent::hasRenderableContent() const {
  const std::optional<QString>& value = type == AudiencePropsLayerType::image ? path : text;
  return value && !value->trimmed().isEmpty();
}

AudiencePropsLayerContent AudiencePropsLayerContent::textProp(const QString& text,
                                                              AudiencePropPositionPreset position,
                                                              const std::optional<QString>& activationToken,
                                                              const Clock& clock) {
  const QString trimmed = text.trimmed();
  AudiencePropsLayerContent content;
  content.text = trimmed;
  content.type = AudiencePropsLayerType::text;
  content.displayName = shortenedName(trimmed, 40, QStringLiteral("Text Prop"));
  content.position = position;
  // A supplied token is taken as it is, even an empty one; the clock is read only when there is
  // none.
  content.activationToken =
      activationToken ? *activationToken : QStringLiteral("audience_prop_text:") + microsText(clock);
  return content;
}

AudiencePropsLayerContent AudiencePropsLayerContent::imageFromMediaItem(const MediaItemRecord& item,
                                                                        const Clock& clock) {
  AudiencePropsLayerContent content;
  content.type = AudiencePropsLayerType::image;
  content.displayName = item.displayName;
  content.position = AudiencePropPositionPreset::topRight;
  content.activationToken =
      QStringLiteral("audience_prop_image:") + item.mediaKey + QLatin1Char(':') + microsText(clock);
  content.mediaItemId = item.id;
  content.key = item.mediaKey;
  content.path = item.filePath;
  return content;
}

AudienceMessageLayerContent AudienceMessageLayerContent::fromText(const QString& text,
                                                                  AudienceMessagePositionPreset position,
                                                                  AudienceMessageStylePreset style,
                                                                  const std::optional<QString>& activationToken,
                                                                  const Clock& clock) {
  const QString trimmed = text.trimmed();
  return {.text = trimmed,
          .displayName = shortenedName(trimmed, 48, QStringLiteral("Audience Message")),
          .position = position,
          .style = style,
          .activationToken =
              activationToken ? *activationToken : QStringLiteral("audience_message:") + microsText(clock)};
}

// Hands out a copy, so changes made by the caller do not reach the slide shared through the frame.
std::optional<Slide> AudienceAnnouncementLayerContent::slide() const {
  if (!frame.slide) return std::nullopt;
  return *frame.slide;
}

QString AudienceAnnouncementLayerContent::positionLabel() const {
  // Must come before the clamp, whose upper bound would otherwise fall below its lower bound,
  // which std::clamp does not allow.
  if (slideCount < 1) return QStringLiteral("0/0");
  // The index is zero-based and the label one-based: index 7 of 5 slides gives "5/5", and index -1
  // gives "1/5".
  const qint64 index = std::clamp<qint64>(slideIndex, 0, slideCount - 1);
  return QStringLiteral("%1/%2").arg(index + 1).arg(slideCount);
}

}  // namespace tivro
