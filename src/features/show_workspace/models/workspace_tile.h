#pragma once
// What one workspace card shows as a tile or an edit row, how wide tiles are at a thumbnail
// zoom, and how group colours follow the theme.
#include "features/shell_state/workspace/workspace_card_data.h"
#include "platform/look/palette.h"
#include "platform/look/tally_state.h"

#include <QString>
#include <optional>

namespace tivro {

struct Za4WorkspaceTileData {
  QString numberLabel{};
  QString title{};
  QString semanticLabel{};
  std::optional<Za4Tally> tally{};  // live or preview; a selected tile has a ring instead
  bool selected = false;
  std::optional<quint32> accentColor{};  // ARGB, before the theme mapping
  double aspectRatio = 16.0 / 9.0;

  bool operator==(const Za4WorkspaceTileData&) const = default;
};

// `index` is the card's 0-based position in its list; the cue state is the card's own, or the
// one given.
Za4WorkspaceTileData workspaceTileFor(const TivroWorkspaceCardData& card, int index);
Za4WorkspaceTileData workspaceTileFor(const TivroWorkspaceCardData& card, int index, TivroWorkspaceCardState state);

double showGridMinTileWidth(double thumbnailZoom);
double workspaceMinTileWidth(double thumbnailZoom);

// A base palette colour becomes the theme's member of the same name; others stay as stored.
quint32 themedGroupColor(quint32 color, const Za4GroupColors& groups);

}  // namespace tivro
