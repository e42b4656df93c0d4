/*
 * Copies the update check's state with selected changes and converts it to and from JSON, where an
 * empty optional field is left out on writing and comes back empty on reading.
 */
#include "features/update_check/update_check_state.h"

namespace tivro {

// An empty field in the changes means "keep", so a copy can replace a put-off but not clear it;
// {.enabled = false} switches the check off and leaves both put-off fields as they were.
UpdateCheckState UpdateCheckState::copyWith(const Changes& changes) const {
  UpdateCheckState next = *this;
  if (changes.enabled) next.enabled = *changes.enabled;
  if (changes.snoozedVersion) next.snoozedVersion = changes.snoozedVersion;
  if (changes.snoozedUntil) next.snoozedUntil = changes.snoozedUntil;
  return next;
}

StateJson UpdateCheckState::toJson() const {
  StateJson json = StateJson::object();
  json["enabled"] = enabled;
  if (latest) json["latest"] = latest->toStdString();
  if (minimum) json["minimum"] = minimum->toStdString();
  if (requiredSince) json["requiredSince"] = stateTimeText(*requiredSince);
  if (snoozedVersion) json["snoozedVersion"] = snoozedVersion->toStdString();
  if (snoozedUntil) json["snoozedUntil"] = stateTimeText(*snoozedUntil);
  return json;
}

std::optional<UpdateCheckState> UpdateCheckState::fromJson(const StateJson& json) {
  if (!json.is_object()) return std::nullopt;
  const std::optional<bool> enabled = stateEnabled(json);
  if (!enabled) return std::nullopt;
  UpdateCheckState state;
  state.enabled = *enabled;
  // The first unreadable field ends the chain and gives up the whole state; the half-filled one is
  // local and never reaches the caller.
  const bool ok = readStateText(json, "latest", state.latest) && readStateText(json, "minimum", state.minimum) &&
                  readStateTime(json, "requiredSince", state.requiredSince) &&
                  readStateText(json, "snoozedVersion", state.snoozedVersion) &&
                  readStateTime(json, "snoozedUntil", state.snoozedUntil);
  if (!ok) return std::nullopt;
  return state;
}

}  // namespace tivro
