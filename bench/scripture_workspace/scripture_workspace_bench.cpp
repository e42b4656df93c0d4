// The scripture workspace on the bundled King James Version: from Enter in the reference field
// until the slide plan is painted, every tile in view showing its drawn picture. Each run opens
// a fresh workspace (so no picture is kept from an earlier run) on the same library. Run on the
// offscreen platform, pinned to one core, with repetitions for a median:
//   QT_QPA_PLATFORM=offscreen taskset -c 0
//     build/relwithdebinfo/bench/scripture_workspace/scripture_workspace_bench --benchmark_repetitions=5
#include "features/account/state/current_workspace_scope.h"
#include "features/scripture/services/bible_translation_importer.h"
#include "features/scripture/state/scripture_lookup_providers.h"
#include "features/scripture/ui/tivro_scripture_workspace_shell.h"
#include "features/show_workspace/ui/za4_slide_thumbnail.h"
#include "shared/database/app_database_provider.h"
#include "state/settings/app_settings_store.h"
#include "ui/za4/za4_text_editor.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_tiles.h"

#include <QApplication>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace tivro {
namespace {

using namespace Qt::StringLiterals;

struct Library {
  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db;
  std::unique_ptr<ProviderContainer> container;
  Library() {
    db = std::shared_ptr<TivroDatabase>(TivroDatabase::openAtPath(dir.filePath("tivro.db"), [] {}));
    BibleTranslationImporter importer(db);
    QCoro::waitFor(importer.ensureBundledPublicDomainTranslationsInstalled());
    if (QCoro::waitFor(db->countBibleVersesForVersion(u"KJV"_s)) != 31102) {
      std::fprintf(stderr, "the KJV did not install\n");
      std::abort();
    }
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        appDatabaseProvider.overrideWithValue(db),
        appSettingsStoreProvider.overrideWithValue(std::make_shared<InMemorySettingsStore>()),
        currentWorkspaceScopeProvider.overrideWithValue(CurrentWorkspaceScope{u"bench"_s, {}, true})});
    container->read(scriptureLookupProvider.controller()).setVersion(u"KJV"_s);
  }
};

Library& library() {
  static Library l;
  return l;
}

// Painted as the operator sees it: every tile in view shows its picture, and the tiles still to
// be made (a long chapter gets them a batch per turn) lie below the view. With `whole`, every
// tile must have been made too.
bool planPainted(Za4ScriptureWorkspace& w, int cards, bool whole) {
  if (w.params().cards.size() != cards) return false;
  const QList<Za4ThumbnailTile*> tiles = w.tiles();
  if (tiles.isEmpty()) return false;
  for (Za4ThumbnailTile* tile : tiles) {
    auto* picture = static_cast<Za4SlideThumbnail*>(tile->picture());
    if (!picture->visibleRegion().isEmpty() && !picture->showsPicture()) return false;
  }
  if (tiles.size() == cards) return true;
  if (whole) return false;
  QWidget* view = tiles.last()->parentWidget();
  while (view && !qobject_cast<QScrollArea*>(view->parentWidget())) view = view->parentWidget();
  return view && tiles.last()->mapTo(view, QPoint(0, 0)).y() >= view->height();
}

void enterUntilPainted(benchmark::State& state, const QString& reference, int cards, bool whole = false) {
  Library& lib = library();
  for (auto _ : state) {
    state.PauseTiming();
    QWidget window;
    za4ApplyTheme(&window, buildZa4ThemeData(Za4Appearance::light));
    window.resize(1400, 900);
    auto* shell = new TivroScriptureWorkspaceShell(*lib.container, &window);
    shell->resize(1400, 900);
    window.show();
    lib.container->read(scriptureLookupProvider.controller()).updateReferenceInput(QString());
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    Za4TextEditor* field = shell->workspace()->referenceEditor();
    field->setText(reference);
    state.ResumeTiming();
    QTest::keyClick(field, Qt::Key_Return);
    while (!planPainted(*shell->workspace(), cards, whole)) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    state.PauseTiming();
    delete shell;
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

void BM_EnterToSlidePlanJohn3_16To18(benchmark::State& state) { enterUntilPainted(state, u"John 3:16-18"_s, 5); }
BENCHMARK(BM_EnterToSlidePlanJohn3_16To18)->Unit(benchmark::kMillisecond)->Iterations(5);

// 176 verses; the count of slides is whatever the wrapping gives, read once.
int psalm119Cards() {
  static int cards = 0;
  if (!cards) {
    Library& lib = library();
    QWidget window;
    za4ApplyTheme(&window, buildZa4ThemeData(Za4Appearance::light));
    auto* shell = new TivroScriptureWorkspaceShell(*lib.container, &window);
    lib.container->read(scriptureLookupProvider.controller()).updateReferenceInput(u"Psalm 119"_s);
    while (shell->workspace()->params().cards.size() < 176) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    cards = int(shell->workspace()->params().cards.size());
    delete shell;
  }
  return cards;
}

void BM_EnterToSlidePlanPsalm119(benchmark::State& state) {
  const int cards = psalm119Cards();
  state.counters["slides"] = cards;
  enterUntilPainted(state, u"Psalm 119"_s, cards);
}
BENCHMARK(BM_EnterToSlidePlanPsalm119)->Unit(benchmark::kMillisecond)->Iterations(3);

// Until the last of the 176 tiles is made: the turns between batches let the window paint.
void BM_EnterToEveryTilePsalm119(benchmark::State& state) {
  const int cards = psalm119Cards();
  state.counters["slides"] = cards;
  enterUntilPainted(state, u"Psalm 119"_s, cards, true);
}
BENCHMARK(BM_EnterToEveryTilePsalm119)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tivro

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
