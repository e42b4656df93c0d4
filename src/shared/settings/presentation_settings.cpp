#include "shared/settings/presentation_settings.h"

#include "shared/utils/json_fields.h"

#include <algorithm>

namespace tivro {

using namespace jsonfields;

std::optional<SongSectionPreset> SongSectionPreset::fromJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  const auto name = json.find("name");
  const auto color = json.find("color");
  if (name == json.end() || !name->is_string() || color == json.end() || !color->is_number_integer())
    return std::nullopt;
  const QString text = QString::fromStdString(name->get<std::string>());
  if (text.trimmed().isEmpty()) return std::nullopt;
  return SongSectionPreset{text, quint32(color->get<qint64>())};
}

Json SongSectionPreset::toJson() const { return Json{{"name", name.toStdString()}, {"color", qint64(color)}}; }

PresentationSettings PresentationSettings::copyWith(const PresentationSettingsChanges& changes) const {
  PresentationSettings next = *this;
  if (changes.defaultTransition) next.defaultTransition = *changes.defaultTransition;
  if (changes.includeSystemFonts) next.includeSystemFonts = *changes.includeSystemFonts;
  if (changes.slideTemplateDeckIds) next.slideTemplateDeckIds = *changes.slideTemplateDeckIds;
  if (changes.sectionPresets) next.sectionPresets = changes.sectionPresets;
  if (changes.clearSectionPresets) next.sectionPresets.reset();
  if (changes.showSongCopyright) next.showSongCopyright = *changes.showSongCopyright;
  return next;
}

std::optional<PresentationSettings> PresentationSettings::fromJson(const Json& json) {
  return readOrNone<PresentationSettings>([&] {
    PresentationSettings s;
    s.defaultTransition.type = presentationTransitionTypeFromStorage(optionalString(json, "defaultTransitionType"));
    s.defaultTransition.durationMs = intOr(json, "defaultTransitionDurationMs", kDefaultTransitionDurationMs);
    s.includeSystemFonts = boolOr(json, "includeSystemFonts", false);
    s.slideTemplateDeckIds = stringsOf(json, "slideTemplateDeckIds");
    if (const Json* presets = member(json, "sectionPresets"); presets && presets->is_array()) {
      std::vector<SongSectionPreset> read;
      for (const Json& item : *presets)
        if (std::optional<SongSectionPreset> preset = SongSectionPreset::fromJson(item)) read.push_back(*preset);
      s.sectionPresets = std::move(read);
    }
    s.showSongCopyright = boolOr(json, "showSongCopyright", false);
    return s;
  });
}

Json PresentationSettings::toJson() const {
  Json json = Json::object();
  json["defaultTransitionType"] = defaultTransition.storageKey().toStdString();
  json["defaultTransitionDurationMs"] =
      std::clamp(defaultTransition.durationMs, kMinTransitionDurationMs, kMaxTransitionDurationMs);
  json["includeSystemFonts"] = includeSystemFonts;
  json["slideTemplateDeckIds"] = stringArray(slideTemplateDeckIds);
  if (sectionPresets) {
    Json presets = Json::array();
    for (const SongSectionPreset& p : *sectionPresets) presets.push_back(p.toJson());
    json["sectionPresets"] = std::move(presets);
  }
  json["showSongCopyright"] = showSongCopyright;
  return json;
}

}  // namespace tivro
