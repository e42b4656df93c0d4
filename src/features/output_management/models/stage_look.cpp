#include "features/output_management/models/stage_look.h"

namespace tivro {

StageLook StageLook::copyWith(const StageLookChanges& changes) const {
  StageLook copy = *this;
  copy.currentColor = changes.clearCurrentColor ? std::nullopt : changes.currentColor ? changes.currentColor : currentColor;
  copy.nextColor = changes.clearNextColor ? std::nullopt : changes.nextColor ? changes.nextColor : nextColor;
  copy.currentName = changes.currentName;
  copy.nextName = changes.nextName;
  copy.slideCount = changes.slideCount;
  copy.slideIndex = changes.slideIndex;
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

}  // namespace tivro
