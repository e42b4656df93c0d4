#include "features/shell_state/workspace/deck_load_error.h"

#include "shared/utils/error_words.h"

namespace tivro {

std::optional<QString> workspaceDeckLoadError(const HeldDeck& deck) {
  const AsyncError* error = deck.error();
  if (!error || deck.data()) return std::nullopt;
  return errorInWords(error->exception, QStringLiteral("The slides could not be read."));
}

}  // namespace tivro
