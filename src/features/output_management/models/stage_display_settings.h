#pragma once
// The stage layout in force, as far as the stage scene reads it. The stage display carries the
// rest of a layout (regions, boxes, fonts) in this same value. The stored root also holds the
// other layouts of the layout library; members not read here are kept as they were stored.
#include <QString>
#include <QtGlobal>
#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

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
  std::optional<QString> videoDeviceId{};           // the stage camera; kept per computer
  std::vector<StageDisplaySettings> otherLayouts{};  // on the root only
  nlohmann::ordered_json stored = nlohmann::ordered_json::object();  // as read, for members kept

  // Every member but `stored`.
  bool operator==(const StageDisplaySettings& other) const;

  nlohmann::ordered_json toJson() const;
  // None when a member has the wrong kind; missing members take their defaults.
  static std::optional<StageDisplaySettings> fromJson(const nlohmann::ordered_json& json);
};

}  // namespace tivro
