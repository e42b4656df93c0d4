// A long deck in the show workspace: only the rows in and near the view have tiles, the scroll
// range is the whole deck's, the tiles follow the scroll, and a cue far down comes into view.
#include <QAbstractScrollArea>
#include <QPointer>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "features/show_workspace/ui/show_tile_grid.h"
#include "features/show_workspace/ui/za4_show_workspace.h"
#include "state/app_layout/app_layout_controller.h"
#include "state/settings/app_settings_store.h"
#include "support/test_support.h"
#include "ui/za4/za4_empty_state.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_tiles.h"

namespace tivro {
namespace {

inline const auto deckSize = StateProvider<int>([](Ref&) { return 0; });
inline const auto previewId = StateProvider<std::optional<QString>>([](Ref&) { return std::optional<QString>(); });

// The deck's cards are made once per size: the preview moving changes only where the cues are.
inline const auto longDeckSlots = Provider<QList<SongSlot>>(
    [](Ref& ref) {
      QList<Slide> slides;
      const int n = ref.watch(deckSize);
      slides.reserve(n);
      for (int i = 0; i < n; ++i) {
        Slide slide{.id = QStringLiteral("s%1").arg(i), .order = i, .name = QStringLiteral("Verse %1").arg(i + 1)};
        if (i == 7) slide.aspectRatio = 4.0 / 3.0;  // one taller picture: its row is taller
        if (i % 3 == 0) slide.group = SlideGroup::music;  // every third card has a group colour
        slides << slide;
      }
      return buildSongSlots(slides);
    },
    {.name = "longDeckSlots"});

inline const auto longDeckOnly = Provider<TivroWorkspaceDeckCards>(
    [](Ref& ref) { return buildWorkspaceDeckCards(ref.watch(longDeckSlots), QStringLiteral("deck"), {}); },
    {.name = "longDeckOnly"});

inline const auto longDeckCards = Provider<TivroWorkspaceViewData>(
    [](Ref& ref) {
      TivroWorkspaceViewData data;
      data.hasPresentation = true;
      data.headerTitle = QStringLiteral("Long");
      const TivroWorkspaceDeckCards deck = ref.watch(longDeckOnly);
      data.cards = deck.cards;
      data.cues = workspaceCuePositions(deck, PresentationRuntimeState{.previewSlideId = ref.watch(previewId)});
      return data;
    },
    {.name = "longDeckCards"});

class ShowWorkspaceLongDeck : public ::testing::Test {
 protected:
  void SetUp() override {
    container_ = std::make_unique<ProviderContainer>(std::vector<Override>{
        appSettingsStoreProvider.overrideWithValue(std::make_shared<InMemorySettingsStore>()),
        tivroWorkspaceDataProvider.overrideWith([](Ref& ref) { return ref.watch(longDeckCards); }),
    });
  }
  void TearDown() override {
    window_.reset();
    container_.reset();
  }
  Za4ShowWorkspace& open(int slides, QSize size = {1000, 700}) {
    container_->read(deckSize.controller()).setState(slides);
    ShowWorkspaceActions actions;
    actions.selectSlot = [this](const SongSlot& slot) { selected_ << slot.key(); };
    window_ = std::make_unique<QWidget>();
    Za4Scope::install(window_.get());
    workspace_ = new Za4ShowWorkspace(*container_, {}, std::move(actions), window_.get());
    window_->resize(size);
    workspace_->resize(size);
    window_->show();
    QApplication::processEvents();
    return *workspace_;
  }
  QScrollBar* bar() const { return workspace_->grid()->verticalScrollBar(); }
  void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  // The tile of the card lies wholly inside the grid's view.
  bool inView(const QString& key) const {
    Za4ThumbnailTile* tile = workspace_->tileForKey(key);
    return tile && tile->isVisible() && workspace_->grid()->viewport()->rect().contains(tile->geometry());
  }

  std::unique_ptr<ProviderContainer> container_;
  std::unique_ptr<QWidget> window_;
  Za4ShowWorkspace* workspace_ = nullptr;
  QStringList selected_;
};

TEST_F(ShowWorkspaceLongDeck, BuildsOnlyTheRowsNearTheViewAndTheLastTileIsReachable) {
  struct Case {
    int slides;
    int width;  // 530: one column, a deck taller than a widget can be
  };
  for (const Case c : {Case{3'000, 1000}, Case{65'000, 530}}) {
    SCOPED_TRACE(c.slides);
    Za4ShowWorkspace& w = open(c.slides, {c.width, 700});
    ShowTileGrid* grid = w.grid();
    ASSERT_EQ(w.bodyName(), "grid");
    ASSERT_EQ(grid->count(), c.slides);
    EXPECT_GT(w.tiles().size(), 0);
    EXPECT_LT(w.tiles().size(), 20 * grid->columns()) << "only rows near the view have tiles";
    EXPECT_EQ(w.tiles().first(), w.tileForKey("s0"));
    // The range spans every row: the last tile ends 12 px above the end of the range.
    const QRect last = grid->tileRect(c.slides - 1);
    EXPECT_EQ(bar()->maximum() + grid->viewport()->height(), last.bottom() + 1 + bar()->value() + 12);
    EXPECT_EQ(grid->contentHeight(), bar()->maximum() + grid->viewport()->height());
    if (c.slides == 65'000) {
      EXPECT_GT(grid->contentHeight(), QWIDGETSIZE_MAX);
    }

    bar()->setValue(bar()->maximum());
    settle();
    const QString lastKey = QStringLiteral("s%1").arg(c.slides - 1);
    EXPECT_TRUE(inView(lastKey));
    EXPECT_FALSE(w.tileForKey("s0")) << "the first rows' tiles went";
    EXPECT_LT(w.tiles().size(), 20 * grid->columns());
    // The tiles that exist are the ones the grid places: each where its card's position says.
    for (const auto* tile : w.tiles()) {
      const QString key = tile->objectName().mid(QStringLiteral("za4-show-tile-").size());
      EXPECT_EQ(tile->geometry(), grid->tileRect(key.mid(1).toInt())) << key.toStdString();
    }
    Za4ThumbnailTile* tile = w.tileForKey(lastKey);
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    EXPECT_EQ(selected_.value(selected_.size() - 1), lastKey);
  }
}

TEST_F(ShowWorkspaceLongDeck, RowsFollowTheirTallestTileAndTheScroll) {
  Za4ShowWorkspace& w = open(3'000);
  ShowTileGrid* grid = w.grid();
  const int columns = grid->columns();
  ASSERT_GT(columns, 1);
  ASSERT_LT(7 / columns, 4) << "the 4:3 card lies above the fifth row";
  // The row of the 4:3 picture is as high as that tile; the others keep the 16:9 height.
  const int row7 = 7 / columns;
  const int tall = w.tileForKey("s7")->height(), wide = w.tileForKey("s0")->height();
  EXPECT_GT(tall, wide);
  const int rowStep = grid->tileRect(columns * (row7 + 1)).top() - grid->tileRect(columns * row7).top();
  EXPECT_EQ(rowStep, tall + 8);
  EXPECT_EQ(grid->tileRect(columns * 5).top() - grid->tileRect(columns * 4).top(), wide + 8);

  // A wheel step moves every tile with the view; a long way down the tiles are built anew.
  const QPoint before = w.tileForKey("s0")->pos();
  QWheelEvent wheel(QPointF(100, 100), grid->viewport()->mapToGlobal(QPointF(100, 100)), {}, {0, -120}, Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(grid->viewport(), &wheel);
  settle();
  ASSERT_GT(bar()->value(), 0);
  EXPECT_EQ(w.tileForKey("s0")->pos(), before - QPoint(0, bar()->value()));
  bar()->setValue(bar()->maximum() / 2);
  settle();
  const auto [first, last] = grid->wantedRange();
  ASSERT_GT(first, 0);
  for (int i = first; i < last; ++i) EXPECT_TRUE(w.tileForKey(QStringLiteral("s%1").arg(i))) << i;
  EXPECT_EQ(w.tiles().size(), last - first) << "nothing but the wanted rows after a jump";
}

// Tiles whose cards went far from the view serve the cards that come near: after scrolling to
// the end and back, each tile shows its own card and a click on it is its card's.
TEST_F(ShowWorkspaceLongDeck, ATileServingAnotherCardShowsThatCard) {
  container_->read(previewId.controller()).setState(QStringLiteral("s4"));
  Za4ShowWorkspace& w = open(600);
  ShowTileGrid* grid = w.grid();
  QList<QPointer<Za4ThumbnailTile>> first;
  for (Za4ThumbnailTile* tile : w.tiles()) first << tile;
  ASSERT_TRUE(w.tileForKey("s4") && w.tileForKey("s7"));

  // The picture's colour at the group bar, as the tile draws it.
  const auto barColour = [](Za4ThumbnailTile* tile) {
    const QRectF bar = *tile->part(QStringLiteral("za4-thumbnail-tile-bar"));
    const QImage image = tile->body()->grab().toImage();
    return image.pixelColor((bar.center() * image.devicePixelRatio()).toPoint());
  };
  const QColor plain = barColour(w.tileForKey("s1")), grouped = barColour(w.tileForKey("s3"));
  ASSERT_NE(plain, grouped);

  const auto check = [&](const char* where) {
    SCOPED_TRACE(where);
    ASSERT_FALSE(w.tiles().isEmpty());
    for (Za4ThumbnailTile* tile : w.tiles()) {
      const QString key = tile->objectName().mid(QStringLiteral("za4-show-tile-").size());
      const int i = key.mid(1).toInt();
      SCOPED_TRACE(key.toStdString());
      const auto* picture = static_cast<const Za4SlideThumbnail*>(tile->picture());
      struct Property {
        const char* name;
        QString shown, expected;
      };
      const QString spoken = QStringLiteral("Slide %1, Verse %1").arg(i + 1) + (i == 4 ? QStringLiteral(", PREVIEW") : QString());
      const Property properties[] = {
          {"picture", picture->card().key, key},
          {"spoken", tile->accessibleName(), spoken},
          {"tally", tile->tally() ? QStringLiteral("tally") : QString(), i == 4 ? QStringLiteral("tally") : QString()},
          {"tooltip", Za4ToolTip::textOf(tile), QStringLiteral("Click to preview. Double-click to edit.")},
          {"height", QString::number(tile->height()), QString::number(grid->tileRect(i).height())},
          {"place", QString::number(tile->y()), QString::number(grid->tileRect(i).y())},
          {"bar", barColour(tile).name(), (i % 3 == 0 ? grouped : plain).name()},
      };
      for (const Property& p : properties) EXPECT_EQ(p.shown, p.expected) << p.name;
      EXPECT_TRUE(tile->isVisible());
    }
    Za4ThumbnailTile* tile = w.tiles()[w.tiles().size() / 2];
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    QTest::qWait(400);  // past the double-click wait
    EXPECT_EQ(selected_.value(selected_.size() - 1),
              tile->objectName().mid(QStringLiteral("za4-show-tile-").size()));
  };
  // Down in steps, as a wheel does, then at once to the end, and back to the top.
  for (int step = 0; step < 20; ++step) {
    bar()->setValue(bar()->value() + grid->viewport()->height() / 2);
    settle();
  }
  check("down in steps");
  int reused = 0;
  for (const QPointer<Za4ThumbnailTile>& tile : first)
    if (tile && w.tiles().contains(tile.data())) ++reused;
  EXPECT_GT(reused, 0) << "the first tiles serve cards further down";
  bar()->setValue(bar()->maximum());
  settle();
  check("at the end");
  bar()->setValue(0);
  settle();
  check("back at the top");
}

// The preview stepping far down (keys, a phone) scrolls its tile into view; a wider window and
// a new zoom keep the card at the top of the view there.
TEST_F(ShowWorkspaceLongDeck, AFarCueComesIntoViewAndTheTopCardStaysOnResize) {
  Za4ShowWorkspace& w = open(3'000);
  const auto preview = [&](int index) {
    const QString key = QStringLiteral("s%1").arg(index);
    container_->read(previewId.controller()).setState(key);
    settle();
    Za4ThumbnailTile* tile = w.tileForKey(key);
    return inView(key) && tile->tally() == Za4Tally::preview;
  };
  EXPECT_TRUE(preview(1'500)) << "down";
  EXPECT_TRUE(preview(2'999)) << "to the end";
  EXPECT_TRUE(preview(40)) << "back up";
  const int top = bar()->value();
  EXPECT_TRUE(preview(41));
  EXPECT_EQ(bar()->value(), top) << "a card already in view does not scroll";

  // The first card of the top row stays in the top row.
  const auto topCard = [&] {
    for (Za4ThumbnailTile* tile : w.tiles())
      if (tile->geometry().top() >= 12) return tile;
    return static_cast<Za4ThumbnailTile*>(nullptr);
  };
  for (const bool zoom : {false, true}) {
    SCOPED_TRACE(zoom);
    ASSERT_TRUE(topCard());
    const QString firstKey = topCard()->objectName().mid(QStringLiteral("za4-show-tile-").size());
    if (zoom) {
      container_->read(appLayoutProvider.controller()).setThumbnailZoom(1.0);
    } else {
      window_->resize(1500, 700);
      w.resize(1500, 700);
    }
    settle();
    Za4ThumbnailTile* tile = w.tileForKey(firstKey);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->geometry().top(), 12);
  }
}

}  // namespace
}  // namespace tivro
