#pragma once
// What one check-in sends and what is stored once the service has accepted it.
#include <QtGlobal>
#include <optional>

#include "features/usage_checkin/checkin_state.h"

namespace tivro {

struct CheckinPlan {
  nlohmann::ordered_json payload;  // exactly the nine keys the service counts, nothing else
  CheckinState nextState;
  bool operator==(const CheckinPlan&) const = default;
};

// None when the check-in is off or one was already accepted this UTC day.
std::optional<CheckinPlan> planCheckin(const QString& arch, bool libraryExisted, qint64 nowMs, const QString& osMajor,
                                       const std::optional<CheckinState>& stored);

}  // namespace tivro
