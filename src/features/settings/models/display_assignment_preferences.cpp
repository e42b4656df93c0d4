/*
 * Turns the display assignment record into JSON and back. Reading runs inside readOrNone, so one
 * saved display of the wrong kind gives up the whole record, while absent switches take the same
 * defaults as the struct.
 */
#include "features/settings/models/display_assignment_preferences.h"

#include "shared/utils/json_fields.h"

namespace tivro {

using namespace jsonfields;

namespace {
Json savedDisplay(const Json& json, const char* key) {
  const Json* v = member(json, key);
  if (!v) return nullptr;
  // Throwing here, not returning null, keeps a malformed display apart from one that was never
  // saved.
  if (!v->is_object()) throw JsonFieldError(key);
  return *v;
}
}  // namespace

std::optional<DisplayAssignmentPreferences> DisplayAssignmentPreferences::fromJson(const Json& json) {
  return readOrNone<DisplayAssignmentPreferences>([&] {
    DisplayAssignmentPreferences p;
    p.audienceDisplay = savedDisplay(json, "audienceDisplay");
    p.stageDisplay = savedDisplay(json, "stageDisplay");
    p.restoreOnLaunch = boolOr(json, "restoreOnLaunch", true);
    p.showVovazovorDiagnosticsOverlay = boolOr(json, "showVovazovorDiagnosticsOverlay", false);
    return p;
  });
}

Json DisplayAssignmentPreferences::toJson() const {
  return Json{{"audienceDisplay", audienceDisplay},
              {"stageDisplay", stageDisplay},
              {"restoreOnLaunch", restoreOnLaunch},
              {"showVovazovorDiagnosticsOverlay", showVovazovorDiagnosticsOverlay}};
}

}  // namespace tivro
