// Importing a generated 200-page PDF as picture slides: time per page (render, PNG, media copy
// and row) and the longest pause of the event loop while it runs. The same file is left at
// $TMPDIR/tivro-bench-200-pages.pdf for `pdftoppm -r 144 -png` to render for comparison.
//
// Run: build/relwithdebinfo/bench/document_import/document_import_bench
#include <QDir>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>


#include "../support/document_importer.h"
#include "../support/stall_probe.h"

using namespace tivro;

namespace {

constexpr int kPages = 200;

// Slide-shaped pages (960 x 540 points: 1920 x 1080 pixels) with a title, body text and shapes.
QString writeBenchPdf() {
  const QString path = QDir::temp().filePath(QStringLiteral("tivro-bench-200-pages.pdf"));
  QPdfWriter writer(path);
  writer.setResolution(72);
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setPageSize(QPageSize(QSizeF(960, 540), QPageSize::Point, QString(), QPageSize::ExactMatch));
  QPainter painter(&writer);
  for (int page = 0; page < kPages; ++page) {
    if (page > 0) writer.newPage();
    painter.fillRect(QRectF(0, 0, 960, 540), QColor::fromHsv((page * 37) % 360, 120, 90));
    painter.setBrush(QColor(255, 255, 255, 60));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(600, 260, 300, 240));
    painter.setPen(Qt::white);
    QFont title = painter.font();
    title.setPointSizeF(44);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRectF(60, 50, 840, 90), Qt::AlignLeft, QStringLiteral("Week %1: Grace that leads us home").arg(page + 1));
    QFont body = title;
    body.setPointSizeF(22);
    body.setBold(false);
    painter.setFont(body);
    painter.drawText(QRectF(60, 170, 560, 320), Qt::TextWordWrap,
                     QStringLiteral("Amazing grace, how sweet the sound that saved a wretch like me. I once was lost, "
                                    "but now am found, was blind but now I see. Page %1 of %2.")
                         .arg(page + 1)
                         .arg(kPages));
  }
  painter.end();
  return path;
}

void BM_ImportPdf200Pages(benchmark::State& state) {
  static const QString pdf = writeBenchPdf();
  double stall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto setup = std::make_unique<bench::BenchDocumentImporter>();
    state.ResumeTiming();
    bench::StallProbe probe;
    const DocumentImportResult result = QCoro::waitFor(setup->importer->importDocument({}, {.filePath = pdf}));
    stall = std::max(stall, probe.longestMs());
    benchmark::DoNotOptimize(result.slideCount);
    state.PauseTiming();
    setup.reset();
    state.ResumeTiming();
  }
  state.counters["longest_stall_ms"] = stall;
  // Seconds per page, from the wall-clock time of the runs.
  state.counters["s_per_page"] =
      benchmark::Counter(double(state.iterations() * kPages), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ImportPdf200Pages)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
