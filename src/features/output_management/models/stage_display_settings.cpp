#include "features/output_management/models/stage_display_settings.h"

namespace tivro {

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

nlohmann::ordered_json StageDisplaySettings::toJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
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
  return json;
}

}  // namespace tivro
