/*
 * Puts tiles, cards, empty states and the scroll indicator in a themed KitWindow and checks their
 * sizes, colours and visible parts. A widget is usually built, placed, resized and then measured;
 * place() sets the size hint, so the size under test has to be set after it. Animated states are
 * reached by running the window's manual clock, and pixels are read from render(). Expected
 * lengths are at scale 1 unless a test opens a zoomed window. The column and thumb arithmetic is
 * checked through static functions that need no window.
 */
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QTest>

#include "ui/za4/za4_empty_state.h"
#include "ui/za4/za4_preview_monitor.h"
#include "ui/za4/za4_tiles.h"
#include "ui_test_support.h"

namespace tivro {
namespace {

using test::KitWindow;

// The tile and grid are built while neither has a themed parent, and only place() brings them
// under the dark window. The surface colour must therefore be looked up after construction, not
// kept from it.
TEST(Za4Tiles, TakeTheThemeOfTheTreeTheyEndUpIn) {
  KitWindow w(Za4Appearance::dark);
  auto* grid = new Za4TileGrid(150);
  auto* tile = new Za4ThumbnailTile(new Za4PictureView, "1", "Verse 1");
  grid->setTiles({tile});
  w.place(grid);
  grid->resize(320, grid->heightForWidth(320));
  EXPECT_EQ(tile->bodyDecoration().color.rgba(), za4DarkColors.surface);
}

TEST(Za4EmptyState, ErrorCardGrowsWithItsText) {
  KitWindow w;
  auto* e = new Za4EmptyState(Za4EmptyState::Variant::error, TivroIcons::search, "The library could not be read",
                              "The file tivro.db is locked by another program.");
  w.place(e);
  // At 190 px the text wraps onto more lines than at 500 px, so the card has to ask for more
  // height.
  const int wide = e->heightForWidth(500), narrow = e->heightForWidth(190);
  EXPECT_GT(narrow, wide);
  e->resize(190, narrow);
  QApplication::processEvents();
  for (auto* text : e->findChildren<Za4TextView*>()) {
    // Each text view must be at least as tall as its own text needs at the width it was given;
    // less would cut off the last wrapped line.
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << text->text().toStdString();
  }
}

// The message wraps at its cap, not at the hero's 900 px. A height worked out from the full width
// would count too few lines.
TEST(Za4EmptyState, AWideHeroGivesItsCappedMessageEveryLine) {
  KitWindow w;
  auto* e = new Za4EmptyState(Za4EmptyState::Variant::hero, TivroIcons::layout, "No presentation open",
                              "Pick an item in the playlist, open a presentation from the library, or start a new "
                              "one. Nothing reaches the audience until you go live.");
  w.place(e);
  e->resize(900, 600);  // far wider than the message's cap
  QApplication::processEvents();
  for (auto* text : e->findChildren<Za4TextView*>()) {
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << text->text().toStdString();
  }
}

TEST(Za4TileGrid, ColumnsAndTileWidths) {
  struct Row { double width, min; int columns, tileWidth; };
  // Tiles are 8 px apart. Three of 160 need 3 * 160 + 2 * 8 = 496, so 500 fits three and 495 only
  // two. The rest is shared out and rounded down: (500 - 16) / 3 gives 161 and (495 - 8) / 2 gives
  // 243. A grid narrower than the minimum still has one column, at its full width, and 168 is an
  // exact fit for two of 80.
  for (const Row r : {Row{500, 160, 3, 161}, Row{495, 160, 2, 243}, Row{100, 160, 1, 100},
                      Row{168, 80, 2, 80}}) {
    EXPECT_EQ(Za4TileGrid::columnsFor(r.width, r.min), r.columns) << r.width;
    EXPECT_EQ(Za4TileGrid::tileWidthFor(r.width, r.min), r.tileWidth) << r.width;
  }
  KitWindow w;
  auto* grid = new Za4TileGrid(160);
  QList<QWidget*> tiles;
  for (int i = 0; i < 4; ++i) tiles << new Za4ThumbnailTile(new Za4PictureView, QString::number(i), "Slide");
  grid->setTiles(tiles);
  w.place(grid);
  grid->resize(500, grid->heightForWidth(500));
  // The second tile starts after the first one and a gap: 161 + 8 = 169.
  EXPECT_EQ(tiles[1]->geometry().topLeft(), QPoint(169, 0));
  EXPECT_EQ(tiles[1]->width(), 161);
  EXPECT_EQ(tiles[3]->y(), tiles[0]->height() + 8);  // the fourth wraps, 8 px below
}

TEST(Za4ThumbnailTile, PictureBadgesAndProgress) {
  KitWindow w;
  auto* tile = new Za4ThumbnailTile(new Za4PictureView, "3", "Chorus");
  tile->setAspectRatio(0);
  tile->setOnTap([] {});
  w.place(tile);
  tile->resize(168, tile->heightForWidth(168));
  // 4 px on either side leave 160 of the 168 px, and 16:9 makes that 90 px high, so the picture
  // ends at y = 94.
  EXPECT_EQ(tile->part("picture"), QRectF(4, 4, 160, 90));
  EXPECT_EQ(tile->height(), 4 + 90 + 4 + 24 + 4);
  tile->setLoops(true);
  tile->setDuration("0:42");
  // Badges sit 4 px above the picture's bottom edge at 94. While progress is shown they move up
  // another 3 px, which gives the 7 below.
  EXPECT_DOUBLE_EQ(tile->part("za4-thumbnail-tile-loop")->bottom(), 94 - 4);
  tile->setProgress(1.4);
  EXPECT_DOUBLE_EQ(tile->part("za4-thumbnail-tile-loop")->bottom(), 94 - 7);
  EXPECT_DOUBLE_EQ(tile->part("za4-thumbnail-tile-duration")->bottom(), 94 - 7);
  const QRectF line = *tile->part("za4-thumbnail-tile-progress");
  const QImage img = w.render();
  const QPoint body = tile->body()->mapTo(w.window.get(), QPoint(0, 0));
  // The line's rectangle is in the body's coordinates, so the body's place in the window is added
  // before reading the image. A point 12 px short of the right end is white only if the line is
  // practically full.
  const QPoint nearEnd = body + QPoint(static_cast<int>(line.right()) - 12, static_cast<int>(line.center().y()));
  EXPECT_TRUE(test::near(img.pixel(nearEnd), 0xFFFFFFFF, 10));  // clamped to a full line
  // The same pixel must now be clearly different from white, as a progress below zero draws no
  // line there.
  tile->setProgress(-0.2);
  const QImage empty = w.render();
  EXPECT_FALSE(test::near(empty.pixel(nearEnd), 0xFFFFFFFF, 60));
}

TEST(Za4ThumbnailTile, FrameReplacesTheHairline) {
  KitWindow w(Za4Appearance::dark);
  auto* tile = new Za4ThumbnailTile(new Za4PictureView, "1", "Verse");
  tile->setOnTap([] {});
  w.place(tile);
  tile->resize(200, tile->heightForWidth(200));
  EXPECT_EQ(tile->bodyDecoration().borderColor.rgba(), za4DarkColors.sep);
  EXPECT_FALSE(tile->tallyFrame()->marksShown());
  tile->setSelected(true);  // no tally: the selection ring is the frame
  // Runs any animation to its end, so the border and the ring are read in their final state.
  w.clock->runUntilIdle();
  EXPECT_EQ(tile->bodyDecoration().borderColor.alpha(), 0);
  EXPECT_TRUE(tile->tallyFrame()->marksShown());
  EXPECT_EQ(tile->tallyFrame()->look().frame.color.rgba(), za4DarkColors.selectionRing);
  tile->setSelected(false);
  tile->setTally(Za4Tally::live);
  // The point read next is halfway across the 200 px tile and 1 px below its top edge, where the
  // live frame runs.
  const QImage img = w.render();
  EXPECT_TRUE(test::near(img.pixel(tile->mapTo(w.window.get(), QPoint(100, 1))), za4DarkColors.liveFill, 20));
}

TEST(Za4ThumbnailTile, PressScalesAndDoubleTaps) {
  KitWindow w;
  auto* tile = new Za4ThumbnailTile(new Za4PictureView, "1", "Verse");
  int taps = 0, doubles = 0;
  tile->setOnTap([&] { ++taps; });
  tile->setOnDoubleTap([&] { ++doubles; });
  w.place(tile);
  tile->resize(200, tile->heightForWidth(200));
  QTest::mousePress(tile, Qt::LeftButton, {}, QPoint(100, 50));
  // The button is still held, so the clock settles on the pressed look: 200 * 0.98 = 196 px for
  // the frame, which has to shrink with the tile.
  w.clock->runUntilIdle();
  EXPECT_NEAR(tile->pressScale(), 0.98, 1e-6);
  EXPECT_LT(tile->tallyFrame()->width(), 200);
  QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(100, 50));
  w.clock->advance(100);
  QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(100, 50));
  // The first click counts as a tap at once and the second counts as both a tap and a double tap,
  // so two clicks 100 ms apart give two taps and one double.
  EXPECT_EQ(taps, 2);
  EXPECT_EQ(doubles, 1);
  w.clock->runUntilIdle();
  EXPECT_EQ(tile->tallyFrame()->width(), 200);
}

TEST(Za4MediaCard, CheckThenChip) {
  KitWindow w;
  auto* card = new Za4MediaCard(new Za4PictureView, "Ocean", "4K", [] {});
  card->setSelected(true);
  card->setTally(Za4Tally::live);
  w.place(card);
  card->resize(200, card->heightForWidth(200));
  const QRectF check = *card->part("za4-media-card-check");
  EXPECT_EQ(check, QRectF(8, 8, 18, 18));
  auto* tile = new Za4MediaTile(new Za4PictureView, "Loop", [] {});
  tile->setDuration("0:30");
  w.place(tile, 300, 20);
  // The picture is 100 px wide with 4 px on either side, hence 108. The duration badge ends 4 px
  // inside the picture's right edge at 104.
  EXPECT_EQ(tile->size(), QSize(108, 82));
  EXPECT_DOUBLE_EQ(tile->part("za4-media-tile-duration")->right(), 4 + 100 - 4);
}

TEST(Za4EmptyState, VariantsShowWhatTheyShould) {
  KitWindow w;
  // Gathers the texts in child order, so the comparisons below also fix the order in which title
  // and message are made.
  auto textsOf = [](QWidget* e) {
    QStringList out;
    for (auto* t : e->findChildren<Za4TextView*>()) out << t->text();
    return out;
  };
  auto* pane = new Za4EmptyState(Za4EmptyState::Variant::pane, TivroIcons::image, "No media", "");
  w.place(pane);
  // An empty message makes no text view at all in a pane, unlike in the hero below.
  EXPECT_EQ(textsOf(pane), QStringList{"No media"});
  auto* hero = new Za4EmptyState(Za4EmptyState::Variant::hero, TivroIcons::image, "Nothing open", "");
  w.place(hero);
  EXPECT_EQ(textsOf(hero), (QStringList{"Nothing open", ""}));  // the hero keeps its message line
  hero->setObjectName("my-empty");
  hero->setActions({new QWidget});  // builds it again: the owner's name stays
  EXPECT_EQ(hero->objectName(), "my-empty");
  auto* compact = new Za4EmptyState(Za4EmptyState::Variant::compact, TivroIcons::search, "No match", "ignored");
  compact->setActions({new QWidget});
  w.place(compact);
  EXPECT_EQ(textsOf(compact), QStringList{"No match"});
  // The compact form shows neither message nor buttons. The button stays in actions() but is
  // hidden.
  EXPECT_TRUE(compact->actions().first()->isHidden());
  EXPECT_EQ(compact->sizeHint().height(), 36);
  auto* error = new Za4EmptyState(Za4EmptyState::Variant::error, TivroIcons::search, "Broken", "Details");
  w.place(error);
  EXPECT_EQ(error->objectName(), "za4-empty-state-error");
  ASSERT_FALSE(error->findChildren<Za4GlyphView*>().isEmpty());
  // The error variant puts its own glyph in place of the search glyph it was given.
  EXPECT_EQ(error->findChildren<Za4GlyphView*>().first()->glyph(), TivroIcons::error);
  // Deleting a child takes it out of its parent, so the window does not free it a second time at
  // the end of the test.
  delete pane;
  delete hero;
  delete compact;
  delete error;
}

// A "No media" pane with two 100 x 24 buttons, given before it is placed, as a workspace does.
struct PaneWithTwoButtons {
  Za4EmptyState* pane = new Za4EmptyState(Za4EmptyState::Variant::pane, TivroIcons::image, "No media", "Drop files");
  QWidget* a = new QWidget;
  QWidget* b = new QWidget;
  explicit PaneWithTwoButtons(Qt::Orientation axis) {
    a->setFixedSize(100, 24);
    b->setFixedSize(100, 24);
    pane->setActions({a, b});
    // Set after the buttons, so the axis has to apply to actions that were already handed over.
    pane->setAxis(axis);
  }
};

// Placed only after it was made and given its buttons, in a zoomed window: the content is
// laid out in the window's scale, with the buttons in it.
TEST(Za4EmptyState, MadeBeforeItJoinsItsWindowItLaysOutInThatWindowsScale) {
  KitWindow w(Za4Appearance::dark, 2.0);
  const PaneWithTwoButtons made(Qt::Vertical);
  w.place(made.pane);
  made.pane->resize(800, 600);
  QApplication::processEvents();
  ASSERT_TRUE(made.pane->content());
  // The buttons' fixed 24 px height is not scaled; only the gap doubles, from 6 to 12.
  EXPECT_EQ(made.b->y() - made.a->y(), 24 + 12);  // 6 px apart, at twice the size
  EXPECT_FALSE(made.a->isHidden());
}

TEST(Za4EmptyState, PaneActionsSideBySideThenWrapped) {
  KitWindow w;
  const PaneWithTwoButtons made(Qt::Horizontal);
  QWidget* a = made.a;
  QWidget* b = made.b;
  w.place(made.pane);
  made.pane->resize(400, 300);
  QApplication::processEvents();
  EXPECT_EQ(a->y(), b->y());
  // 100 px of button and a 6 px gap. Both buttons need 206 px, so the pane of 180 px below has to
  // wrap them.
  EXPECT_EQ(b->x() - a->x(), 106);
  made.pane->resize(180, 300);
  QApplication::processEvents();
  EXPECT_EQ(b->y(), a->y() + 24 + 6);
}

TEST(Za4ScrollIndicatorView, ShowsOnlyWhenTheContentIsTaller) {
  KitWindow w;
  auto* grid = new Za4TileGrid(90);
  auto* view = new Za4ScrollIndicatorView(grid);
  w.place(view);
  view->resize(300, 200);
  QApplication::processEvents();
  EXPECT_FALSE(view->indicatorShown());
  QList<QWidget*> tiles;
  for (int i = 0; i < 12; ++i) tiles << new Za4MediaTile(new Za4PictureView, "Clip", [] {});
  // The tiles arrive after the view was laid out. At most 300 px with a 90 px minimum gives no
  // more than three columns, so twelve tiles fill at least four rows and outgrow the 200 px view.
  grid->setTiles(tiles);
  QApplication::processEvents();
  ASSERT_TRUE(view->metrics().has_value());
  EXPECT_GT(view->metrics()->maxExtent, 0);
  EXPECT_TRUE(view->indicatorShown());  // without any scrolling
  // The track is 6 px wide and 6 px from the right edge (300 - 12 = 288), with 12 px free at top
  // and bottom (200 - 24 = 176).
  EXPECT_EQ(view->trackRect(), QRectF(288, 12, 6, 176));
}

TEST(Za4ScrollIndicatorView, ThumbGeometry) {
  const QRectF track(0, 12, 6, 376);
  using M = Za4ScrollIndicatorView::Metrics;
  // The values are offset, furthest offset and viewport height. The content is 800 + 400 = 1200
  // high and a third of it is visible, so the thumb takes a third of the track: 376 / 3 = 125.333.
  QRectF thumb = Za4ScrollIndicatorView::thumbFor(track, M{0, 800, 400});
  EXPECT_NEAR(thumb.height(), 125.333, 0.001);
  EXPECT_DOUBLE_EQ(thumb.top(), 12);
  // Halfway through the scroll range the thumb has covered half of its free travel: (376 -
  // 125.333) / 2 = 125.333.
  thumb = Za4ScrollIndicatorView::thumbFor(track, M{400, 800, 400});
  EXPECT_NEAR(thumb.top() - 12, 125.333, 0.001);
  // Overscroll beyond either end keeps the thumb inside the track.
  EXPECT_DOUBLE_EQ(Za4ScrollIndicatorView::thumbFor(track, M{-60, 800, 400}).top(), 12);
  EXPECT_NEAR(Za4ScrollIndicatorView::thumbFor(track, M{900, 800, 400}).bottom(), track.bottom(), 1e-9);
}

}  // namespace
}  // namespace tivro
