// A 300-slide deck (five text boxes and a picture background each) written whole with
// upsertDeck and read back with getDeck, on a database file. Reported as the median of runs.
#include "features/slides/data/sql_slides_repository.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tivro;

namespace {

// Ids are fixed rather than generated for the deck and its boxes, so each upsert in the process
// writes to the same deck, "bench_deck".
SlideDeck benchDeck() {
  SlideDeck deck{QStringLiteral("bench_deck"), QStringLiteral("Bench"), {}, 1, std::nullopt};
  for (int i = 0; i < 300; ++i) {
    Slide slide = Slide::create(std::nullopt, i);
    slide.background.imagePath = QStringLiteral("media/images/bg_%1.png").arg(i % 12);
    for (int b = 0; b < 5; ++b) {
      TextSlideElement box;
      box.id = QStringLiteral("text_%1_%2").arg(i).arg(b);
      box.text = QStringLiteral("Line %1 of slide %2: amazing grace how sweet the sound").arg(b).arg(i);
      // Boxes start 0.15 apart and are 0.12 high, so they never overlap: the fifth starts at 0.7
      // and ends at 0.82.
      box.rect = {0.1, 0.1 + b * 0.15, 0.8, 0.12};
      slide.elements << SlideElement(box);
    }
    deck.slides << slide;
  }
  return deck;
}

// Members are built in the order declared: the folder must exist before the database opens in it,
// and the repository needs the database.
struct Bench {
  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db = TivroDatabase::openAtPath(dir.filePath(QStringLiteral("bench.db")), [] {});
  SqlSlidesRepository repo{db, QStringLiteral("org.default")};
  SlideDeck deck = benchDeck();
};

// Built on first use and never deleted, so both benchmarks and their repetitions share one open
// database.
Bench& bench() {
  static Bench* b = new Bench;
  return *b;
}

void BM_UpsertAndReadDeck(benchmark::State& state) {
  Bench& b = bench();
  for (auto _ : state) {
    QCoro::waitFor(b.repo.upsertDeck(b.deck));
    const std::optional<SlideDeck> read = QCoro::waitFor(b.repo.getDeck(b.deck.id));
    if (!read || read->slides.size() != 300) state.SkipWithError("deck not read back whole");
  }
}

void BM_ReadDeck(benchmark::State& state) {
  Bench& b = bench();
  // Written before the timed loop, so this benchmark also works when a filter runs it alone.
  QCoro::waitFor(b.repo.upsertDeck(b.deck));
  for (auto _ : state) benchmark::DoNotOptimize(QCoro::waitFor(b.repo.getDeck(b.deck.id)));
}

}  // namespace

// Wall time includes the waits inside waitFor, which the CPU time of this thread would leave out.
BENCHMARK(BM_UpsertAndReadDeck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadDeck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);
