#pragma once
// The small dialog that picks a transition duration off the presets: a slider in 40 ms steps
// from 120 to 2000 ms.
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

class Za4Slider;

// The dialog's card. `onDone` gets the chosen duration, or none when cancelled; only the first
// answer counts.
QWidget* makeTransitionDurationDialog(int initialMs, std::function<void(std::optional<int>)> onDone);

// Completes with the chosen duration (clamped to 120..2000), or none when cancelled or dismissed.
QCoro::Task<std::optional<int>> showZa4TransitionDurationDialog(QWidget* context, int initialMs);

}  // namespace tivro
