/*
 * Reads a stage layout from JSON and writes it back without losing members it does not know.
 * readStage fills the fields and keeps the whole source object in `stored`; toJson starts from
 * that object and overwrites the members modelled here. Other layouts pass through the same two
 * functions recursively, so they keep their unknown members too. A new field needs its line in
 * readStage, operator== and toJson alike, or it is lost on reading, comparing or saving.
 */
#include "features/output_management/models/stage_display_settings.h"

#include "shared/utils/json_fields.h"

namespace tivro {

// presetNamed compares against these names, so changing currentNext or currentOnly here makes
// layouts saved under the former name read as presenter.
QString stageLayoutPresetName(StageLayoutPreset preset) {
  switch (preset) {
    case StageLayoutPreset::currentNext: return QStringLiteral("currentNext");
    case StageLayoutPreset::currentOnly: return QStringLiteral("currentOnly");
    case StageLayoutPreset::presenter: break;
  }
  return QStringLiteral("presenter");
}

QString stageTimerFormatName(StageTimerFormat format) {
  return format == StageTimerFormat::hmmss ? QStringLiteral("hmmss") : QStringLiteral("mmss");
}

namespace {

using namespace jsonfields;

StageLayoutPreset presetNamed(const std::optional<QString>& name) {
  // Presenter is left out because it is the answer for a missing or unknown name; a new preset
  // must join this list to be read back.
  for (StageLayoutPreset p : {StageLayoutPreset::currentNext, StageLayoutPreset::currentOnly})
    if (name == stageLayoutPresetName(p)) return p;
  return StageLayoutPreset::presenter;
}

StageDisplaySettings readStage(const Json& json) {
  // This also catches an element of otherLayouts that is no object: the throw leaves the
  // recursion, so one bad layout fails the whole root.
  if (!json.is_object()) throw JsonFieldError("otherLayouts");
  StageDisplaySettings s;
  // Passing the field's own initial value as the fallback keeps these defaults in one place, the
  // struct.
  s.showCurrentSlideText = boolOr(json, "showCurrentSlideText", s.showCurrentSlideText);
  s.showNextSlideText = boolOr(json, "showNextSlideText", s.showNextSlideText);
  s.showPresentationTitle = boolOr(json, "showPresentationTitle", s.showPresentationTitle);
  s.showStatus = boolOr(json, "showStatus", s.showStatus);
  s.showClock = boolOr(json, "showClock", s.showClock);
  s.showTimer = boolOr(json, "showTimer", s.showTimer);
  s.showProgress = boolOr(json, "showProgress", s.showProgress);
  s.showMessage = boolOr(json, "showMessage", s.showMessage);
  s.showNotes = boolOr(json, "showNotes", s.showNotes);
  s.showGroupName = boolOr(json, "showGroupName", s.showGroupName);
  s.showVideo = boolOr(json, "showVideo", s.showVideo);
  // Another text, or none, reads as mmss and does not fail the layout.
  s.timerFormat = optionalString(json, "timerFormat") == QLatin1String("hmmss") ? StageTimerFormat::hmmss
                                                                                : StageTimerFormat::mmss;
  s.showLabels = boolOr(json, "showLabels", s.showLabels);
  s.preset = presetNamed(optionalString(json, "layoutPreset"));
  s.backgroundStartColorValue = intOr(json, "backgroundStartColorValue", s.backgroundStartColorValue);
  s.backgroundEndColorValue = intOr(json, "backgroundEndColorValue", s.backgroundEndColorValue);
  s.backgroundUseGradient = boolOr(json, "backgroundUseGradient", s.backgroundUseGradient);
  s.videoDeviceId = optionalString(json, "videoDeviceId");
  for (const Json& layout : arrayOr(json, "otherLayouts")) s.otherLayouts.push_back(readStage(layout));
  // The copy includes otherLayouts as read. toJson replaces that member, so a layout removed since
  // then does not come back.
  s.stored = json;
  return s;
}

}  // namespace

// Two values that differ only in stored members without a field here compare equal, so a test for
// changes does not notice those.
bool StageDisplaySettings::operator==(const StageDisplaySettings& o) const {
  return showCurrentSlideText == o.showCurrentSlideText && showNextSlideText == o.showNextSlideText &&
         showPresentationTitle == o.showPresentationTitle && showStatus == o.showStatus && showClock == o.showClock &&
         showTimer == o.showTimer && showProgress == o.showProgress && showMessage == o.showMessage &&
         showNotes == o.showNotes && showGroupName == o.showGroupName && showVideo == o.showVideo &&
         timerFormat == o.timerFormat && showLabels == o.showLabels && preset == o.preset &&
         backgroundStartColorValue == o.backgroundStartColorValue &&
         backgroundEndColorValue == o.backgroundEndColorValue && backgroundUseGradient == o.backgroundUseGradient &&
         videoDeviceId == o.videoDeviceId && otherLayouts == o.otherLayouts;
}

std::optional<StageDisplaySettings> StageDisplaySettings::fromJson(const Json& json) {
  return readOrNone<StageDisplaySettings>([&] { return readStage(json); });
}

nlohmann::ordered_json StageDisplaySettings::toJson() const {
  // Assigning to an existing key of an ordered_json keeps its position: stored
  // {"x":1,"showClock":true} with showClock now false is written with x first and unchanged, then
  // showClock false, then the members it lacked.
  nlohmann::ordered_json json = stored.is_object() ? stored : nlohmann::ordered_json::object();
  json["showCurrentSlideText"] = showCurrentSlideText;
  json["showNextSlideText"] = showNextSlideText;
  json["showPresentationTitle"] = showPresentationTitle;
  json["showStatus"] = showStatus;
  json["showClock"] = showClock;
  json["showTimer"] = showTimer;
  json["showProgress"] = showProgress;
  json["showMessage"] = showMessage;
  json["showNotes"] = showNotes;
  json["showGroupName"] = showGroupName;
  json["showVideo"] = showVideo;
  json["timerFormat"] = stageTimerFormatName(timerFormat).toStdString();
  json["showLabels"] = showLabels;
  json["layoutPreset"] = stageLayoutPresetName(preset).toStdString();
  json["backgroundStartColorValue"] = backgroundStartColorValue;
  json["backgroundEndColorValue"] = backgroundEndColorValue;
  json["backgroundUseGradient"] = backgroundUseGradient;
  json["videoDeviceId"] = optionalText(videoDeviceId);
  Json layouts = Json::array();
  for (const StageDisplaySettings& layout : otherLayouts) layouts.push_back(layout.toJson());
  json["otherLayouts"] = std::move(layouts);
  return json;
}

}  // namespace tivro
