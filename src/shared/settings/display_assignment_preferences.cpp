/*
 * Turns the displays remembered for the audience and stage roles into JSON and back, and finds
 * them again among the connected ones. Reading is strict about a saved display's texts and lenient
 * about the rest: fromJson falls back to a default for a flag of the wrong kind, and fromJsonText
 * for a whole record that gives no value. summarize then runs matchSavedDisplay for each role.
 */
#include "shared/settings/display_assignment_preferences.h"

#include <stdexcept>

#include "platform/state/stored_read.h"

#include "platform/os/display_id.h"

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;

// An absent or null text reads as empty; any other kind throws, and the exception passes through
// savedDisplayFrom and out of fromJson.
QString savedDisplayText(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return {};
  if (!it->is_string()) throw std::invalid_argument("saved display text");
  return QString::fromStdString(it->get<std::string>());
}

// Anything but an object counts as nothing saved. The is_boolean test must come before get<bool>,
// which throws on another type.
std::optional<SavedDisplayPreference> savedDisplayFrom(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_object()) return std::nullopt;
  const auto primary = it->find("isPrimary");
  return SavedDisplayPreference{savedDisplayText(*it, "id"), savedDisplayText(*it, "name"),
                                savedDisplayText(*it, "resolutionLabel"),
                                primary != it->end() && primary->is_boolean() && primary->get<bool>()};
}

}  // namespace

SavedDisplayPreference SavedDisplayPreference::fromDisplay(const OutputDisplayInfo& display) {
  return {display.displayId, display.screenName, display.resolutionLabel, display.isPrimary};
}

Json SavedDisplayPreference::toJson() const {
  Json json = Json::object();
  json["id"] = id.toStdString();
  json["name"] = name.toStdString();
  json["resolutionLabel"] = resolutionLabel.toStdString();
  json["isPrimary"] = isPrimary;
  return json;
}

Json DisplayAssignmentPreferences::toJson() const {
  Json json = Json::object();
  // An unset role is written as null rather than left out; savedDisplayFrom reads null back as
  // unset.
  json["audienceDisplay"] = audienceDisplay ? audienceDisplay->toJson() : Json(nullptr);
  json["stageDisplay"] = stageDisplay ? stageDisplay->toJson() : Json(nullptr);
  json["restoreOnLaunch"] = restoreOnLaunch;
  json["showVovazovorDiagnosticsOverlay"] = showVovazovorDiagnosticsOverlay;
  return json;
}

DisplayAssignmentPreferences DisplayAssignmentPreferences::fromJson(const Json& json) {
  DisplayAssignmentPreferences preferences;
  preferences.audienceDisplay = savedDisplayFrom(json, "audienceDisplay");
  preferences.stageDisplay = savedDisplayFrom(json, "stageDisplay");
  const auto restore = json.find("restoreOnLaunch");
  // Only an explicit false turns restoring off; a missing member, 0 or "false" as text leaves it
  // on. The overlay flag below works the other way round and needs an explicit true.
  preferences.restoreOnLaunch = !(restore != json.end() && restore->is_boolean() && !restore->get<bool>());
  const auto overlay = json.find("showVovazovorDiagnosticsOverlay");
  preferences.showVovazovorDiagnosticsOverlay = overlay != json.end() && overlay->is_boolean() && overlay->get<bool>();
  return preferences;
}

DisplayAssignmentPreferences DisplayAssignmentPreferences::fromJsonText(const std::optional<QString>& text) {
  const StoredRead<DisplayAssignmentPreferences> read =
      decodeStored<DisplayAssignmentPreferences>(QString::fromLatin1(kDisplayPreferencesKey), text);
  return read.hasValue() ? read.value() : DisplayAssignmentPreferences{};
}

std::optional<OutputDisplayInfo> matchSavedDisplay(const QList<OutputDisplayInfo>& displays,
                                                   const std::optional<SavedDisplayPreference>& saved) {
  if (!saved) return std::nullopt;
  for (const OutputDisplayInfo& display : displays) {
    if (display.displayId == saved->id) return display;
  }
  // An id stored by an earlier version names the output and where the display was: the one
  // display of that output on that X screen, wherever it is now.
  if (const DisplayIdParts old = parseDisplayId(saved->id); old.legacy && !old.output.isEmpty()) {
    std::optional<OutputDisplayInfo> found;
    int matches = 0;
    for (const OutputDisplayInfo& display : displays) {
      const DisplayIdParts now = parseDisplayId(display.displayId);
      if (now.legacy || now.output != old.output || now.xScreen != old.xScreen) continue;
      found = display;
      ++matches;
    }
    // With two or more candidates the output does not tell which display was meant, so the choice
    // falls to name and resolution, as it does with none.
    if (matches == 1) return found;
  }
  // Displays that share both name and resolution label cannot be told apart here; the first in the
  // list wins.
  for (const OutputDisplayInfo& display : displays) {
    if (display.screenName == saved->name && display.resolutionLabel == saved->resolutionLabel) return display;
  }
  return std::nullopt;
}

DisplayAssignmentRestoreSummary DisplayAssignmentPreferencesService::summarize(
    const QList<OutputDisplayInfo>& displays, const DisplayAssignmentPreferences& preferences) {
  DisplayAssignmentRestoreSummary summary;
  for (ManagedOutputRole role : kManagedOutputRoles) {
    const std::optional<SavedDisplayPreference>& saved = preferences.displayFor(role);
    if (!saved) continue;
    // Each role is matched on its own, so both can get the same display. A failed match leaves the
    // role's field empty and also lists it in missing.
    const std::optional<OutputDisplayInfo> match = matchSavedDisplay(displays, saved);
    (role == ManagedOutputRole::audience ? summary.audienceDisplay : summary.stageDisplay) = match;
    if (!match) summary.missing.push_back({role, *saved});
  }
  return summary;
}

}  // namespace tivro
