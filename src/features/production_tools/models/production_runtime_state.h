#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

namespace tivro {

struct CountdownTimerState {
  qint64 initialDurationMs = 300000;
  qint64 remainingMs = 300000;  // negative while counting past zero
  std::optional<qint64> endAtMs{};
  bool isRunning = false;
  bool countUpPastZero = false;

  bool operator==(const CountdownTimerState&) const = default;
};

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
