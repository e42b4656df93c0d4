/*
 * Decides between showing a held deck and reporting its load error; the error text appears only
 * when heldOpenDeck finds nothing to show.
 */
#include "features/shell_state/workspace/deck_load_error.h"

#include "shared/utils/error_words.h"

namespace tivro {

const SlideDeck* heldOpenDeck(const HeldDeck& deck, const std::optional<QString>& openDeckId) {
  // Two layers: the pointer tells whether the source has data, the inner optional whether that
  // data is a deck.
  if (const std::optional<SlideDeck>* now = deck.current.value()) return *now ? &**now : nullptr;
  const std::optional<SlideDeck>* last = deck.latest ? &*deck.latest : nullptr;
  if (!last || !*last || !openDeckId || (*last)->id != *openDeckId) return nullptr;
  return &**last;
}

std::optional<QString> workspaceDeckLoadError(const HeldDeck& deck, const std::optional<QString>& openDeckId) {
  const AsyncError* error = deck.error();
  if (!error || heldOpenDeck(deck, openDeckId)) return std::nullopt;
  return errorInWords(error->exception, QStringLiteral("The slides could not be read."));
}

}  // namespace tivro
