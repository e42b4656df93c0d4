#pragma once
// The layout editor's view settings. They live only while the editor watches them, so every
// opening starts from these initial values.
#include <optional>

#include "features/output_management/ui/stage_countdown.h"
#include "platform/state/state.h"

namespace tivro {

inline constexpr double kStageInitialFitScale = 0.45;

inline const auto stageGuidesProvider =
    StateProvider<bool>([](Ref&) { return false; }, {.name = "stageGuides", .autoDispose = true});
inline const auto stageSnapProvider =
    StateProvider<bool>([](Ref&) { return true; }, {.name = "stageSnap", .autoDispose = true});
inline const auto stagePreviewPhaseProvider = StateProvider<std::optional<StageTimerPhase>>(
    [](Ref&) { return std::optional<StageTimerPhase>(); }, {.name = "stagePreviewPhase", .autoDispose = true});
inline const auto stageZoomProvider = StateProvider<std::optional<double>>(
    [](Ref&) { return std::optional<double>(); }, {.name = "stageZoom", .autoDispose = true});
inline const auto stageFitScaleProvider = StateProvider<double>(
    [](Ref&) { return kStageInitialFitScale; }, {.name = "stageFitScale", .autoDispose = true});

}  // namespace tivro
