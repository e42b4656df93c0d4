// Memory over 20 decks of pictures opened one after another in the show workspace, as an
// operator looks through last month's services: each deck has 24 slides, each slide a photo of
// its own (1920 x 1080), and the deck is open until every visible tile shows its picture. The
// resident memory at the start, after every fifth deck, and once the workspace has closed.
// Targets: after_20_mb under 400, views_closed_mb near start_mb. Run on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/relwithdebinfo/bench/show_workspace/picture_decks_memory_bench
// Measured (-O0): start 75 MB; with the former budgets (decoded 384 + scaled 160 MB, tiles 432 MB)
// 506 MB after five decks, 602 MB after 20, 597 MB with the workspace closed; now 221, 304 and
// 90 MB.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include "../support/resident_memory.h"
#include "features/shell_state/workspace/workspace_view_data.h"
#include "features/show_workspace/ui/za4_show_workspace.h"
#include "platform/os/memory_release.h"
#include "state/settings/app_settings_store.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_tiles.h"

namespace tivro {
namespace {

using bench::residentMb;

constexpr int kDecks = 20, kSlidesPerDeck = 24;


// A photo-like picture: a gradient and a few shapes, different for every slide.
QString writePhoto(const QDir& dir, int deck, int slide) {
  const QString path = dir.filePath(QStringLiteral("deck%1-slide%2.jpg").arg(deck).arg(slide));
  QImage image(1920, 1080, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient sky(0, 0, 1920, 1080);
  sky.setColorAt(0, QColor::fromHsv((deck * 47 + slide * 13) % 360, 150, 230));
  sky.setColorAt(1, QColor::fromHsv((deck * 47 + slide * 13 + 120) % 360, 200, 60));
  painter.fillRect(image.rect(), sky);
  for (int i = 0; i < 12; ++i)
    painter.fillRect(QRect((i * 157 + slide * 31) % 1800, (i * 89 + deck * 17) % 1000, 120, 80),
                     QColor::fromHsv((i * 30) % 360, 180, 200));
  painter.end();
  image.save(path, "JPG", 85);
  return path;
}

QList<Slide> pictureSlides(const QDir& dir, int deck) {
  QList<Slide> slides;
  for (int i = 0; i < kSlidesPerDeck; ++i) {
    ImageSlideElement photo;
    photo.id = QStringLiteral("p%1").arg(i);
    photo.filePath = writePhoto(dir, deck, i);
    photo.rect = {0, 0, 1, 1};
    photo.fit = SlideElementFit::cover;
    Slide slide{.id = QStringLiteral("d%1s%2").arg(deck).arg(i), .order = i, .name = QStringLiteral("Photo %1").arg(i + 1)};
    slide.elements = {photo};
    slides << slide;
  }
  return slides;
}

inline const auto benchDeck = StateProvider<QList<Slide>>([](Ref&) { return QList<Slide>{}; });

bool visiblePicturesShown(Za4ShowWorkspace& workspace) {
  for (Za4ThumbnailTile* tile : workspace.tiles()) {
    auto* picture = static_cast<Za4SlideThumbnail*>(tile->picture());
    if (!picture->visibleRegion().isEmpty() && !picture->showsPicture()) return false;
  }
  return true;
}

void BM_TwentyPictureDecksInTurn(benchmark::State& state) {
  releaseLargeBlocksWhenFreed();  // as the program does
  QTemporaryDir dir;
  std::vector<QList<Slide>> decks;
  for (int d = 0; d < kDecks; ++d) decks.push_back(pictureSlides(QDir(dir.path()), d));
  for (auto _ : state) {
    auto container = std::make_unique<ProviderContainer>(std::vector<Override>{
        appSettingsStoreProvider.overrideWithValue(std::make_shared<InMemorySettingsStore>()),
        tivroWorkspaceDataProvider.overrideWith([](Ref& ref) {
          TivroWorkspaceViewData data;
          data.hasPresentation = true;
          data.headerTitle = QStringLiteral("Photos");
          data.cards = buildWorkspaceCards(buildSongSlots(ref.watch(benchDeck)), QStringLiteral("deck"), {});
          return data;
        }),
    });
    QApplication::processEvents();
    state.counters["start_mb"] = residentMb();
    {
      QWidget window;
      Za4Scope::install(&window);
      auto* workspace = new Za4ShowWorkspace(*container, {}, {}, &window);
      window.resize(1600, 900);
      workspace->resize(1600, 900);
      window.show();
      for (int d = 0; d < kDecks; ++d) {
        container->read(benchDeck.controller()).setState(decks[size_t(d)]);
        QApplication::processEvents();
        while (!visiblePicturesShown(*workspace)) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if ((d + 1) % 5 == 0) state.counters[QStringLiteral("after_%1_mb").arg(d + 1).toStdString()] = residentMb();
      }
    }
    QApplication::processEvents();
    state.counters["views_closed_mb"] = residentMb();
    container.reset();
    QApplication::processEvents();
    state.counters["container_gone_mb"] = residentMb();

  }
}
BENCHMARK(BM_TwentyPictureDecksInTurn)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace tivro
