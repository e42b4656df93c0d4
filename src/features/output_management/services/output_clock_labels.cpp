/*
 * Formats epoch times and countdown state as short texts; the end label reuses the 24-hour clock
 * format.
 */
#include "features/output_management/services/output_clock_labels.h"

#include <QDateTime>

namespace tivro {
namespace {

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

QTime localTimeOf(qint64 epochMs) { return QDateTime::fromMSecsSinceEpoch(epochMs).toLocalTime().time(); }

}  // namespace

QString formatOutputClockLabel(qint64 epochMs) {
  const QTime time = localTimeOf(epochMs);
  // Hours 0 and 12 both show as 12, and 13 shows as 01.
  const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
  return twoDigits(hour) + QLatin1Char(':') + twoDigits(time.minute()) +
         (time.hour() < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

QString formatStageClock(qint64 epochMs) {
  const QTime time = localTimeOf(epochMs);
  return twoDigits(time.hour()) + QLatin1Char(':') + twoDigits(time.minute());
}

QString stageTimerLabel(const CountdownTimerState& timer, StageTimerFormat format) {
  // A timer paused partway still shows its remaining time, as does a running one that has its full
  // duration left.
  if (!timer.isRunning && timer.remainingMs == timer.initialDurationMs) return {};
  return formatCountdown(timer.remainingMs, format == StageTimerFormat::hmmss);
}

QString stageTimerEndsLabel(const CountdownTimerState& timer) {
  if (!timer.isRunning || !timer.endAtMs) return {};
  // At exactly zero remaining the text still reads "Ends"; it changes once the countdown is
  // negative.
  return (timer.remainingMs < 0 ? QStringLiteral("Ended ") : QStringLiteral("Ends ")) +
         formatStageClock(*timer.endAtMs);
}

}  // namespace tivro
