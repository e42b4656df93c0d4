/*
 * Merges slide changes into a stage look and carries the look to and from JSON. toJson writes null
 * for an unset colour, and fromJson reads the same keys, taking a missing text as empty.
 */
#include "features/output_management/models/stage_look.h"

#include "shared/utils/json_fields.h"

namespace tivro {

StageLook StageLook::copyWith(const StageLookChanges& changes) const {
  StageLook copy = *this;
  // For each colour the clear flag comes first, then a new value, then the present one: an empty
  // change leaves a set colour alone, and only the flag removes it.
  copy.currentColor = changes.clearCurrentColor ? std::nullopt : changes.currentColor ? changes.currentColor : currentColor;
  copy.nextColor = changes.clearNextColor ? std::nullopt : changes.nextColor ? changes.nextColor : nextColor;
  // Taken without a test, so a change that leaves them unset blanks the names and zeroes the
  // numbers.
  copy.currentName = changes.currentName;
  copy.nextName = changes.nextName;
  copy.slideCount = changes.slideCount;
  copy.slideIndex = changes.slideIndex;
  // An engaged empty string erases the notes, while nullopt keeps them.
  if (changes.slideNotes) copy.slideNotes = *changes.slideNotes;
  return copy;
}

nlohmann::ordered_json StageLook::toJson() const {
  using Json = nlohmann::ordered_json;
  Json json = Json::object();
  json["currentName"] = currentName.toStdString();
  json["currentColor"] = currentColor ? Json(*currentColor) : Json(nullptr);
  json["nextName"] = nextName.toStdString();
  json["nextColor"] = nextColor ? Json(*nextColor) : Json(nullptr);
  json["slideIndex"] = slideIndex;
  json["slideCount"] = slideCount;
  json["clockLabel"] = clockLabel.toStdString();
  json["timerName"] = timerName.toStdString();
  json["timerEndsLabel"] = timerEndsLabel.toStdString();
  json["messageSentLabel"] = messageSentLabel.toStdString();
  json["booth"] = booth;
  json["slideNotes"] = slideNotes.toStdString();
  return json;
}

std::optional<StageLook> StageLook::fromJson(const nlohmann::ordered_json& json) {
  using namespace jsonfields;
  StageLook look;
  if (!json.is_object()) return look;
  const auto text = [&](const char* key) {
    const Json* v = member(json, key);
    return v ? jsonText(*v) : QString();
  };
  // A colour or count of the wrong kind ends the read, and the half-filled look is dropped for
  // none.
  return readOrNone<StageLook>([&] {
    look.currentName = text("currentName");
    look.currentColor = optionalWholeNumber(json, "currentColor");
    look.nextName = text("nextName");
    look.nextColor = optionalWholeNumber(json, "nextColor");
    look.slideIndex = optionalWholeNumber(json, "slideIndex").value_or(0);
    look.slideCount = optionalWholeNumber(json, "slideCount").value_or(0);
    look.clockLabel = text("clockLabel");
    look.timerName = text("timerName");
    look.timerEndsLabel = text("timerEndsLabel");
    look.messageSentLabel = text("messageSentLabel");
    const auto booth = json.find("booth");
    // Tested by hand so that another kind, such as 1 or "true", reads as false and does not fail
    // the look.
    look.booth = booth != json.end() && booth->is_boolean() && booth->get<bool>();
    look.slideNotes = text("slideNotes");
    return look;
  });
}

}  // namespace tivro
