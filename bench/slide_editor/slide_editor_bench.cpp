// Opening the slide editor on a slide of a 300-slide deck stored in a real database, until the
// editor's first paint with the slide, against the show workspace opening the same deck until
// its first paint (the view the editor is opened from). Run on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen taskset -c 0 build/relwithdebinfo/bench/slide_editor/slide_editor_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include "../support/lyric_slides.h"
#include "features/account/state/current_workspace_scope.h"
#include "features/show_workspace/ui/za4_show_workspace.h"
#include "features/slides/state/slides_providers.h"
#include "features/slides/ui/editor/slide_editor_window_screen.h"
#include "features/slides/ui/editor/za4_slide_editor.h"
#include "shared/database/app_database_provider.h"
#include "state/settings/app_settings_store.h"
#include "ui/za4/za4_theme.h"

namespace tivro {
namespace {

using bench::lyricSlides;

void waitFor(const std::function<bool()>& done) {
  while (!done()) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(100);
  }
}

struct Library {
  Library() {
    db = TivroDatabase::openAtPath(dir.filePath(QStringLiteral("tivro.db")), [] {});
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        appDatabaseProvider.overrideWithValue(db),
        appSettingsStoreProvider.overrideWithValue(std::make_shared<InMemorySettingsStore>())});
    waitFor([&] { return container->read(currentWorkspaceScopeProvider).isReady; });
    auto repo = container->read(slidesRepositoryProvider);
    bool stored = false;
    [](std::shared_ptr<SlidesRepository> r, bool& done) -> QCoro::Task<> {
      QCoro::Task<> write = r->upsertDeck({QStringLiteral("deck"), QStringLiteral("Sunday"), lyricSlides(300), 1, std::nullopt});
      co_await std::move(write);
      done = true;
    }(repo, stored);
    waitFor([&] { return stored; });
  }
  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db;
  std::unique_ptr<ProviderContainer> container;
};

// A paint of the whole window, as the first frame on screen.
void paintNow(QWidget& window) { (void)window.grab(); }

void BM_EditorOpenToFirstPaint(benchmark::State& state) {
  Library library;
  for (auto _ : state) {
    QWidget window;
    za4ApplyTheme(&window, Za4Theme::forAppearance(Za4Appearance::dark));
    window.resize(1600, 900);
    auto* screen = new SlideEditorWindowScreen(*library.container, {QStringLiteral("shell"), QStringLiteral("deck"),
                                                                    QStringLiteral("s150")},
                                               {}, nullptr, &window);
    screen->resize(window.size());
    window.show();
    waitFor([&] { return screen->frame() && screen->frame()->inputs().slides.size() == 300; });
    paintNow(window);
    state.PauseTiming();
    delete screen;
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EditorOpenToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly();

inline const auto benchDeckCards = Provider<TivroWorkspaceViewData>(
    [](Ref&) {
      TivroWorkspaceViewData data;
      data.hasPresentation = true;
      data.headerTitle = QStringLiteral("Sunday");
      data.cards = buildWorkspaceCards(buildSongSlots(lyricSlides(300)), QStringLiteral("deck"), {}, {});
      return data;
    },
    {.name = "benchEditorDeckCards"});

void BM_ShowWorkspaceOpenToFirstPaint(benchmark::State& state) {
  auto container = std::make_unique<ProviderContainer>(std::vector<Override>{
      appSettingsStoreProvider.overrideWithValue(std::make_shared<InMemorySettingsStore>()),
      tivroWorkspaceDataProvider.overrideWith([](Ref& ref) { return ref.watch(benchDeckCards); })});
  container->read(benchDeckCards);
  for (auto _ : state) {
    QWidget window;
    Za4Scope::install(&window);
    auto* workspace = new Za4ShowWorkspace(*container, {}, {}, &window);
    window.resize(1600, 900);
    workspace->resize(1600, 900);
    window.show();
    QApplication::processEvents();
    paintNow(window);
  }
}
BENCHMARK(BM_ShowWorkspaceOpenToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace
}  // namespace tivro

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
