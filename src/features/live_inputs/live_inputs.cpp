#include "features/live_inputs/live_inputs.h"

namespace tivro {

DeckReader::~DeckReader() = default;

}  // namespace tivro
