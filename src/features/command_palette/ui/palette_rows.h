#pragma once
// The palette's runnable rows: each result with what choosing it does. Every run closes the
// palette first, so a command sees the context without the palette open.
#include <QList>
#include <functional>
#include <optional>

#include "features/command_palette/model/palette_model.h"
#include "platform/state/state.h"

namespace tivro {

struct PaletteRunnableRow {
  std::optional<QString> commandId{};  // actions only
  PaletteResult result{};
  std::function<void()> run{};
};

// The rows of the command palette or of quick open, in source order, in two parts: the commands
// and presentations, which do not depend on the query (built again only when they change), and
// the scripture and setup rows the query gives.
QList<PaletteRunnableRow> buildPaletteStandingRows(ProviderContainer& container, bool commandPalette);
QList<PaletteRunnableRow> buildPaletteQueryRows(ProviderContainer& container, bool commandPalette, const QString& query);

}  // namespace tivro
