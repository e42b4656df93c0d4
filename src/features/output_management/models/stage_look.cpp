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

namespace {

std::optional<qint64> lookNumber(const nlohmann::ordered_json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || !it->is_number()) return std::nullopt;
  return it->is_number_integer() ? it->get<qint64>() : qint64(it->get<double>());
}

QString lookText(const nlohmann::ordered_json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) return {};
  return QString::fromStdString(it->is_string() ? it->get<std::string>() : it->dump());
}

}  // namespace

StageLook StageLook::fromJson(const nlohmann::ordered_json& json) {
  StageLook look;
  if (!json.is_object()) return look;
  look.currentName = lookText(json, "currentName");
  look.currentColor = lookNumber(json, "currentColor");
  look.nextName = lookText(json, "nextName");
  look.nextColor = lookNumber(json, "nextColor");
  look.slideIndex = lookNumber(json, "slideIndex").value_or(0);
  look.slideCount = lookNumber(json, "slideCount").value_or(0);
  look.clockLabel = lookText(json, "clockLabel");
  look.timerName = lookText(json, "timerName");
  look.timerEndsLabel = lookText(json, "timerEndsLabel");
  look.messageSentLabel = lookText(json, "messageSentLabel");
  const auto booth = json.find("booth");
  look.booth = booth != json.end() && booth->is_boolean() && booth->get<bool>();
  look.slideNotes = lookText(json, "slideNotes");
  return look;
}

}  // namespace tivro
