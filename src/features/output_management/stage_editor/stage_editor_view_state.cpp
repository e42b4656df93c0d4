/*
 * Holds the starting values of the editor's canvas controls: guides hidden, snapping on, and no
 * preview phase or zoom chosen.
 */
#include "features/output_management/stage_editor/stage_editor_view_state.h"

namespace tivro {

const StateProvider<bool> stageGuidesProvider([](Ref&) { return false; }, {.name = "stageGuides", .autoDispose = true});

const StateProvider<bool> stageSnapProvider([](Ref&) { return true; }, {.name = "stageSnap", .autoDispose = true});

const StateProvider<std::optional<StageTimerPhase>> stagePreviewPhaseProvider(
    [](Ref&) { return std::optional<StageTimerPhase>(); }, {.name = "stagePreviewPhase", .autoDispose = true});

const StateProvider<std::optional<double>> stageZoomProvider(
    [](Ref&) { return std::optional<double>(); }, {.name = "stageZoom", .autoDispose = true});

// A placeholder until the canvas area reports its own scale through onFitScale; the footer's zoom
// label is made from it.
const StateProvider<double> stageFitScaleProvider(
    [](Ref&) { return kStageInitialFitScale; }, {.name = "stageFitScale", .autoDispose = true});

}  // namespace tivro
