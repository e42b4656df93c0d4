// From the transport's go-live to the new audience scene being published, over a 200-slide
// presentation: the first half of the click-to-output road (the window sync and repaint follow).
#include "../support/fixed_deck_reader.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <vector>

#include "features/live_inputs/live_inputs.h"
#include "features/output_management/live/output_scene_providers.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/service_transport/state/service_transport_controller.h"

namespace tivro {
namespace {

using Clock = std::chrono::steady_clock;

using BenchDeckReader = bench::FixedDeckReader;

// A lyric slide: a title, two verse boxes, a footer and a shape behind them.
Slide lyricSlide(int index) {
  Slide slide;
  slide.id = QStringLiteral("slide_%1").arg(index);
  slide.order = index;
  slide.name = QStringLiteral("Verse %1").arg(index + 1);
  ShapeSlideElement band;
  band.id = slide.id + QStringLiteral("_band");
  band.rect = {0, 0.7, 1, 0.3};
  slide.elements.push_back(band);
  const QString lines[] = {QStringLiteral("Amazing grace, how sweet the sound"),
                           QStringLiteral("That saved a wretch like me"),
                           QStringLiteral("I once was lost, but now am found"),
                           QStringLiteral("Was blind, but now I see")};
  for (int e = 0; e < 4; ++e) {
    TextSlideElement text;
    text.id = slide.id + QStringLiteral("_t%1").arg(e);
    text.text = lines[e];
    text.rect = {0.1, 0.1 + 0.2 * e, 0.8, 0.18};
    slide.elements.push_back(text);
  }
  return slide;
}

void BM_GoLiveToAudienceScene(benchmark::State& state) {
  SlideDeck deck = SlideDeck::create(QStringLiteral("deck_bench"), QStringLiteral("Bench"));
  for (int i = 0; i < 200; ++i) deck.slides.push_back(lyricSlide(i));
  ProviderContainer container(
      {deckReaderProvider.overrideWithValue(std::shared_ptr<DeckReader>(std::make_shared<BenchDeckReader>(deck))),
       openPresentationProvider.overrideWithValue(
           OpenPresentation{.isOpen = true, .id = "p_bench", .deckId = deck.id, .title = "Bench"})});

  Clock::time_point published;
  ProviderSubscription scenes =
      container.listen(audienceOutputSceneProvider, [&](const std::optional<ManagedOutputScene>&) {
        published = Clock::now();
      });
  auto& transport = *container.read(serviceTransportControllerProvider);

  std::vector<double> micros;
  int next = 0;
  for (auto _ : state) {
    transport.previewSlide(deck.slides[next++ % deck.slides.size()]);  // staged outside the measure
    const Clock::time_point start = Clock::now();
    transport.goLive();  // completes at once: the preview is staged and nothing waits
    const double elapsed = std::chrono::duration<double>(published - start).count();
    state.SetIterationTime(elapsed);
    micros.push_back(elapsed * 1e6);
  }
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros.empty() ? 0 : micros[micros.size() / 2];
}
BENCHMARK(BM_GoLiveToAudienceScene)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tivro
