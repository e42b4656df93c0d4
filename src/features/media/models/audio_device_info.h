#pragma once
// An output device of the audio engine, as the audio settings list them.
#include <QList>
#include <QString>
#include <optional>

namespace tivro {

struct AudioDeviceInfo {
  QString id{};
  QString name{};         // the player's own device name
  QString description{};  // what the operator reads

  bool operator==(const AudioDeviceInfo&) const = default;
};

// True when an id is given and no listed device has it.
inline bool audioDeviceIsMissing(const std::optional<QString>& deviceId, const QList<AudioDeviceInfo>& devices) {
  if (!deviceId) return false;
  for (const AudioDeviceInfo& device : devices)
    if (device.id == *deviceId) return false;
  return true;
}

}  // namespace tivro
