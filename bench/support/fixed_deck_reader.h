#pragma once
// A deck reader that always answers with one deck held in memory, for benchmarks of the live road.
#include "features/live_inputs/live_inputs.h"

namespace tivro::bench {

class FixedDeckReader final : public DeckReader {
 public:
  explicit FixedDeckReader(SlideDeck deck) : deck_(std::move(deck)) {}
  QCoro::Task<std::optional<SlideDeck>> getDeck(QString) override {
    std::optional<SlideDeck> deck = deck_;  // a copy: returning the member would move it out
    co_return deck;
  }

 private:
  SlideDeck deck_;
};

}  // namespace tivro::bench
