// The sidebar over a large library: 2,000 presentations under All items and 20 playlists.
#include "ui/za4/motion/za4_reveal.h"
#include <QElapsedTimer>
#include <QThread>
#include <QApplication>
#include <benchmark/benchmark.h>

#include "features/library_sidebar/ui/library_sidebar.h"
#include "ui/za4/za4_theme.h"

using namespace tivro;

namespace {

// Ids run from p0 to p1999 and the type goes round with i % 3, so the list is the same on each
// call: 667 songs, 667 scriptures and 666 presentations.
QList<ContentPresentation> bigLibrary() {
  QList<ContentPresentation> out;
  const PresentationType types[] = {PresentationType::song, PresentationType::scripture, PresentationType::presentation};
  for (int i = 0; i < 2000; ++i)
    out << ContentPresentation{.id = QStringLiteral("p%1").arg(i), .title = QStringLiteral("Hymn number %1").arg(i),
                               .type = types[i % 3]};
  return out;
}

QList<TivroSidebarUpcomingItemData> itemsOf(const QList<ContentPresentation>& presentations) {
  QList<TivroSidebarUpcomingItemData> items;
  items.reserve(presentations.size());
  // The same id goes in with each item. p1000 is one that bigLibrary makes, so a library cut to
  // 1,000 entries or fewer would no longer hold it.
  for (const auto& p : presentations) items << sidebarPresentationItem(p, QStringLiteral("p1000"));
  return items;
}

// Items, statuses and a filter over them: what one change of the library recomputes.
void BM_SidebarModel(benchmark::State& state) {
  // Made before the loop, so that making the library is not part of the measured time.
  const auto presentations = bigLibrary();
  for (auto _ : state) {
    const auto items = itemsOf(presentations);
    const auto statuses = sidebarItemStatuses(items, std::nullopt, false);
    int kept = 0;
    for (const auto& item : items) kept += sidebarMatches(item.title, QStringLiteral("99"));
    benchmark::DoNotOptimize(statuses);
    benchmark::DoNotOptimize(kept);
  }
}
BENCHMARK(BM_SidebarModel)->Repetitions(9)->ReportAggregatesOnly(true);

// Building every row of the sidebar with All items open, unfiltered and filtered.
void settleFolds(QWidget& sidebar) {
  QElapsedTimer waited;
  waited.start();
  const auto moving = [&] {
    // At rest means exactly 1.0 for an expanded fold and 0.0 for a closed one: an expanded fold at
    // 0.6 still counts as moving. The folds are looked up again on each call, so no pointer is
    // kept across the event processing that may replace them.
    for (const Za4Expand* fold : sidebar.findChildren<Za4Expand*>())
      if (fold->value() != (fold->isExpanded() ? 1.0 : 0.0)) return true;
    return false;
  };
  // The wait gives up after five seconds and returns as if settled, so a fold that never comes to
  // rest cannot hang the run.
  while (moving() && waited.elapsed() < 5000) {
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
}

void BM_SidebarRows(benchmark::State& state) {
  const auto items = itemsOf(bigLibrary());
  QList<ContentPlaylist> playlists;
  for (int i = 0; i < 20; ++i) playlists << ContentPlaylist{.id = QStringLiteral("l%1").arg(i), .name = QStringLiteral("Sunday %1").arg(i)};
  ProviderContainer container({
      appSettingsStoreProvider.overrideWithValue(std::shared_ptr<AppSettingsStore>(std::make_shared<InMemorySettingsStore>())),
      tivroSidebarUpcomingItemsProvider.overrideWith([items](Ref&) { return AsyncValue<QList<TivroSidebarUpcomingItemData>>::data(items); }),
      za4SidebarActiveCollectionProvider.overrideWith([](Ref&) {
        // The active collection is fixed to All items, so the 2,000 rows belong to the open
        // collection.
        return std::optional(WorkflowCollectionRef{.id = "all", .name = "All items", .kind = WorkflowCollectionKind::category});
      }),
      tivroPlaylistsProvider.overrideWith([playlists](Ref&, StreamSink<QList<ContentPlaylist>> sink) { sink.add(playlists); }),
  });
  // Declared after the container, so the window and the sidebar it owns are destroyed first, while
  // the container they were given still exists.
  QWidget window;
  za4ApplyTheme(&window, buildZa4ThemeData(Za4Appearance::light, false, 1.0));
  auto* sidebar = new Za4LibrarySidebar(container, {}, &window);
  sidebar->resize(300, 900);
  window.show();
  const bool filtered = state.range(0) != 0;
  sidebar->setQuery(filtered ? QStringLiteral("hymn number 19") : QString());
  // A new sidebar unfolds its open collection first; time the rebuilds of one at rest, as the
  // operator's sidebar is when a change comes in.
  settleFolds(*sidebar);
  for (auto _ : state) {
    sidebar->rebuildNow();
    // Events that the rebuild posted are handled inside the same iteration, so their cost counts
    // towards that rebuild.
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_SidebarRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
