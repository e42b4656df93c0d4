/*
 * Turns a card and its cue state into the labels, tally, accent and shape of a tile, and holds the
 * width and colour rules that go with it. Nothing is kept between calls.
 */
#include "features/show_workspace/models/workspace_tile.h"

#include "features/output_management/services/stage_output_scene.h"

#include <QStringList>
#include <algorithm>
#include <array>

namespace tivro {

// Cards from buildWorkspaceCards are all neutral, so showing their cues takes the other form, with
// the state from the cue positions.
Za4WorkspaceTileData workspaceTileFor(const TivroWorkspaceCardData& card, int index) {
  return workspaceTileFor(card, index, card.state);
}

Za4WorkspaceTileData workspaceTileFor(const TivroWorkspaceCardData& card, int index, TivroWorkspaceCardState state) {
  const QString n = QString::number(index + 1);
  const QString trimmed = card.title.trimmed();
  Za4WorkspaceTileData tile;
  tile.numberLabel = n;
  tile.title = trimmed.isEmpty() ? QStringLiteral("Slide ") + n : trimmed;
  if (state == TivroWorkspaceCardState::live) tile.tally = Za4Tally::live;
  if (state == TivroWorkspaceCardState::preview) tile.tally = Za4Tally::preview;
  tile.selected = state == TivroWorkspaceCardState::selected;

  // Built from the trimmed title, not the tile's fallback, so an untitled slide is not announced
  // twice. Index 2 with the title "Chorus", selected, gives "Slide 3, Chorus, selected".
  QStringList spoken{QStringLiteral("Slide ") + n};
  if (!trimmed.isEmpty()) spoken << trimmed;
  if (tile.tally) spoken << za4TallyWord(*tile.tally);
  if (tile.selected) spoken << QStringLiteral("selected");
  tile.semanticLabel = spoken.join(QStringLiteral(", "));

  // The slot's section wins over the slide's own group; with neither, the accent stays unset.
  if (card.slot && card.slot->section) {
    tile.accentColor = quint32(card.slot->section->color);
  } else if (card.slide && card.slide->group) {
    tile.accentColor = quint32(slideGroupColor(*card.slide->group));
  }
  if (card.slide) tile.aspectRatio = card.slide->aspectRatio;
  return tile;
}

double showGridMinTileWidth(double thumbnailZoom) {
  const double z = std::clamp(thumbnailZoom, 0.0, 1.0);
  // Two straight lines that meet at 250 for a zoom of 0.18: 0 gives 150, 0.09 gives 200, 0.59
  // gives 275 and 1 gives 300.
  if (z <= 0.18) return 150 + z * 100 / 0.18;
  return 250 + (z - 0.18) * 50 / 0.82;
}

double workspaceMinTileWidth(double thumbnailZoom) { return 150 + 150 * std::clamp(thumbnailZoom, 0.0, 1.0); }

quint32 themedGroupColor(quint32 color, const Za4GroupColors& groups) {
  static constexpr std::array<quint32, 10> kBase = {0xFF6B7280, 0xFF2563EB, 0xFF0F9488, 0xFF059669, 0xFF65A30D,
                                                   0xFFCA8A04, 0xFFEA580C, 0xFFE11D48, 0xFF9333EA, 0xFF92400E};
  const auto members = groups.members();
  // Matching goes by index, so kBase must keep the order of members(): the third base colour
  // becomes members[2].
  for (size_t i = 0; i < kBase.size(); ++i)
    if (kBase[i] == color) return members[i];
  return color;
}

}  // namespace tivro
