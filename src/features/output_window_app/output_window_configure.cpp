/*
 * Converts the loosely typed configure payload into a window placement and the content to show.
 * The small readers at the top settle what an absent, null or wrongly typed value means, and the
 * two read functions apply one of them per key. Placement reading gives empty values for what it
 * cannot parse, and vovazovorWindowBounds() then decides whether they make a usable rectangle.
 * Content reading can throw ConfigurePayloadError, in which case no content is returned.
 */
#include "features/output_window_app/output_window_configure.h"

#include <cmath>

#include "features/slides/models/slide_channel_value.h"

namespace tivro {

namespace {

// Absent and null are made one case, a null pointer, so callers test only once.
const EncodableValue* field(const EncodableMap& payload, QStringView key) {
  const EncodableValue* value = payload.find(key);
  return value && !value->isNull() ? value : nullptr;
}

const EncodableValue& valueOf(const EncodableMap& payload, QStringView key) {
  // Static, so the reference returned for an absent key stays valid after the call.
  static const EncodableValue none;
  const EncodableValue* value = payload.find(key);
  return value ? *value : none;
}

// For switches that are off by default: absent, null or not a boolean all give false.
bool onlyTrue(const EncodableMap& payload, QStringView key) {
  const EncodableValue* value = field(payload, key);
  return value && value->asBool().value_or(false);
}

// The opposite default of onlyTrue: the switch stays on unless the payload holds an explicit
// false.
bool unlessFalse(const EncodableMap& payload, QStringView key) {
  const EncodableValue* value = field(payload, key);
  return !value || value->asBool().value_or(true);
}

// A number when present; another kind of value fails the read.
std::optional<double> strictNumber(const EncodableMap& payload, QStringView key) {
  const EncodableValue* value = field(payload, key);
  if (!value) return std::nullopt;
  const std::optional<double> number = value->asNumber();
  // Text is refused even when it looks like a number: "300" throws here, while payloadDouble()
  // would read it as 300.
  if (!number) throw ConfigurePayloadError(QStringLiteral("%1 is not a number").arg(key).toStdString());
  return number;
}

qint64 strictInteger(const EncodableMap& payload, QStringView key, qint64 fallback) {
  const std::optional<double> number = strictNumber(payload, key);
  // Absent, NaN and infinite values take the fallback, which also keeps the cast below defined.
  // The cast drops fractions, so 299.9 gives 299.
  if (!number || !std::isfinite(*number)) return fallback;
  return qint64(*number);
}

// Spaces around the name are ignored but case counts: " currentNext " is found, "currentnext"
// falls back to presenter.
StageLayoutPreset stageLayoutPresetFromString(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed == u"currentOnly") return StageLayoutPreset::currentOnly;
  if (trimmed == u"currentNext") return StageLayoutPreset::currentNext;
  return StageLayoutPreset::presenter;
}

StageDisplaySettings stageSettingsOf(const EncodableMap& payload) {
  const EncodableValue& sent = valueOf(payload, u"stageSettings");
  // A map under this key wins and the single switches are not looked at; any other kind of value,
  // or none, falls through to them.
  if (sent.isMap()) {
    std::optional<StageDisplaySettings> settings = StageDisplaySettings::fromJson(sent.toJson());
    // A map that is present but unreadable fails the whole read; it does not fall back to the
    // single switches.
    if (!settings) throw ConfigurePayloadError("stageSettings cannot be read");
    return std::move(*settings);
  }
  // Older main windows sent the switches one by one.
  StageDisplaySettings settings;
  settings.layoutPreset = stageLayoutPresetFromString(payloadText(payload, u"stageLayoutPreset"));
  // Read with unlessFalse, so a switch the sender left out stays on.
  settings.showCurrentSlideText = unlessFalse(payload, u"stageShowCurrentSlideText");
  settings.showNextSlideText = unlessFalse(payload, u"stageShowNextSlideText");
  settings.showPresentationTitle = unlessFalse(payload, u"stageShowPresentationTitle");
  settings.showClock = unlessFalse(payload, u"stageShowClock");
  settings.showTimer = unlessFalse(payload, u"stageShowTimer");
  settings.showLabels = unlessFalse(payload, u"stageShowLabels");
  return settings;
}

}  // namespace

QString payloadText(const EncodableMap& payload, QStringView key) {
  const EncodableValue* value = field(payload, key);
  if (!value) return {};
  if (const QString* text = value->asString()) return *text;
  if (const auto flag = value->asBool()) return *flag ? QStringLiteral("true") : QStringLiteral("false");
  if (const auto integer = value->asInteger()) return QString::number(*integer);
  // 17 significant digits let the text be parsed back to the same double, at the price of forms
  // such as 0.10000000000000001 for 0.1.
  if (value->isDouble()) return QString::number(*value->asDouble(), 'g', 17);
  // What is left, such as a list or a map, is written as JSON.
  return QString::fromStdString(value->toJson().dump());
}

std::optional<double> payloadDouble(const EncodableMap& payload, QStringView key) {
  const EncodableValue* value = field(payload, key);
  if (!value) return std::nullopt;
  if (const auto number = value->asNumber()) return number;
  bool ok = false;
  // Accepts numbers sent as text: " 12.5 " gives 12.5, while "abc", "12,5" and the boolean true
  // give nothing. "inf" and "nan" do parse, so the result need not be finite.
  const double parsed = payloadText(payload, key).trimmed().toDouble(&ok);
  return ok ? std::optional<double>(parsed) : std::nullopt;
}

// Compared without trimming, unlike the stage preset, so " warning" gives info.
RuntimeMessageVariant overlayVariantFromString(const QString& text) {
  if (text == u"warning") return RuntimeMessageVariant::warning;
  if (text == u"accent") return RuntimeMessageVariant::accent;
  return RuntimeMessageVariant::info;
}

OutputWindowPlacement readOutputWindowPlacement(const EncodableMap& payload) {
  return {.x = payloadDouble(payload, u"x"),
          .y = payloadDouble(payload, u"y"),
          .width = payloadDouble(payload, u"width"),
          .height = payloadDouble(payload, u"height"),
          .displayScaleFactor = payloadDouble(payload, u"displayScaleFactor"),
          .displayId = payloadText(payload, u"displayId"),
          .applyDisplay = onlyTrue(payload, u"applyDisplay")};
}

std::optional<QRectF> vovazovorWindowBounds(const OutputWindowPlacement& p) {
  if (!p.x || !p.y || !p.width || !p.height) return std::nullopt;
  const double x = *p.x, y = *p.y, w = *p.width, h = *p.height;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0) {
    return std::nullopt;
  }
  // A NaN scale fails the comparison too and becomes 1. An infinite one passes here and is caught
  // by the check on the finished rectangle.
  const double factor = p.displayScaleFactor && *p.displayScaleFactor > 0 ? *p.displayScaleFactor : 1.0;
  // Both corners are scaled and then moved out by a pixel. With x 100, y 50, size 800 by 600 and
  // factor 1.5 the corners are (150, 75) and (1350, 975), so the result starts at (149, 74) and
  // measures 1202 by 902.
  const QRectF rect = QRectF(QPointF(x * factor, y * factor), QPointF((x + w) * factor, (y + h) * factor))
                          .adjusted(-1, -1, 1, 1);
  // Checked again because finite inputs can still overflow when multiplied: 1e308 times 2 is
  // infinite.
  if (!std::isfinite(rect.left()) || !std::isfinite(rect.top()) || !std::isfinite(rect.width()) ||
      !std::isfinite(rect.height()) || rect.width() <= 0 || rect.height() <= 0) {
    return std::nullopt;
  }
  return rect;
}

bool sameBounds(const std::optional<QRectF>& previous, const QRectF& next) {
  if (!previous) return false;
  // Half a pixel absorbs rounding noise: a width of 1202.4 matches 1202, while 1203 does not. Each
  // part is compared on its own, so a right edge may differ by up to a whole pixel and still
  // match.
  return std::abs(previous->left() - next.left()) <= 0.5 && std::abs(previous->top() - next.top()) <= 0.5 &&
         std::abs(previous->width() - next.width()) <= 0.5 && std::abs(previous->height() - next.height()) <= 0.5;
}

OutputWindowContent readOutputWindowContent(const EncodableMap& payload, const Clock& clock) {
  OutputWindowContent content;
  content.slide = readChannelSlide(valueOf(payload, u"slide"));
  if (const EncodableList* preload = valueOf(payload, u"preloadSlides").asList()) {
    for (const EncodableValue& item : *preload) {
      // An unreadable slide is skipped without leaving a gap, so positions in preloadSlides need
      // not match those in the payload. If the value is not a list, the result stays empty.
      if (std::optional<Slide> slide = readChannelSlide(item)) content.preloadSlides.append(std::move(*slide));
    }
  }
  content.mediaLayer = parseAudienceMediaLayer(payload);
  content.propsLayer = parseAudiencePropsLayer(payload, clock);
  content.messageLayer = parseAudienceMessageLayer(payload, clock);
  content.announcementLayer = parseAudienceAnnouncementLayer(payload);
  content.performanceProfile = performanceProfileFromKey(payloadText(payload, u"performanceProfile"));
  content.diagnosticsEnabled = onlyTrue(payload, u"vovazovorDiagnosticsOverlayEnabled");
  content.stageSettings = stageSettingsOf(payload);

  content.screenName = payloadText(payload, u"screenName");
  content.title = payloadText(payload, u"title");
  content.subtitle = payloadText(payload, u"subtitle");
  content.body = payloadText(payload, u"body");
  content.nextBody = payloadText(payload, u"nextBody");
  content.statusLabel = payloadText(payload, u"statusLabel");
  content.activationToken = payloadText(payload, u"activationToken");
  content.clockLabel = payloadText(payload, u"clockLabel");
  content.timerLabel = payloadText(payload, u"timerLabel");
  content.overlayMessage = payloadText(payload, u"overlayMessage");
  content.diagnosticsShortcut = payloadText(payload, u"diagnosticsShortcut");
  content.slidesLayerActive = onlyTrue(payload, u"slidesLayerActive");
  content.overlayVisible = onlyTrue(payload, u"overlayVisible");
  content.overlayVariant = overlayVariantFromString(payloadText(payload, u"overlayVariant"));
  // With the key absent, fromJson() receives the JSON of the default-built value from valueOf(),
  // so it also decides what a missing look means.
  std::optional<StageLook> look = StageLook::fromJson(valueOf(payload, u"stageLook").toJson());
  if (!look) throw ConfigurePayloadError("stageLook cannot be read");
  content.stageLook = std::move(*look);
  // Only a missing, null or non-finite duration takes the default; text in this field throws.
  const qint64 duration = strictInteger(payload, u"transitionDurationMs", kDefaultTransitionDurationMs);
  content.transition = PresentationTransition::fromPersistence(payloadText(payload, u"transitionType"), duration);
  return content;
}

}  // namespace tivro
