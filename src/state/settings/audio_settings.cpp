/*
 * Reads the output device and volume leniently from JSON and writes both back, with null for no
 * device.
 */
#include "state/settings/audio_settings.h"

#include <algorithm>
#include <cmath>

namespace tivro {

using Json = nlohmann::ordered_json;

AudioSettings AudioSettings::fromJson(const Json& json) {
  AudioSettings s;
  if (!json.is_object()) return s;
  if (const auto it = json.find("deviceId"); it != json.end() && !it->is_null()) {
    // An id that isn't a string is kept as its JSON text, so the number 3 becomes "3".
    const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
    const QString trimmed = QString::fromStdString(text).trimmed();
    if (!trimmed.isEmpty()) s.deviceId = trimmed;
  }
  if (const auto it = json.find("volume"); it != json.end() && it->is_number()) {
    const double v = it->get<double>();
    // NaN is handled apart because clamp would not bring it into range; 1.7 gives 1 and -0.2 gives
    // 0.
    s.volume = std::isnan(v) ? 1.0 : std::clamp(v, 0.0, 1.0);
  }
  return s;
}

Json AudioSettings::toJson() const {
  Json json = Json::object();
  json["deviceId"] = deviceId ? Json(deviceId->toStdString()) : Json(nullptr);
  json["volume"] = volume;
  return json;
}

}  // namespace tivro
