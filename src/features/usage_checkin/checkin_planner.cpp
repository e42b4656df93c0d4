/*
 * Decides whether a check-in is due and, if so, builds both the payload and the state to store,
 * writing nothing itself so that the caller can keep the old state when the service does not
 * accept.
 */
#include "features/usage_checkin/checkin_planner.h"

#include "shared/usage/usage_calendar.h"
#include "shared/usage/version_compare.h"

namespace tivro {

std::optional<CheckinPlan> planCheckin(const QString& arch, bool libraryExisted, qint64 nowMs, const QString& osMajor,
                                       const std::optional<CheckinState>& stored) {
  const CheckinState state = stored.value_or(CheckinState{});
  if (!state.enabled) return std::nullopt;
  const QString day = utcDayKey(nowMs);
  if (state.lastDay == day) return std::nullopt;
  const QString week = isoWeekKey(nowMs);
  const QString month = monthKey(nowMs);
  const QString cohort = state.cohort.value_or(libraryExisted ? QString::fromLatin1(kPreCohort) : month);

  nlohmann::ordered_json payload = nlohmann::ordered_json::object();
  payload["schema"] = 1;
  payload["app"] = kAppVersion;
  // The service counts installations per platform.
  payload["platform"] = "linux";
  payload["os"] = osMajor.toStdString();
  payload["arch"] = arch.toStdString();
  payload["cohort"] = cohort.toStdString();
  // A cohort alone does not end this: lastDay is stored only after an accepted check-in, so the
  // flag stays true through failed tries.
  payload["newInstall"] = !state.lastDay && cohort != QLatin1String(kPreCohort);
  // Week and month are judged apart: after a check-in on Wednesday, 30 April 2025, one on
  // Thursday, 1 May is the first of its month but not of its ISO week.
  payload["firstThisWeek"] = state.lastWeek != week;
  payload["firstThisMonth"] = state.lastMonth != month;

  CheckinPlan plan{.payload = std::move(payload),
                   .nextState = state.copyWith({.lastDay = day, .lastWeek = week, .lastMonth = month, .cohort = cohort})};
  return plan;
}

}  // namespace tivro
