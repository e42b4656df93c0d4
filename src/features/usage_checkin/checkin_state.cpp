/*
 * Copies the check-in state with selected changes and converts it to and from JSON, so that the
 * planner can prepare the next state and the store can keep it between runs.
 */
#include "features/usage_checkin/checkin_state.h"

namespace tivro {

// Fields left empty in the changes keep their old value, so nothing can be cleared here; the
// planner relies on this to carry enabled and latest over.
CheckinState CheckinState::copyWith(const Changes& changes) const {
  CheckinState next = *this;
  if (changes.enabled) next.enabled = *changes.enabled;
  if (changes.lastDay) next.lastDay = changes.lastDay;
  if (changes.lastWeek) next.lastWeek = changes.lastWeek;
  if (changes.lastMonth) next.lastMonth = changes.lastMonth;
  if (changes.cohort) next.cohort = changes.cohort;
  if (changes.latest) next.latest = changes.latest;
  return next;
}

StateJson CheckinState::toJson() const {
  StateJson json = StateJson::object();
  json["enabled"] = enabled;
  // The table points at this object's own members and lives only for this call. Each key must
  // match the one fromJson reads, or the value is lost on the next start.
  const std::pair<const char*, const std::optional<QString>*> texts[] = {
      {"lastDay", &lastDay}, {"lastWeek", &lastWeek}, {"lastMonth", &lastMonth}, {"cohort", &cohort}, {"latest", &latest}};
  for (const auto& [key, value] : texts) {
    if (*value) json[key] = (*value)->toStdString();
  }
  return json;
}

std::optional<CheckinState> CheckinState::fromJson(const StateJson& json) {
  if (!json.is_object()) return std::nullopt;
  const std::optional<bool> enabled = stateEnabled(json);
  if (!enabled) return std::nullopt;
  CheckinState state;
  state.enabled = *enabled;
  // Absent texts are accepted, but one of another type rejects the whole state.
  const bool ok = readStateText(json, "lastDay", state.lastDay) && readStateText(json, "lastWeek", state.lastWeek) &&
                  readStateText(json, "lastMonth", state.lastMonth) && readStateText(json, "cohort", state.cohort) &&
                  readStateText(json, "latest", state.latest);
  if (!ok) return std::nullopt;
  return state;
}

}  // namespace tivro
