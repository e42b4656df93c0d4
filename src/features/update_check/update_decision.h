#pragma once
// Whether this version should offer an update, press for one during a grace period, or stop.
#include <QString>
#include <QtGlobal>
#include <optional>

#include "features/update_check/update_check_state.h"

namespace tivro {

enum class UpdatePromptKind { none, optional, required, blocking };

struct UpdatePrompt {
  UpdatePromptKind kind = UpdatePromptKind::none;
  std::optional<QString> version;  // the version to download
  int daysLeft = 0;                // of the grace period; 0 unless required
  bool operator==(const UpdatePrompt&) const = default;
};

size_t qHash(const UpdatePrompt& prompt, size_t seed = 0);

// Days an installation may go on below the minimum version, counted from the first time it saw
// that minimum.
inline constexpr int kUpdateGraceDays = 14;
inline constexpr qint64 kDayMs = 86'400'000;

UpdatePrompt decideUpdatePrompt(qint64 nowMs, const UpdateCheckState& state);

// "optional", "required", "blocking" or "none".
QString updatePromptKindName(UpdatePromptKind kind);

}  // namespace tivro
