#pragma once
// Where the palette's presentations come from: every library of the current scope and each
// library's presentations, followed as they change and filtered in memory by the palette.
#include "features/command_palette/model/palette_model.h"
#include "features/media/models/media_item_record.h"
#include "platform/state/state.h"

namespace tivro {

// Loading only while nothing was collected and a library is still loading; a library that
// failed contributes nothing, and a library list that failed gives an empty list.
AsyncValue<QList<PalettePresentation>> palettePresentationsOf(Ref& ref);
extern const Provider<AsyncValue<QList<PalettePresentation>>> palettePresentationsProvider;

inline constexpr int kPaletteMediaLimit = 5;

// Quick open's media for one query: at most 5 pictures or videos of the library's full-text
// media search (audio is never listed); empty for a blank query. The one database read per
// keystroke, so each query's holder goes once quick open stops showing it.
QCoro::Task<QList<MediaItemRecord>> paletteMediaResultsFor(Ref ref, QString query);
extern const FutureProviderFamily<QList<MediaItemRecord>, QString> paletteMediaResultsProvider;

}  // namespace tivro
