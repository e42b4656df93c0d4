// One rebuild of the command palette's rows per keystroke, with 5,000 presentations in the
// libraries: the query stored, every source filtered, ranked, grouped and capped. Reported as the
// median and p99 of single keystrokes, to compare with one display frame (16.7 ms).
#include "features/command_palette/model/palette_sources.h"
#include "features/command_palette/ui/za4_palette_view.h"
#include "shared/database/app_database_provider.h"
#include "state/app_layout/app_layout_controller.h"
#include "ui/za4/za4_theme.h"
#include "../support/percentile.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace tivro;

namespace {

using Clock = std::chrono::steady_clock;

QList<PalettePresentation> fiveThousand() {
  const QStringList words = {"Amazing", "Grace", "Holy", "Night", "Morning", "Light", "River", "Glory", "Hope", "King"};
  QList<PalettePresentation> out;
  for (int i = 0; i < 5000; ++i) {
    const ContentLibrary library{.id = QStringLiteral("lib%1").arg(i % 4), .name = QStringLiteral("Library %1").arg(i % 4)};
    const QString title = words[i % 10] + u' ' + words[(i / 10) % 10] + u' ' + QString::number(i);
    out << PalettePresentation{library, {.id = QStringLiteral("p%1").arg(i), .title = title, .type = PresentationType::song}};
  }
  return out;
}

void BM_PaletteRebuildPerKeystroke(benchmark::State& state) {
  ProviderContainer container({
      appDatabaseProvider.overrideWithValue(nullptr),
      palettePresentationsProvider.overrideWithValue(AsyncValue<QList<PalettePresentation>>::data(fiveThousand())),
  });
  QWidget host;
  za4ApplyTheme(&host, Za4Theme::forAppearance(Za4Appearance::dark));
  host.resize(1400, 900);
  auto& layout = container.read(appLayoutProvider.controller());
  layout.showCommandPalette();
  auto* view = new Za4PaletteView(container, &host);
  view->setGeometry(host.rect());

  const QStringList typed = {"g", "gl", "glo", "glor", "glory", "glory ", "glory h", "glory ho", "glory hop", "glory hope"};
  std::vector<double> samples;
  int shown = 0;
  qsizetype next = 0;
  for (auto _ : state) {
    const QString query = typed[next++ % typed.size()];
    const Clock::time_point start = Clock::now();
    layout.setCommandQuery(query);
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    shown += view->rowCount() > 0;
    samples.push_back(us);
    state.SetIterationTime(us / 1e6);
  }
  state.counters["p50_us"] = bench::percentile(samples, 0.50);
  state.counters["p99_us"] = bench::percentile(samples, 0.99);
  state.counters["frame_us"] = 16667;
  // Each keystroke must have rebuilt the rows, or the times measure nothing.
  if (shown != static_cast<int>(samples.size())) state.SkipWithError("a keystroke left the palette without rows");
}
BENCHMARK(BM_PaletteRebuildPerKeystroke)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
