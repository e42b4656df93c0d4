// Importing a generated 100-page PDF as the program does it, with the media bin on screen
// following the library: into an empty library, and into one already holding 500 pictures.
// Reported per run: seconds per page over the first and the last ten pages of "Importing page
// images" (they should be level; the last page's span also holds the commit of every page's
// row, so it is given apart as rows_s and the last ten are the ten before it), the whole
// import, and the process's peak resident memory during the import. Run on the offscreen
// platform:
//   build/bench/bench/document_import/pdf_library_import_bench
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include "../support/pdf_bench_library.h"

using namespace tivro;

namespace {

using namespace tivro::bench;

constexpr int kPages = 100;

void runImport(benchmark::State& state, int held) {
  static const QString pdf = writeManualPdf(kPages);
  for (auto _ : state) {
    state.PauseTiming();
    auto library = std::make_unique<PdfBenchLibrary>();
    library->holdPictures(held);
    library->show();
    resetPeakResident();
    QList<qint64> pageStarts;
    qint64 assetsEnd = 0;
    QElapsedTimer clock;
    clock.start();
    state.ResumeTiming();
    const DocumentImportResult result = library->importPdf(pdf, [&](const DocumentImportProgress& progress) {
      if (progress.stage == DocumentImportStage::importingPageAssets) pageStarts << clock.nsecsElapsed();
      if (progress.stage == DocumentImportStage::creatingPresentation && !assetsEnd) assetsEnd = clock.nsecsElapsed();
    });
    const double total = double(clock.nsecsElapsed()) / 1e9;
    state.PauseTiming();
    pageStarts << assetsEnd;
    const auto perPage = [&](qsizetype from) {
      return double(pageStarts[from + 10] - pageStarts[from]) / 1e9 / 10;
    };
    if (pageStarts.size() == kPages + 1) {
      state.counters["s_per_page_first10"] = perPage(0);
      state.counters["s_per_page_last10"] = perPage(kPages - 11);
      state.counters["rows_s"] = double(assetsEnd - pageStarts[kPages - 1]) / 1e9;
    }
    state.counters["total_s"] = total;
    state.counters["peak_rss_mb"] = double(procStatusKb("VmHWM:")) / 1024;
    state.counters["slides"] = result.slideCount;
    library.reset();
    state.ResumeTiming();
  }
}

void BM_ImportPdf100PagesIntoAnEmptyLibrary(benchmark::State& state) { runImport(state, 0); }
void BM_ImportPdf100PagesIntoALibraryOf500Pictures(benchmark::State& state) { runImport(state, 500); }
BENCHMARK(BM_ImportPdf100PagesIntoAnEmptyLibrary)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ImportPdf100PagesIntoALibraryOf500Pictures)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
