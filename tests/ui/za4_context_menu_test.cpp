#include <gtest/gtest.h>

#include "ui/components/tivro_context_menu.h"
#include "ui/za4/za4_menu.h"
#include "za4_overlay_test_support.h"

namespace tivro {
namespace {

using test::OverlayWindow;
using Action = TivroContextMenuAction<int>;
using Entries = std::vector<TivroContextMenuEntry<int>>;

Entries entries() {
  return {Action{.value = 1, .label = "Cut"}, Action{.value = 2, .label = "Rock & Roll"},
          TivroContextMenuDivider{},
          Action{.value = 3, .label = "Delete", .tone = TivroContextMenuActionTone::danger}};
}

TEST(TivroContextMenu, KitMenuInsideTheKitAndFallbackOutsideGiveTheSameValue) {
  for (bool kit : {true, false}) {
    OverlayWindow w(Za4Appearance::dark);
    auto* place = new QWidget;
    if (kit) Za4Scope::install(place);
    w.place(place);
    auto result = test::capture(showTivroContextMenu<int>(place, w.global({40, 40}), entries()));
    w.settle();
    if (kit) {
      ASSERT_NE(w.top(), nullptr);
      EXPECT_NE(w.top()->page()->findChild<Za4Menu*>(), nullptr);
      test::key(Qt::Key_Down);
      test::key(Qt::Key_Down);
      test::key(Qt::Key_Return);
    } else {
      EXPECT_EQ(w.top(), nullptr);
      auto* menu = qobject_cast<TivroFallbackMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      QTest::keyClick(menu, Qt::Key_Down);
      QTest::keyClick(menu, Qt::Key_Down);
      QTest::keyClick(menu, Qt::Key_Return);
    }
    w.settle();
    ASSERT_TRUE(result->done) << kit;
    EXPECT_EQ(result->value, 2) << kit;
  }
}

TEST(TivroContextMenu, FallbackItemsColoursAndIconColumn) {
  TivroFallbackMenu plain(tivroMenuLines(entries()));
  EXPECT_FALSE(plain.reservesIcon());
  EXPECT_EQ(plain.actionAt(1)->text(), "Rock && Roll");  // an ampersand, not a mnemonic
  EXPECT_EQ(plain.actionAt(2)->isSeparator(), true);
  auto lines = tivroMenuLines(entries());
  lines[0].checked = true;
  EXPECT_TRUE(TivroFallbackMenu(lines).reservesIcon());
  lines[0].checked = false;
  lines[1].icon = TivroIcons::trash;
  EXPECT_TRUE(TivroFallbackMenu(lines).reservesIcon());

  struct Row { TivroMenuLine line; quint32 color; };
  const Row rows[] = {
      {{.label = "A"}, 0xFFF3F6FA},
      {{.label = "A", .tone = TivroContextMenuActionTone::danger}, 0xFFE06C75},
      {{.label = "A", .enabled = false, .tone = TivroContextMenuActionTone::danger}, 0xFF7C8695},
  };
  for (const auto& r : rows) EXPECT_EQ(TivroFallbackMenu::labelColor(r.line).rgba(), r.color);

  plain.popup(QPoint(10, 10));
  test::drainEvents();
  // 28 px items and 4 px dividers; 160 px rows padded 12 px.
  EXPECT_EQ(plain.actionGeometry(plain.actionAt(0)).height(), 28);
  EXPECT_EQ(plain.actionGeometry(plain.actionAt(2)).height(), 4);
  EXPECT_GE(plain.width(), 184);
  plain.hide();
}

TEST(TivroContextMenu, DismissedFallbackGivesNothing) {
  OverlayWindow w;
  auto* place = new QWidget;
  w.place(place);
  auto result = test::capture(showTivroContextMenu<int>(place, w.global({40, 40}), entries()));
  auto* menu = qobject_cast<TivroFallbackMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(menu, Qt::Key_Escape);
  test::drainEvents();
  ASSERT_TRUE(result->done);
  EXPECT_FALSE(result->value.has_value());
}

}  // namespace
}  // namespace tivro
