// The show workspace with a 300-slide and a 65,000-slide presentation: opening it until every
// visible tile shows its drawn picture, and scrolling the 300-slide grid from top to bottom one
// wheel step (120 px) per frame, counting frames that take longer than 16.7 ms. A frame is the scroll and the repaint
// it causes; tiles whose pictures are still being drawn show their colour in that frame and
// their picture in a later one. The first pass draws the pictures, the later ones find them
// kept. Run on the offscreen platform, pinned to one core:
//   QT_QPA_PLATFORM=offscreen taskset -c 0 build/relwithdebinfo/bench/show_workspace/show_workspace_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>

#include "../support/lyric_slides.h"
#include "features/shell_state/workspace/workspace_view_data.h"
#include "features/show_workspace/ui/za4_show_workspace.h"
#include "ui/za4/za4_tiles.h"
#include "state/settings/app_settings_store.h"
#include "ui/za4/za4_empty_state.h"
#include "ui/za4/za4_theme.h"

namespace tivro {
namespace {

using bench::lyricSlides;

inline const auto benchDeckSize = StateProvider<int>([](Ref&) { return 300; });

inline const auto benchDeckCards = Provider<TivroWorkspaceViewData>(
    [](Ref& ref) {
      TivroWorkspaceViewData data;
      data.hasPresentation = true;
      data.headerTitle = QStringLiteral("Scripture reading");
      data.cards = buildWorkspaceCards(buildSongSlots(lyricSlides(ref.watch(benchDeckSize))), QStringLiteral("deck"), {});
      return data;
    },
    {.name = "benchDeckCards"});

std::unique_ptr<ProviderContainer> benchContainer(int slides = 300) {
  auto container = std::make_unique<ProviderContainer>(std::vector<Override>{
      appSettingsStoreProvider.overrideWithValue(std::make_shared<InMemorySettingsStore>()),
      tivroWorkspaceDataProvider.overrideWith([](Ref& ref) { return ref.watch(benchDeckCards); }),
  });
  container->read(benchDeckSize.controller()).setState(slides);
  return container;
}

QScrollBar* gridScrollBar(Za4ShowWorkspace& workspace) {
  auto* view = workspace.findChild<Za4ScrollIndicatorView*>();
  auto* scroll = view ? view->findChild<QAbstractScrollArea*>() : nullptr;
  return scroll ? scroll->verticalScrollBar() : nullptr;
}

// The workspace inside a themed window, as in the program.
struct ThemedWorkspace {
  explicit ThemedWorkspace(ProviderContainer& container) {
    Za4Scope::install(&window);
    workspace = new Za4ShowWorkspace(container, {}, {}, &window);
    window.resize(1600, 900);
    workspace->resize(1600, 900);
    window.show();
  }
  QWidget window;
  Za4ShowWorkspace* workspace;
};

bool visiblePicturesShown(Za4ShowWorkspace& workspace) {
  for (Za4ThumbnailTile* tile : workspace.tiles()) {
    auto* picture = static_cast<Za4SlideThumbnail*>(tile->picture());
    if (!picture->visibleRegion().isEmpty() && !picture->showsPicture()) return false;
  }
  return true;
}

void BM_OpenUntilVisibleTilesPainted(benchmark::State& state) {
  auto container = benchContainer(int(state.range(0)));
  container->read(benchDeckCards);  // the deck itself is read before the view opens
  for (auto _ : state) {
    ThemedWorkspace themed(*container);
    QApplication::processEvents();
    while (!visiblePicturesShown(*themed.workspace)) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    state.counters["tiles"] = double(themed.workspace->tiles().size());
  }
}
BENCHMARK(BM_OpenUntilVisibleTilesPainted)->Arg(300)->Arg(65'000)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

// The workspace's view model of an open 65,000-slide deck made again, as a click, a key step or a
// phone makes it when the runtime's cue moves: the deck's cards stay, the cue positions and the
// header are made again, and the model is compared with the one before, which decides whether
// the views hear of it. Target: well under a millisecond.
void BM_ViewModelOfLongDeckAfterACueMoves(benchmark::State& state) {
  SlideDeck deck{.id = QStringLiteral("deck"), .name = QStringLiteral("Long"), .slides = lyricSlides(65'000)};
  WorkspaceDataInputs in;
  in.workflow.activePresentation = PresentationRef{.id = "p", .deckId = "deck", .kind = PresentationKind::presentation};
  in.deck = HeldDeck{.current = AsyncValue<std::optional<SlideDeck>>::data(deck)};
  const TivroWorkspaceDeckCards cards =
      buildWorkspaceDeckCards(songSlotsFor(deck, std::nullopt, std::nullopt), deck.id, {});
  TivroWorkspaceViewData before = buildWorkspaceViewData(in, cards);
  int step = 0;
  for (auto _ : state) {
    in.runtime.previewSlideId = QStringLiteral("s%1").arg(++step % 65'000);
    TivroWorkspaceViewData after = buildWorkspaceViewData(in, cards);
    benchmark::DoNotOptimize(after == before);
    before = std::move(after);
  }
}
BENCHMARK(BM_ViewModelOfLongDeckAfterACueMoves)->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(3);

void BM_ScrollEndToEnd(benchmark::State& state) {
  auto container = benchContainer();
  ThemedWorkspace themed(*container);
  Za4ShowWorkspace& workspace = *themed.workspace;
  QApplication::processEvents();
  QScrollBar* bar = gridScrollBar(workspace);
  qint64 frames = 0, slow = 0, firstPassSlow = 0;
  bool firstPass = true;
  for (auto _ : state) {
    bar->setValue(0);
    QApplication::processEvents();
    while (bar->value() < bar->maximum()) {
      QElapsedTimer frame;
      frame.start();
      bar->setValue(bar->value() + 120);
      QApplication::processEvents();
      ++frames;
      if (frame.nsecsElapsed() > 16'700'000) ++slow, firstPassSlow += firstPass;
    }
    firstPass = false;
    // Between passes: the pictures still being drawn arrive.
    state.PauseTiming();
    workspace.thumbnails()->renderer().waitForDone();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["frames"] = double(frames);
  state.counters["frames_over_16_7ms"] = double(slow);
  state.counters["first_pass_over_16_7ms"] = double(firstPassSlow);
}
BENCHMARK(BM_ScrollEndToEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tivro

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
