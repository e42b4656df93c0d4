#pragma once
// The show workspace's line for a deck that could not be read.
#include "features/shell_state/view_data/held_async.h"
#include "features/slides/models/slide.h"

#include <optional>

namespace tivro {

using HeldDeck = HeldAsync<std::optional<SlideDeck>>;

// The deck the workspace shows for the open deck `openDeckId`: the one the source gives now;
// while it loads again or after it failed, the one it gave last, but only when that is the open
// deck: never the deck of the item open before, nor the "nothing open" of before.
const SlideDeck* heldOpenDeck(const HeldDeck& deck, const std::optional<QString>& openDeckId);

// Only a failure without earlier data of the open deck: a later failed reload of the same deck
// leaves its cards on screen.
std::optional<QString> workspaceDeckLoadError(const HeldDeck& deck, const std::optional<QString>& openDeckId);

}  // namespace tivro
