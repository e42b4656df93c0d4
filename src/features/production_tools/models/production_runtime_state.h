#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

namespace tivro {

struct CountdownTimerChanges {
  std::optional<qint64> initialDurationMs{};
  std::optional<qint64> remainingMs{};
  std::optional<qint64> endAtMs{};
  std::optional<bool> isRunning{};
  std::optional<bool> countUpPastZero{};
  bool clearEndAtMs = false;  // wins over `endAtMs`
};

struct CountdownTimerState {
  qint64 initialDurationMs = 300000;
  qint64 remainingMs = 300000;  // negative while counting past zero
  std::optional<qint64> endAtMs{};  // set only while running
  bool isRunning = false;
  bool countUpPastZero = false;

  bool operator==(const CountdownTimerState&) const = default;
  CountdownTimerState copyWith(const CountdownTimerChanges& changes) const;
};

// The furthest a count past zero goes.
inline constexpr qint64 kCountdownPastZeroFloorMs = -86400000;

// A running timer at `nowMs`: the time left follows the end time, never above the full duration
// (a clock set back) and never below zero, or a day past zero when it counts up; without
// count-up it stops at zero.
CountdownTimerState advanceCountdown(const CountdownTimerState& timer, qint64 nowMs);
// Switching count-up off while past zero puts the timer at zero; a running one stops at the
// next tick.
CountdownTimerState withCountUpPastZero(const CountdownTimerState& timer, bool enabled);

enum class RuntimeMessageVariant { info, accent, warning };

QString runtimeMessageVariantName(RuntimeMessageVariant variant);

struct RuntimeMessageState {
  QString text{};
  RuntimeMessageVariant variant = RuntimeMessageVariant::info;
  bool visible = false;
  std::optional<qint64> shownAtMs{};

  bool operator==(const RuntimeMessageState&) const = default;
};

struct ProductionRuntimeState {
  qint64 nowMs = 0;  // wall clock at the last one-second tick
  CountdownTimerState timer{};
  RuntimeMessageState message{};

  bool operator==(const ProductionRuntimeState&) const = default;
};

// Whole seconds, rounded up (past zero: the magnitude rounded down, after a "+"), capped at a
// day: "mm:ss", or with hours "h:mm:ss".
QString formatCountdown(qint64 milliseconds, bool hours = false);

}  // namespace tivro
