// Reading and writing a whole 200-slide deck as JSON text, as the repository, the export and
// the package import do. Run with the default repetitions and read the median rows.
#include <benchmark/benchmark.h>

#include "features/slides/models/slide.h"
#include "features/slides/models/slide_id.h"

namespace tivro {
namespace {

// A song-like deck: every slide has a background picture, a title, two lyric boxes, a logo and
// a lower-third shape.
SlideDeck benchDeck() {
  SlideDeck deck = SlideDeck::create("deck_bench", "Bench deck");
  for (int i = 0; i < 200; ++i) {
    Slide slide = Slide::create(QStringLiteral("Verse %1").arg(i + 1), i);
    slide.background.imagePath = QStringLiteral("/media/backgrounds/bg_%1.jpg").arg(i % 7);
    slide.group = SlideGroup::music;
    slide.notes = QStringLiteral("Repeat chorus after verse %1").arg(i + 1);
    for (int line = 0; line < 2; ++line) {
      TextSlideElement text;
      text.id = generateSlideId("text");
      text.rect = {0.1, 0.3 + line * 0.25, 0.8, 0.2};
      text.text =
          QStringLiteral("Amazing grace, how sweet the sound\nThat saved a wretch like me %1")
              .arg(i * 2 + line);
      text.shadowColorValue = 0x80000000;
      text.blurSigma = 6;
      slide = slide.addElement(text);
    }
    ImageSlideElement logo;
    logo.id = generateSlideId("image");
    logo.rect = {0.85, 0.05, 0.1, 0.1};
    logo.filePath = QStringLiteral("/media/logo.png");
    logo.crop = {0.05, 0.05, 0.05, 0.05};
    ShapeSlideElement bar;
    bar.id = generateSlideId("shape");
    bar.rect = {0, 0.85, 1, 0.15};
    bar.fillColorValue = 0x99000000;
    slide = slide.addElement(logo).addElement(bar);
    deck.slides.append(slide);
  }
  return deck;
}

void BM_ParseDeck(benchmark::State& state) {
  const std::string text = benchDeck().toJson().dump();
  for (auto _ : state) {
    SlideDeck deck = SlideDeck::fromJson(nlohmann::ordered_json::parse(text));
    benchmark::DoNotOptimize(deck);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_SerialiseDeck(benchmark::State& state) {
  const SlideDeck deck = benchDeck();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = deck.toJson().dump();
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

BENCHMARK(BM_ParseDeck)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_SerialiseDeck)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tivro

BENCHMARK_MAIN();
