#pragma once
// The layout editor's view settings. They live only while the editor watches them, so every
// opening starts from these initial values.
#include <optional>

#include "features/output_management/ui/stage_countdown.h"
#include "platform/state/state.h"

namespace tivro {

inline constexpr double kStageInitialFitScale = 0.45;

extern const StateProvider<bool> stageGuidesProvider;
extern const StateProvider<bool> stageSnapProvider;
extern const StateProvider<std::optional<StageTimerPhase>> stagePreviewPhaseProvider;
extern const StateProvider<std::optional<double>> stageZoomProvider;
extern const StateProvider<double> stageFitScaleProvider;

}  // namespace tivro
