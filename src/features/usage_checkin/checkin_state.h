#pragma once
// What the usage check-in keeps between runs ("usage_checkin.json").
#include <QString>
#include <optional>

#include "features/update_check/state_file.h"

namespace tivro {

struct CheckinState {
  bool enabled = true;
  std::optional<QString> lastDay;    // UTC day key of the last accepted check-in
  std::optional<QString> lastWeek;   // its ISO week key
  std::optional<QString> lastMonth;  // its month key
  std::optional<QString> cohort;     // "pre" or the month key of the first start; fixed once chosen
  std::optional<QString> latest;     // newest version last reported

  struct Changes {
    std::optional<bool> enabled;
    std::optional<QString> lastDay;
    std::optional<QString> lastWeek;
    std::optional<QString> lastMonth;
    std::optional<QString> cohort;
    std::optional<QString> latest;
  };
  CheckinState copyWith(const Changes& changes) const;

  StateJson toJson() const;
  // None for anything but an object with a boolean "enabled" and text (or null) elsewhere.
  static std::optional<CheckinState> fromJson(const StateJson& json);

  bool operator==(const CheckinState&) const = default;
};

// Installations whose library existed before the check-in came are counted apart.
inline constexpr const char* kPreCohort = "pre";

}  // namespace tivro
