// The scripture workspace on the bundled King James Version: from Enter in the reference field
// until the slide plan is painted, every visible tile showing its drawn picture. Each run opens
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

bool planPainted(Za4ScriptureWorkspace& w, int cards) {
  if (w.params().cards.size() != cards || w.tiles().size() != cards) return false;
  for (Za4ThumbnailTile* tile : w.tiles()) {
    auto* picture = static_cast<Za4SlideThumbnail*>(tile->picture());
    if (!picture->visibleRegion().isEmpty() && !picture->showsPicture()) return false;
  }
  return true;
}

void enterUntilPainted(benchmark::State& state, const QString& reference, int cards) {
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
    while (!planPainted(*shell->workspace(), cards)) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    state.PauseTiming();
    delete shell;
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

void BM_EnterToSlidePlanJohn3_16To18(benchmark::State& state) { enterUntilPainted(state, u"John 3:16-18"_s, 5); }
BENCHMARK(BM_EnterToSlidePlanJohn3_16To18)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EnterToSlidePlanPsalm119(benchmark::State& state) {
  // 176 verses; the count of slides is whatever the wrapping gives, read once.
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
  state.counters["slides"] = cards;
  enterUntilPainted(state, u"Psalm 119"_s, cards);
}
BENCHMARK(BM_EnterToSlidePlanPsalm119)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tivro

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
