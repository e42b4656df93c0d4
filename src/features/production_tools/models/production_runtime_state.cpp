/*
 * Does the countdown's arithmetic on plain values: a timer state goes in, a new one comes out, and
 * the current time is passed in by the caller. The time left is worked out from the end time at
 * each advance, so late or missed ticks do not add up to a drift.
 */
#include "features/production_tools/models/production_runtime_state.h"

#include <algorithm>

namespace tivro {

QString runtimeMessageVariantName(RuntimeMessageVariant variant) {
  switch (variant) {
    case RuntimeMessageVariant::accent: return QStringLiteral("accent");
    case RuntimeMessageVariant::warning: return QStringLiteral("warning");
    case RuntimeMessageVariant::info: break;
  }
  return QStringLiteral("info");
}

QString formatCountdown(qint64 milliseconds, bool hours) {
  const bool past = milliseconds < 0;
  // Rounding up keeps the last second visible until it is over: 1 ms shows "00:01", 59001 ms
  // "01:00" and 0 "00:00". Past zero it rounds down, so -999 shows "+00:00" and -1500 "+00:01".
  // Without hours the minutes are not wrapped, and a full day reads "1440:00".
  qint64 seconds = past ? (-milliseconds) / 1000 : (milliseconds + 999) / 1000;
  seconds = std::clamp<qint64>(seconds, 0, 86400);
  const QString sign = past ? QStringLiteral("+") : QString();
  auto two = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
  if (!hours) return sign + two(seconds / 60) + QLatin1Char(':') + two(seconds % 60);
  return sign + QString::number(seconds / 3600) + QLatin1Char(':') + two((seconds / 60) % 60) +
         QLatin1Char(':') + two(seconds % 60);
}

CountdownTimerState CountdownTimerState::copyWith(const CountdownTimerChanges& changes) const {
  CountdownTimerState next = *this;
  if (changes.initialDurationMs) next.initialDurationMs = *changes.initialDurationMs;
  if (changes.remainingMs) next.remainingMs = *changes.remainingMs;
  // An empty optional means "leave as it is", so emptying the end time needs its own flag, applied
  // after this line.
  if (changes.endAtMs) next.endAtMs = changes.endAtMs;
  if (changes.clearEndAtMs) next.endAtMs.reset();
  if (changes.isRunning) next.isRunning = *changes.isRunning;
  if (changes.countUpPastZero) next.countUpPastZero = *changes.countUpPastZero;
  return next;
}

CountdownTimerState advanceCountdown(const CountdownTimerState& timer, qint64 nowMs) {
  if (!timer.isRunning || !timer.endAtMs) return timer;
  const qint64 floor = timer.countUpPastZero ? kCountdownPastZeroFloorMs : 0;
  // The upper bound is never below the floor, as std::clamp requires. With a duration of 300000,
  // an end at 400000 and a clock set back to 50000, the raw 350000 becomes 300000.
  const qint64 left = std::clamp(*timer.endAtMs - nowMs, floor, std::max(floor, timer.initialDurationMs));
  if (left > 0 || timer.countUpPastZero) return timer.copyWith({.remainingMs = left});
  return timer.copyWith({.remainingMs = 0, .isRunning = false, .clearEndAtMs = true});
}

CountdownTimerState withCountUpPastZero(const CountdownTimerState& timer, bool enabled) {
  if (enabled || timer.remainingMs >= 0) return timer.copyWith({.countUpPastZero = enabled});
  return timer.copyWith({.remainingMs = 0, .countUpPastZero = false});
}

}  // namespace tivro
