#include <gtest/gtest.h>

#include <QTest>

#include "ui/za4/za4_empty_state.h"
#include "ui/za4/za4_preview_monitor.h"
#include "ui/za4/za4_tiles.h"
#include "ui_test_support.h"

namespace tivro {
namespace {

using test::KitWindow;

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
  const int wide = e->heightForWidth(500), narrow = e->heightForWidth(190);
  EXPECT_GT(narrow, wide);
  e->resize(190, narrow);
  QApplication::processEvents();
  for (auto* text : e->findChildren<Za4TextView*>()) {
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << text->text().toStdString();
  }
}

}  // namespace
}  // namespace tivro
