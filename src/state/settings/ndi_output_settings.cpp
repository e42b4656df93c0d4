/*
 * Defines the NDI presets' stored names, sizes and frame rates, and the JSON form of the output
 * settings. The name functions serve both directions: toJson writes their text, and fromJson
 * searches the preset tables for the entry whose name equals the stored text. An unknown preset
 * name keeps the default, while a member of the wrong type makes the whole read give none.
 */
#include "state/settings/ndi_output_settings.h"

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;

// fromJson finds presets only through these two tables, so a preset left out of its table could be
// written but would read back as the default.
constexpr NdiResolutionPreset kResolutions[] = {NdiResolutionPreset::qhd540, NdiResolutionPreset::hd720,
                                                NdiResolutionPreset::fullHd1080};
constexpr NdiFrameRatePreset kFrameRates[] = {NdiFrameRatePreset::fps2997, NdiFrameRatePreset::fps30,
                                              NdiFrameRatePreset::fps5994, NdiFrameRatePreset::fps60};

// The member's text; none when missing or null, nullopt-in-ok when of another type.
std::optional<std::string> ndiTextMember(const Json& json, const char* key, bool& ok) {
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) {
    // Both this case and a missing member return none; the cleared `ok` is what tells them apart.
    ok = false;
    return std::nullopt;
  }
  return it->get<std::string>();
}

}  // namespace

QString ndiResolutionPresetName(NdiResolutionPreset preset) {
  switch (preset) {
    case NdiResolutionPreset::qhd540: return QStringLiteral("qhd540");
    case NdiResolutionPreset::hd720: return QStringLiteral("hd720");
    case NdiResolutionPreset::fullHd1080: return QStringLiteral("fullHd1080");
  }
  // Only a value outside the enumeration gets here; the other preset switches end in a fallback
  // for the same reason.
  return QStringLiteral("fullHd1080");
}

QString ndiFrameRatePresetName(NdiFrameRatePreset preset) {
  switch (preset) {
    case NdiFrameRatePreset::fps2997: return QStringLiteral("fps2997");
    case NdiFrameRatePreset::fps30: return QStringLiteral("fps30");
    case NdiFrameRatePreset::fps5994: return QStringLiteral("fps5994");
    case NdiFrameRatePreset::fps60: return QStringLiteral("fps60");
  }
  return QStringLiteral("fps2997");
}

int ndiResolutionWidth(NdiResolutionPreset preset) {
  switch (preset) {
    case NdiResolutionPreset::qhd540: return 960;
    case NdiResolutionPreset::hd720: return 1280;
    case NdiResolutionPreset::fullHd1080: return 1920;
  }
  return 1920;
}

// The presets are all 16:9, so the height follows from the width: 960 * 9 / 16 is 540, 1280 gives
// 720 and 1920 gives 1080. Multiplying first matters, as 9 / 16 alone is 0 in integers.
int ndiResolutionHeight(NdiResolutionPreset preset) { return ndiResolutionWidth(preset) * 9 / 16; }

QString ndiResolutionSizeLabel(NdiResolutionPreset preset) {
  return QStringLiteral("%1 × %2").arg(ndiResolutionWidth(preset)).arg(ndiResolutionHeight(preset));
}

QString ndiResolutionShortLabel(NdiResolutionPreset preset) {
  // The short label names the height alone, so hd720 gives "720p".
  return QString::number(ndiResolutionHeight(preset)) + QLatin1Char('p');
}

QString ndiFrameRateLabel(NdiFrameRatePreset preset) {
  switch (preset) {
    case NdiFrameRatePreset::fps2997: return QStringLiteral("29.97p");
    case NdiFrameRatePreset::fps30: return QStringLiteral("30p");
    case NdiFrameRatePreset::fps5994: return QStringLiteral("59.94p");
    case NdiFrameRatePreset::fps60: return QStringLiteral("60p");
  }
  return QStringLiteral("29.97p");
}

// Forms a fraction with ndiFrameRateDenominator, so the two must change together: 30000 / 1001 is
// about 29.97 and 60000 / 1001 about 59.94, which a whole number couldn't express.
int ndiFrameRateNumerator(NdiFrameRatePreset preset) {
  switch (preset) {
    case NdiFrameRatePreset::fps2997: return 30000;
    case NdiFrameRatePreset::fps30: return 30;
    case NdiFrameRatePreset::fps5994: return 60000;
    case NdiFrameRatePreset::fps60: return 60;
  }
  return 30000;
}

int ndiFrameRateDenominator(NdiFrameRatePreset preset) {
  return preset == NdiFrameRatePreset::fps2997 || preset == NdiFrameRatePreset::fps5994 ? 1001 : 1;
}

std::optional<NdiOutputSettings> NdiOutputSettings::fromJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  bool ok = true;
  NdiOutputSettings s;
  if (const auto it = json.find("audienceEnabled"); it != json.end() && !it->is_null()) {
    if (!it->is_boolean()) return std::nullopt;
    s.audienceEnabled = it->get<bool>();
  }
  if (const auto name = ndiTextMember(json, "senderName", ok)) s.senderName = QString::fromStdString(*name);
  if (const auto name = ndiTextMember(json, "resolutionPreset", ok)) {
    for (NdiResolutionPreset p : kResolutions)
      if (ndiResolutionPresetName(p).toStdString() == *name) s.resolutionPreset = p;
  }
  if (const auto name = ndiTextMember(json, "frameRatePreset", ok)) {
    for (NdiFrameRatePreset p : kFrameRates)
      if (ndiFrameRatePresetName(p).toStdString() == *name) s.frameRatePreset = p;
  }
  // Checked once for the three text members, since ndiTextMember never sets `ok` back to true: a
  // senderName of 5 gives none even when both presets are good.
  if (!ok) return std::nullopt;
  return s;
}

Json NdiOutputSettings::toJson() const {
  // An ordered object keeps its members in the order they are assigned below.
  Json json = Json::object();
  json["audienceEnabled"] = audienceEnabled;
  json["senderName"] = senderName.toStdString();
  json["resolutionPreset"] = ndiResolutionPresetName(resolutionPreset).toStdString();
  json["frameRatePreset"] = ndiFrameRatePresetName(frameRatePreset).toStdString();
  return json;
}

}  // namespace tivro
