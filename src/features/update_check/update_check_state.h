#pragma once
// What the update check keeps between runs ("update_check.json") and what one request returns.
#include <QString>
#include <QtGlobal>
#include <optional>

#include "features/update_check/state_file.h"

namespace tivro {

// The newest version and the oldest one still allowed, as the service reported them.
struct UpdateInfo {
  std::optional<QString> latest;
  std::optional<QString> minimum;
  bool operator==(const UpdateInfo&) const = default;
};

struct UpdateCheckState {
  bool enabled = true;
  std::optional<QString> latest;
  std::optional<QString> minimum;
  std::optional<qint64> requiredSince;  // epoch ms: first seen below the current minimum
  std::optional<QString> snoozedVersion;
  std::optional<qint64> snoozedUntil;  // epoch ms

  struct Changes {
    std::optional<bool> enabled;
    std::optional<QString> snoozedVersion;
    std::optional<qint64> snoozedUntil;
  };
  // Only the switch and the put-off change this way; the reported versions come with a new state.
  UpdateCheckState copyWith(const Changes& changes) const;

  StateJson toJson() const;
  // None for anything but an object with a boolean "enabled" and, where present and not null,
  // text versions and ISO 8601 times.
  static std::optional<UpdateCheckState> fromJson(const StateJson& json);

  bool operator==(const UpdateCheckState&) const = default;
};

}  // namespace tivro
