// Memory over a run of PDF imports, as an operator brings in five manuals one after another
// (17, 36, 59, 69 and 169 pages) with the media bin on screen: the resident memory before the
// first, after each, and once the views have closed. Every page's picture is imported, but
// what stays decoded should be bounded by a few pages' pictures, not grow with the pages seen.
// Targets: after_five_mb under 400, views_closed_mb near start_mb. Run on the offscreen platform:
//   build/bench/bench/document_import/pdf_sequence_memory_bench
#include <benchmark/benchmark.h>

#include "../support/pdf_bench_library.h"

using namespace tivro;

namespace {

using namespace tivro::bench;

constexpr int kManuals[] = {17, 36, 59, 69, 169};

void BM_FivePdfManualsInTurn(benchmark::State& state) {
  QStringList pdfs;
  for (int pages : kManuals) pdfs << writeManualPdf(pages);
  for (auto _ : state) {
    auto library = std::make_unique<PdfBenchLibrary>();
    library->show();
    state.counters["start_mb"] = residentMb();
    int slides = 0;
    for (qsizetype i = 0; i < pdfs.size(); ++i) {
      slides += library->importPdf(pdfs[i]).slideCount;
      QApplication::processEvents();
      state.counters[QStringLiteral("after_%1_mb").arg(i + 1).toStdString()] = residentMb();
    }
    state.counters["after_five_mb"] = residentMb();
    library->closeViews();
    state.counters["views_closed_mb"] = residentMb();
    state.counters["slides"] = slides;
  }
}
BENCHMARK(BM_FivePdfManualsInTurn)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
