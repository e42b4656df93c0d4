/*
 * Derives a card's style from the content of its slide and its cue state from three positions, and
 * holds the view mode, which starts as the grid.
 */
#include "features/shell_state/workspace/workspace_cards.h"

#include <algorithm>

namespace tivro {
namespace {

// A path of nothing but spaces counts as no path.
bool notBlank(const std::optional<QString>& text) { return text && !text->trimmed().isEmpty(); }

template <class Kind>
bool hasVisible(const Slide& slide) {
  return std::any_of(slide.elements.begin(), slide.elements.end(),
                     [](const SlideElement& e) { return e.is<Kind>() && e.base().visible; });
}

}  // namespace

const StateProvider<TivroWorkspaceViewMode> tivroWorkspaceViewModeProvider(
    [](Ref&) { return TivroWorkspaceViewMode::grid; }, {.name = "tivroWorkspaceViewMode"});

TivroWorkspaceCardStyle workspaceCardStyle(const Slide& slide) {
  // Media keys without a path do not count: the card cannot show them.
  if (hasVisible<ImageSlideElement>(slide) || hasVisible<VideoSlideElement>(slide) ||
      notBlank(slide.background.imagePath) || notBlank(slide.background.videoPath)) {
    return TivroWorkspaceCardStyle::media;
  }
  // Hidden elements still count as elements here, so a black slide that holds only hidden ones is
  // standard. Another alpha or a near black is standard too.
  if (slide.elements.isEmpty() && slide.background.colorValue == 0xFF000000) return TivroWorkspaceCardStyle::black;
  return TivroWorkspaceCardStyle::standard;
}

TivroWorkspaceCardState workspaceCardState(int slotIndex, int livePosition, int previewPosition,
                                           int selectedPosition) {
  // The order of the tests is the precedence. The index must be a real one, since -1 would equal
  // an unset live position and come out as live.
  if (slotIndex == livePosition) return TivroWorkspaceCardState::live;
  if (slotIndex == previewPosition) return TivroWorkspaceCardState::preview;
  if (slotIndex == selectedPosition) return TivroWorkspaceCardState::selected;
  return TivroWorkspaceCardState::neutral;
}

}  // namespace tivro
