/*
 * Turns the flat field map of a message into the audience layer contents, one parser for each
 * layer. The parsers read through shared helpers that treat null as missing and turn scalar values
 * into text, so most oddly typed fields still read as something. Numbers are the strict exception:
 * a present value that is not numeric throws. Each parser returns nothing when its required fields
 * are blank, and the media and announcement parsers do so before they read any number, so an
 * absent layer cannot throw.
 */
#include "features/output_management/models/audience_layer_payload.h"

#include <algorithm>
#include <cmath>

#include "features/slides/models/slide_channel_value.h"

namespace tivro {
namespace {

// Null counts as absent, like a missing key.
const EncodableValue* fieldOf(const EncodableMap& payload, QStringView key) {
  const EncodableValue* value = payload.find(key);
  return value && !value->isNull() ? value : nullptr;
}

// The value's text form; empty when absent.
QString textOf(const EncodableMap& payload, QStringView key) {
  const EncodableValue* value = fieldOf(payload, key);
  if (!value) return {};
  // Strings are returned untouched, so callers trim where blanks matter. The other kinds are tried
  // in turn, with the debug form as the last resort.
  if (const QString* text = value->asString()) return *text;
  if (const auto flag = value->asBool()) return *flag ? QStringLiteral("true") : QStringLiteral("false");
  if (const auto integer = value->asInteger()) return QString::number(*integer);
  // Seventeen significant digits are enough for any double to be read back as the same value.
  if (const auto number = value->asDouble()) return QString::number(*number, 'g', 17);
  return value->toDebugString();
}

// Keeps a missing field apart from an empty one, which textOf alone cannot do. A fallback given
// through value_or therefore applies to a missing or null field, but not to an empty string.
std::optional<QString> presentText(const EncodableMap& payload, QStringView key) {
  if (!fieldOf(payload, key)) return std::nullopt;
  return textOf(payload, key);
}

// The field's text when it is present and not blank.
std::optional<QString> tokenOf(const EncodableMap& payload, QStringView key) {
  const std::optional<QString> token = presentText(payload, key);
  // Trimming is only for the test; the token itself is returned with its spaces.
  if (!token || token->trimmed().isEmpty()) return std::nullopt;
  return token;
}

// A slide map from the payload; none when it does not read as a slide.
SharedSlide readSharedSlide(const EncodableValue& value) {
  std::optional<Slide> slide = readChannelSlide(value);
  return slide ? shareSlide(std::move(*slide)) : nullptr;
}

bool trueUnlessFalse(const EncodableMap& payload, QStringView key) {
  const EncodableValue* value = fieldOf(payload, key);
  // An empty optional does not equal false, so a value that asBool cannot read counts as true,
  // just like a missing one. Only a real false switches the flag off.
  return !(value && value->asBool() == false);
}

std::optional<double> numberOf(const EncodableMap& payload, QStringView key) {
  const EncodableValue* value = fieldOf(payload, key);
  if (!value) return std::nullopt;
  const std::optional<double> number = value->asNumber();
  // The error carries the key, so the receiver can tell which field was wrong.
  if (!number) throw AudienceLayerPayloadError(key.toString());
  return number;
}

qint64 integerOf(const EncodableMap& payload, QStringView key) {
  const EncodableValue* value = fieldOf(payload, key);
  if (!value) return 0;
  // Whole numbers are taken directly, because going through a double would lose precision above
  // 2^53.
  if (const auto integer = value->asInteger()) return *integer;
  // The field is known to be present here, so numberOf either returns a number or throws, and the
  // dereference below always has a value. Fractions are cut towards zero: 2.9 becomes 2 and -2.9
  // becomes -2. Infinity and NaN become 0.
  const std::optional<double> number = numberOf(payload, key);
  return std::isfinite(*number) ? qint64(std::trunc(*number)) : 0;
}

}  // namespace

AudienceLayerPayloadError::AudienceLayerPayloadError(const QString& field)
    : std::invalid_argument(QStringLiteral("\"%1\" must be a number").arg(field).toStdString()), field_(field) {}

std::optional<AudienceMediaLayerContent> parseAudienceMediaLayer(const EncodableMap& payload) {
  const QString type = textOf(payload, u"mediaLayerType").trimmed();
  const QString path = textOf(payload, u"mediaLayerPath").trimmed();
  if (type.isEmpty() || path.isEmpty()) return std::nullopt;
  AudienceMediaLayerContent content;
  content.mediaItemId = 0;
  content.key = presentText(payload, u"mediaLayerKey").value_or(path);
  // Any non-blank type other than "video" is shown as a picture.
  content.type = type == u"video" ? MediaItemType::video : MediaItemType::image;
  content.path = path;
  content.displayName = textOf(payload, u"mediaLayerDisplayName");
  content.activationToken = textOf(payload, u"mediaLayerActivationToken");
  content.fit = slideBackgroundImageFitFromString(presentText(payload, u"mediaLayerFit"));
  content.loop = trueUnlessFalse(payload, u"mediaLayerLoop");
  content.autoplay = trueUnlessFalse(payload, u"mediaLayerAutoplay");
  content.muted = trueUnlessFalse(payload, u"mediaLayerMuted");
  const double volume = numberOf(payload, u"mediaLayerVolume").value_or(0);
  // NaN is caught first because std::clamp would pass it through: its comparisons with both bounds
  // are false.
  content.volume = std::isnan(volume) ? 0 : std::clamp(volume, 0.0, 1.0);
  return content;
}

std::optional<AudiencePropsLayerContent> parseAudiencePropsLayer(const EncodableMap& payload, const Clock& clock) {
  const QString type = textOf(payload, u"propsLayerType").trimmed();
  if (type.isEmpty()) return std::nullopt;
  const AudiencePropPositionPreset position =
      audiencePropPositionPresetFromString(presentText(payload, u"propsLayerPosition"));
  const std::optional<QString> token = tokenOf(payload, u"propsLayerActivationToken");
  // Only the exact word "text" leads here; every other non-blank type is read as a picture and
  // needs a path.
  if (type == u"text") {
    const QString text = textOf(payload, u"propsLayerText").trimmed();
    if (text.isEmpty()) return std::nullopt;
    return AudiencePropsLayerContent::textProp(text, position, token, clock);
  }
  const QString path = textOf(payload, u"propsLayerPath").trimmed();
  if (path.isEmpty()) return std::nullopt;
  AudiencePropsLayerContent content;
  content.type = AudiencePropsLayerType::image;
  content.displayName = textOf(payload, u"propsLayerDisplayName");
  content.position = position;
  // Unlike a text prop, a picture without a token gets one from its path rather than from the
  // clock, so repeated messages with the same path and no token carry equal tokens.
  content.activationToken = token.value_or(QStringLiteral("audience_prop_image:") + path);
  content.key = presentText(payload, u"propsLayerKey").value_or(path);
  content.path = path;
  return content;
}

std::optional<AudienceMessageLayerContent> parseAudienceMessageLayer(const EncodableMap& payload, const Clock& clock) {
  const QString text = textOf(payload, u"messageLayerText").trimmed();
  if (text.isEmpty()) return std::nullopt;
  const QString positionName = textOf(payload, u"messageLayerPosition");
  // An unknown or missing name stays at topCenter, which differs from the bottomCenter default of
  // the struct itself.
  AudienceMessagePositionPreset position = AudienceMessagePositionPreset::topCenter;
  for (auto p : {AudienceMessagePositionPreset::center, AudienceMessagePositionPreset::bottomCenter}) {
    if (positionName == audienceMessagePositionPresetName(p)) position = p;
  }
  const QString styleName = textOf(payload, u"messageLayerStyle");
  AudienceMessageStylePreset style = AudienceMessageStylePreset::standard;
  for (auto s : {AudienceMessageStylePreset::warning, AudienceMessageStylePreset::subtle}) {
    if (styleName == audienceMessageStylePresetName(s)) style = s;
  }
  return AudienceMessageLayerContent::fromText(text, position, style, tokenOf(payload, u"messageLayerActivationToken"),
                                               clock);
}

std::optional<AudienceAnnouncementLayerContent> parseAudienceAnnouncementLayer(const EncodableMap& payload) {
  const QString presentationId = textOf(payload, u"announcementLayerPresentationId").trimmed();
  const QString deckId = textOf(payload, u"announcementLayerDeckId").trimmed();
  const QString title = textOf(payload, u"announcementLayerTitle");
  const QString body = textOf(payload, u"announcementLayerBody");
  const EncodableValue* slideValue = payload.find(u"announcementLayerSlide");
  // A slide field that is not a map is treated as if there were no slide.
  const EncodableMap* slide = slideValue ? slideValue->asMap() : nullptr;
  const QString token = textOf(payload, u"announcementLayerActivationToken").trimmed();

  std::vector<SharedSlide> preloadSlides;
  const EncodableValue* preload = payload.find(u"announcementLayerPreloadSlides");
  if (const EncodableList* list = preload ? preload->asList() : nullptr) {
    for (const EncodableValue& item : *list) {
      // Entries that are not maps or do not read as slides are skipped; the rest keep their order,
      // so a position in this list may differ from the one in the message.
      if (SharedSlide read = item.isMap() ? readSharedSlide(item) : nullptr) preloadSlides.push_back(std::move(read));
    }
  }
  // The mere presence of a slide map counts as content, even if it later fails to read. The layer
  // then exists with a slideId but with a null frame.slide.
  const bool hasContent = !title.trimmed().isEmpty() || !body.trimmed().isEmpty() || slide;
  if (presentationId.isEmpty() || deckId.isEmpty() || !hasContent) return std::nullopt;

  AudienceAnnouncementLayerContent content;
  content.presentationId = presentationId;
  // Read only after the required fields have passed, so a wrong kind of value here throws only for
  // a layer that would be shown.
  content.slideIndex = integerOf(payload, u"announcementLayerSlideIndex");
  content.slideCount = integerOf(payload, u"announcementLayerSlideCount");
  PresentationFrame& frame = content.frame;
  frame.title = title;
  frame.body = body;
  frame.subtitle = textOf(payload, u"announcementLayerSubtitle");
  if (slide) {
    frame.slideId = textOf(*slide, u"id");
    frame.slide = readSharedSlide(EncodableValue(*slide));
  }
  frame.presentationId = presentationId;
  frame.deckId = deckId;
  frame.preloadSlides = std::move(preloadSlides);
  frame.activationToken = token;
  return content;
}

}  // namespace tivro
