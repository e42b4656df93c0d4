// The media workspace with 240 pictures: opening it until every visible card shows its
// thumbnail, and scrolling the grid from top to bottom one wheel step (120 px) per frame,
// counting frames that take longer than 16.7 ms. A frame is the scroll and the repaint it
// causes. Run on the offscreen platform, pinned to one core:
//   QT_QPA_PLATFORM=offscreen taskset -c 0 build/relwithdebinfo/bench/media_library/media_workspace_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include "features/media_library/ui/za4_media_thumbnail.h"
#include "features/media_library/ui/za4_media_workspace.h"
#include "state/settings/app_settings_store.h"
#include "ui/za4/za4_empty_state.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_tiles.h"

namespace tivro {
namespace {

constexpr int kItems = 240;

// Photos as an import leaves them: 1280 × 720 JPEG files with their records.
struct BenchLibrary {
  // Owns the folder the JPEG files are written to and deletes it when the library is destroyed, so
  // the records' paths hold only as long as this object does.
  QTemporaryDir dir;
  QList<MediaItemRecord> items;
  BenchLibrary() {
    for (int i = 0; i < kItems; ++i) {
      QImage image(1280, 720, QImage::Format_RGB32);
      // The hue moves 3 degrees per picture and wraps after 120: pictures 0 and 120 both get hue
      // 0, picture 119 gets 357.
      image.fill(QColor::fromHsv(i * 3 % 360, 180, 200));
      const QString path = dir.filePath(QStringLiteral("photo-%1.jpg").arg(i));
      image.save(path, "JPEG", 85);
      items << MediaItemRecord{.id = i + 1,
                               .mediaKey = QStringLiteral("key-%1").arg(i),
                               .type = MediaItemType::image,
                               .filePath = path,
                               .displayName = QStringLiteral("Photo %1.jpg").arg(i),
                               .createdAt = 1700000000000 + i,
                               .mimeType = QStringLiteral("image/jpeg"),
                               .widthPx = 1280,
                               .heightPx = 720};
    }
  }
};

// Built on the first call and kept until the program exits, so the 240 files are encoded once and
// shared by both benchmarks.
BenchLibrary& benchLibrary() {
  static BenchLibrary library;
  return library;
}

struct ThemedMediaWorkspace {
  // The thumbnail builder keeps a pointer to `container`, so the container must outlive this
  // object.
  explicit ThemedMediaWorkspace(ProviderContainer& container) {
    Za4Scope::install(&window);
    ProviderContainer* c = &container;
    workspace = new Za4MediaWorkspace(
        {.thumbnailBuilder = [c](const MediaItemRecord& item, QWidget* parent) -> QWidget* {
          return new Za4MediaThumbnail(*c, item, 400, parent);
        }},
        &window);
    Za4MediaWorkspaceParams params;
    params.items = AsyncValue<QList<MediaItemRecord>>::data(benchLibrary().items);
    params.counts = MediaActivitySectionCounts{kItems, kItems, 0, kItems};
    workspace->setParams(params);
    window.resize(1600, 900);
    workspace->resize(1600, 900);
    window.show();
  }
  // Parent of the workspace, which it deletes with itself; `workspace` is a plain pointer that
  // owns nothing.
  QWidget window;
  Za4MediaWorkspace* workspace;
};

// The cast relies on the builder above making every picture a Za4MediaThumbnail. Cards scrolled
// out of view have an empty visible region and hold nothing up; with no visible card the answer is
// true.
bool visibleThumbnailsShown(Za4MediaWorkspace& workspace) {
  for (Za4MediaCard* card : workspace.cards()) {
    auto* thumbnail = static_cast<Za4MediaThumbnail*>(card->picture());
    if (!thumbnail->visibleRegion().isEmpty() && thumbnail->shows() != MediaThumbnailShows::picture) return false;
  }
  return true;
}

std::unique_ptr<ProviderContainer> mediaBenchContainer() {
  return std::make_unique<ProviderContainer>(
      std::vector<Override>{appSettingsStoreProvider.overrideWithValue(std::make_shared<InMemorySettingsStore>())});
}

void BM_OpenUntilVisibleThumbnailsPainted(benchmark::State& state) {
  auto container = mediaBenchContainer();
  // Encodes the pictures before the timed loop; otherwise the first iteration would pay for it.
  benchLibrary();
  for (auto _ : state) {
    // A new window for each iteration; its destruction at the end of the body is timed too.
    ThemedMediaWorkspace themed(*container);
    QApplication::processEvents();
    while (!visibleThumbnailsShown(*themed.workspace)) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Paints at once instead of queuing an update, so the final paint falls inside the iteration.
    themed.window.repaint();
  }
}
BENCHMARK(BM_OpenUntilVisibleThumbnailsPainted)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

void BM_ScrollEndToEnd(benchmark::State& state) {
  auto container = mediaBenchContainer();
  ThemedMediaWorkspace themed(*container);
  QApplication::processEvents();
  QScrollBar* bar = themed.workspace->gridView()->scrollArea()->verticalScrollBar();
  qint64 frames = 0, slow = 0;
  for (auto _ : state) {
    bar->setValue(0);
    QApplication::processEvents();
    // The bar clamps to its maximum, so the last step may be shorter: with a maximum of 1000,
    // eight steps reach 960 and the ninth stops at 1000, giving 9 frames.
    while (bar->value() < bar->maximum()) {
      QElapsedTimer frame;
      frame.start();
      bar->setValue(bar->value() + 120);
      themed.window.repaint();
      // Events the scroll left queued are handled before the clock is read, so their work counts
      // towards this frame.
      QApplication::processEvents();
      ++frames;
      if (frame.nsecsElapsed() > 16'700'000) ++slow;
    }
  }
  // Both counters are totals over all iterations: 9 frames a pass would report 27 after three.
  state.counters["frames"] = double(frames);
  state.counters["frames_over_16_7ms"] = double(slow);
}
BENCHMARK(BM_ScrollEndToEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tivro
