// Cost of the geometry engine and of painting drawings: every preset evaluated once, and one
// drawing painted and encoded at the sizes the importer asks for.
#include "tivro_pptx/src/geometry/drawingml_geometry.h"
#include "tivro_pptx/src/render/pptx_drawing_renderer.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <benchmark/benchmark.h>

namespace {

using namespace tivro;

// Every pass evaluates the whole preset table with no adjustments, in a box of 2,743,200 by
// 1,828,800 EMU, which is 216 by 144 points.
void evaluateAllPresets(benchmark::State& state) {
  qint64 ops = 0;
  for (auto _ : state) {
    // A new budget for each pass keeps the count from adding up across passes, so ops ends as the
    // operations of one walk over the table.
    PathOpBudget budget;
    for (auto it = presetGeometries().cbegin(); it != presetGeometries().cend(); ++it)
      benchmark::DoNotOptimize(evaluateGeometry(it.value(), {}, budget, 2'743'200, 1'828'800));
    ops = budget.used;
  }
  // The library multiplies this number by the iterations and divides by the time, so the size for
  // one pass is enough.
  state.counters["presets/s"] = benchmark::Counter(double(presetGeometries().size()), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["ops"] = double(ops);
}
BENCHMARK(evaluateAllPresets);

void paintCloud(benchmark::State& state) {
  const int width = int(state.range(0));
  const int height = width * 2 / 3;
  PathOpBudget budget;
  PptxDrawingData d;
  d.kind = QStringLiteral("cloud");
  // Evaluated once before the loop, so the timing covers only painting and PNG encoding into
  // memory. The box is 3:2 like the image: width 512 gives height 341 after integer division.
  d.paths = evaluateGeometry(presetGeometries().value(d.kind), {}, budget, 2'743'200, 1'828'800);
  d.fill = 0xFF4472C4u;
  d.stroke = 0xFF1F3864u;
  d.strokeWidthPt = 2;
  d.boxWidthEmu = 2'743'200;
  d.boxHeightEmu = 1'828'800;
  const PptxDrawing drawing(d);
  for (auto _ : state) {
    const QImage image = paintPptxDrawing(drawing, width, height);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    benchmark::DoNotOptimize(png.size());
  }
}
BENCHMARK(paintCloud)->Arg(512)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
