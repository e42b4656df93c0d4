#pragma once
// The show workspace's line for a deck that could not be read.
#include "features/shell_state/view_data/held_async.h"
#include "features/slides/models/slide.h"

#include <optional>

namespace tivro {

using HeldDeck = HeldAsync<std::optional<SlideDeck>>;

// Only a failure without earlier data: a later failed reload leaves the old cards on screen.
std::optional<QString> workspaceDeckLoadError(const HeldDeck& deck);

}  // namespace tivro
