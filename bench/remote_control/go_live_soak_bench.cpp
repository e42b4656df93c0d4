// The go-live soak on the show alone: the phone of bench/support/go_live_soak.h steps a 40-slide
// presentation through the remote (its status and pictures after each change), and the resident
// memory is reported at the first minute and at the end. Target: under 5 MB of growth after the
// first minute. Run on the offscreen platform, e.g.
//   TIVRO_SOAK_STEP_MS=100 TIVRO_SOAK_MINUTES=4 build/relwithdebinfo/bench/remote_control/go_live_soak_bench
// The show runs in this process (transport, audience scene, the remote's picture of it); the
// projector window and the monitors are not on screen: program_go_live_soak runs the whole
// program. Measured (-O0, load ~25, 951 steps in 4 min, about 24 times through the deck): 71.7 MB
// at start, 89.2 MB at the first minute, 67.7 MB at the end; no growth per go-live on this road.
#include <benchmark/benchmark.h>

#include "../support/go_live_soak.h"
#include "../support/remote_bench_show.h"
#include "features/output_windows/ui/audience_scene_frame_renderer.h"
#include "platform/os/memory_release.h"

using namespace tivro;

namespace {

// A lyric slide as a song's: four lines over a band.
SlideDeck fortySlides() {
  SlideDeck deck = SlideDeck::create(QStringLiteral("deck"), QStringLiteral("Soak"));
  for (int i = 0; i < 40; ++i) {
    Slide slide;
    slide.id = QStringLiteral("s%1").arg(i);
    slide.order = i;
    ShapeSlideElement band;
    band.id = slide.id + QStringLiteral("-band");
    band.rect = {0, 0.7, 1, 0.3};
    slide.elements.push_back(band);
    for (int line = 0; line < 4; ++line) {
      TextSlideElement text;
      text.id = slide.id + QStringLiteral("-t%1").arg(line);
      text.text = QStringLiteral("Slide %1, line %2: how sweet the sound").arg(i + 1).arg(line + 1);
      text.rect = {0.1, 0.1 + 0.2 * line, 0.8, 0.18};
      slide.elements.push_back(text);
    }
    deck.slides.push_back(slide);
  }
  return deck;
}

void BM_GoLiveSoak(benchmark::State& state) {
  releaseLargeBlocksWhenFreed();  // as the program does
  const SlideDeck deck = fortySlides();
  ProviderContainer container(bench::remoteShowOverrides(deck, audienceSceneFrameRendererOverride()));
  if (!bench::startRemoteShow(container, deck)) {
    state.SkipWithError("remote control did not start");
    return;
  }
  bench::SoakFigures figures;
  for (auto _ : state) figures = bench::soakGoLive(container);
  if (!figures.connected) state.SkipWithError("the phone did not connect");
  state.counters["start_mb"] = figures.startMb;
  state.counters["first_minute_mb"] = figures.firstMinuteMb;
  state.counters["end_mb"] = figures.endMb;
  state.counters["growth_after_first_minute_mb"] = figures.endMb - figures.firstMinuteMb;
  state.counters["steps"] = figures.steps;
  state.counters["failed_requests"] = figures.failedRequests;
}
BENCHMARK(BM_GoLiveSoak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
