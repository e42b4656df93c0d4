/*
 * Maps a library's presentation defaults to JSON and back, with both directions sharing the
 * duration limits. Reading builds the object inside readOrNone, so a preset that is not an object
 * discards the whole result and not just that entry.
 */
#include "features/settings/models/presentation_settings.h"

#include "shared/utils/json_fields.h"

#include <algorithm>

namespace tivro {

using namespace jsonfields;

namespace {
// Applied on write as well as on read, so a duration outside the limits never reaches storage, and
// such a struct will not compare equal to what is read back.
qint64 clampDuration(qint64 ms) { return std::clamp(ms, kMinTransitionDurationMs, kMaxTransitionDurationMs); }
}  // namespace

std::optional<PresentationSettings> PresentationSettings::fromJson(const Json& json) {
  return readOrNone<PresentationSettings>([&] {
    PresentationSettings s;
    s.defaultTransition.type = presentationTransitionTypeFromStorage(optionalString(json, "defaultTransitionType"));
    s.defaultTransition.durationMs = clampDuration(intOr(json, "defaultTransitionDurationMs", kDefaultTransitionDurationMs));
    s.includeSystemFonts = boolOr(json, "includeSystemFonts", false);
    s.slideTemplateDeckIds = stringsOf(json, "slideTemplateDeckIds");
    // Presence is tested first because an absent member means the built-in presets, whereas a
    // stored empty array stays an empty list.
    if (member(json, "sectionPresets")) {
      std::vector<SongSectionPreset> presets;
      for (const Json& p : arrayOr(json, "sectionPresets")) {
        if (!p.is_object()) throw JsonFieldError("sectionPresets");
        presets.push_back({stringOr(p, "name", {}), quint32(intOr(p, "color", 0))});
      }
      s.sectionPresets = std::move(presets);
    }
    s.showSongCopyright = boolOr(json, "showSongCopyright", false);
    return s;
  });
}

Json PresentationSettings::toJson() const {
  Json json = Json::object();
  json["defaultTransitionType"] = defaultTransition.storageKey().toStdString();
  json["defaultTransitionDurationMs"] = clampDuration(defaultTransition.durationMs);
  json["includeSystemFonts"] = includeSystemFonts;
  json["slideTemplateDeckIds"] = stringArray(slideTemplateDeckIds);
  if (sectionPresets) {
    Json presets = Json::array();
    // The colour goes out as a 64-bit number so an opaque ARGB value stays positive: 0xFF000000 is
    // stored as 4278190080.
    for (const SongSectionPreset& p : *sectionPresets)
      presets.push_back(Json{{"name", p.name.toStdString()}, {"color", qint64(p.color)}});
    json["sectionPresets"] = std::move(presets);
  }
  json["showSongCopyright"] = showSongCopyright;
  return json;
}

}  // namespace tivro
