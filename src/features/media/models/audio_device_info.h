#pragma once
// An output device of the audio engine, as the player lists it.
#include <QList>
#include <QString>
#include <optional>

namespace tivro {

struct AudioDeviceInfo {
  QString id{};     // the player's own name of the device ("auto" is the system default); stored as the choice
  QString label{};  // what the operator reads

  bool operator==(const AudioDeviceInfo&) const = default;
};

// True when an id is given and no listed device has it (exact, case-sensitive).
inline bool audioDeviceIsMissing(const std::optional<QString>& deviceId, const QList<AudioDeviceInfo>& devices) {
  if (!deviceId) return false;
  for (const AudioDeviceInfo& device : devices)
    if (device.id == *deviceId) return false;
  return true;
}

}  // namespace tivro
