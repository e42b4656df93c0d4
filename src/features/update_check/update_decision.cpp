/*
 * Turns the stored state and the current time into the one prompt to show, testing the minimum
 * version before the newest one so that a required update is never presented as optional.
 */
#include "features/update_check/update_decision.h"

#include <QHash>
#include <algorithm>

#include "shared/usage/version_compare.h"

namespace tivro {

size_t qHash(const UpdatePrompt& prompt, size_t seed) {
  return qHashMulti(seed, int(prompt.kind), prompt.version.value_or(QString()), prompt.version.has_value(),
                    prompt.daysLeft);
}

UpdatePrompt decideUpdatePrompt(qint64 nowMs, const UpdateCheckState& state) {
  if (!state.enabled) return {};
  const bool snoozed = state.snoozedUntil && nowMs < *state.snoozedUntil;
  if (isNewerVersion(state.minimum)) {
    const QString version = state.latest.value_or(*state.minimum);
    const qint64 since = state.requiredSince.value_or(nowMs);
    // Only whole days count: a minimum first seen 3 days and 5 hours ago gives 3 elapsed and 11
    // left, and the prompt blocks at exactly 14 days. A start in the future, as after the clock
    // was set back, counts as 0 elapsed.
    const qint64 elapsedDays = since > nowMs ? 0 : (nowMs - since) / kDayMs;
    const int daysLeft = int(std::clamp<qint64>(kUpdateGraceDays - elapsedDays, 0, kUpdateGraceDays));
    // A put-off never holds back the end of the grace period.
    if (daysLeft < 1) return {UpdatePromptKind::blocking, version, 0};
    // The put-off holds for one version, so a newer release brings the prompt back before the time
    // is up.
    if (snoozed && state.snoozedVersion == version) return {};
    return {UpdatePromptKind::required, version, daysLeft};
  }
  if (isNewerVersion(state.latest)) {
    if (snoozed && state.snoozedVersion == state.latest) return {};
    return {UpdatePromptKind::optional, state.latest, 0};
  }
  return {};
}

QString updatePromptKindName(UpdatePromptKind kind) {
  switch (kind) {
    case UpdatePromptKind::optional: return QStringLiteral("optional");
    case UpdatePromptKind::required: return QStringLiteral("required");
    case UpdatePromptKind::blocking: return QStringLiteral("blocking");
    case UpdatePromptKind::none: break;
  }
  return QStringLiteral("none");
}

}  // namespace tivro
