#pragma once
// The stage layout in force, as far as the stage scene reads it. The stage display carries the
// rest of a layout (regions, boxes, fonts) in this same value.
#include <QString>
#include <QtGlobal>
#include <nlohmann/json.hpp>

namespace tivro {

enum class StageLayoutPreset { currentNext, currentOnly, presenter };
enum class StageTimerFormat { mmss, hmmss };

QString stageLayoutPresetName(StageLayoutPreset preset);
QString stageTimerFormatName(StageTimerFormat format);

struct StageDisplaySettings {
  bool showCurrentSlideText = true;
  bool showNextSlideText = true;
  bool showPresentationTitle = true;
  bool showStatus = true;
  bool showClock = true;
  bool showTimer = true;
  bool showProgress = true;
  bool showMessage = true;
  bool showNotes = false;
  bool showGroupName = false;
  bool showVideo = false;
  StageTimerFormat timerFormat = StageTimerFormat::mmss;
  bool showLabels = true;
  StageLayoutPreset preset = StageLayoutPreset::presenter;  // stored as "layoutPreset"
  qint64 backgroundStartColorValue = 0xFF000000;
  qint64 backgroundEndColorValue = 0xFF000000;
  bool backgroundUseGradient = false;

  bool operator==(const StageDisplaySettings&) const = default;

  nlohmann::ordered_json toJson() const;
};

}  // namespace tivro
