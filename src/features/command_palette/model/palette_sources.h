#pragma once
// Where the palette's presentations come from: every library of the current scope and each
// library's presentations, followed as they change and filtered in memory by the palette.
#include "features/command_palette/model/palette_model.h"
#include "platform/state/state.h"

namespace tivro {

// Loading only while nothing was collected and a library is still loading; a library that
// failed contributes nothing, and a library list that failed gives an empty list.
AsyncValue<QList<PalettePresentation>> palettePresentationsOf(Ref& ref);
inline const auto palettePresentationsProvider =
    Provider<AsyncValue<QList<PalettePresentation>>>(palettePresentationsOf, {.name = "palettePresentations"});

}  // namespace tivro
