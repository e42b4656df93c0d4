/*
 * Checks that one call opens the kit's menu inside a kit scope and a fallback popup elsewhere, and
 * that both hand back the chosen value. The result arrives later: a test captures it while opening
 * the menu, sends keys, lets events run and only then reads `done` and `value`. Other tests check
 * the fallback's labels, sizes and colours, including whether its text stands out enough from the
 * panel.
 */
#include <gtest/gtest.h>

#include "ui/components/tivro_context_menu.h"
#include "ui/za4/za4_menu.h"
#include "za4_overlay_test_support.h"

namespace tivro {
namespace {

using test::OverlayWindow;
using IntAction = TivroContextMenuAction<int>;
using IntEntries = std::vector<TivroContextMenuEntry<int>>;

IntEntries intEntries() {
  return {IntAction{.value = 1, .label = "Cut"}, IntAction{.value = 2, .label = "Rock & Roll"},
          TivroContextMenuDivider{},
          IntAction{.value = 3, .label = "Delete", .tone = TivroContextMenuActionTone::danger}};
}

TEST(TivroContextMenu, KitMenuInsideTheKitAndFallbackOutsideGiveTheSameValue) {
  for (bool kit : {true, false}) {
    OverlayWindow w(Za4Appearance::dark);
    auto* place = new QWidget;
    if (kit) Za4Scope::install(place);
    w.place(place);
    auto result = test::capture(showTivroContextMenu<int>(place, w.global({40, 40}), intEntries()));
    w.settle();
    if (kit) {
      // The kit menu is a page in the window's overlay, so w.top() finds it. The fallback is a
      // popup of its own: no route is open, and Qt reports it as the active popup.
      ASSERT_NE(w.top(), nullptr);
      EXPECT_NE(w.top()->page()->findChild<Za4Menu*>(), nullptr);
      // The first Down lands on "Cut" and the second on "Rock & Roll", so Return gives 2.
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
  TivroFallbackMenu plain(tivroMenuLines(intEntries()));
  EXPECT_FALSE(plain.reservesIcon());
  EXPECT_EQ(plain.actionAt(1)->text(), "Rock && Roll");  // an ampersand, not a mnemonic
  EXPECT_EQ(plain.actionAt(2)->isSeparator(), true);
  auto lines = tivroMenuLines(intEntries());
  // One checked line or one line with an icon is enough to reserve the column for the whole menu,
  // so that labels stay aligned.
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
  // The last row is both disabled and dangerous, and the disabled grey wins over the danger red.
  for (const auto& r : rows) EXPECT_EQ(TivroFallbackMenu::labelColor(r.line).rgba(), r.color);

  // The item geometry is read after the popup is shown and laid out.
  plain.popup(QPoint(10, 10));
  test::drainEvents();
  // 28 px items and 4 px dividers; 160 px rows padded 12 px.
  EXPECT_EQ(plain.actionGeometry(plain.actionAt(0)).height(), 28);
  EXPECT_EQ(plain.actionGeometry(plain.actionAt(2)).height(), 4);
  EXPECT_GE(plain.width(), 184);
  plain.hide();
}

// A label longer than the 160 px row widens the popup up to the asked width; past that it is
// cut with an ellipsis.
TEST(TivroContextMenu, FallbackRowFitsTheLongestLabel) {
  const QString label = QStringLiteral("LEFT (Primary) · 1920 × 1080 · HDMI");
  const int advance = QFontMetrics(TivroFallbackMenu::labelFont()).horizontalAdvance(label);
  // The label's width depends on the font in use. These two checks make sure it lies between the
  // default row of 160 and the limit of 320 - 24 = 296; outside that range the test would show
  // nothing about widening.
  ASSERT_GT(advance, 160);
  ASSERT_LT(advance, 320 - 24);
  EXPECT_EQ(TivroFallbackMenu({{.label = "Cut"}}).rowWidth(), 160);
  TivroFallbackMenu wide({{.label = "Cut"}, {.label = label}}, nullptr, std::nullopt, 320);
  EXPECT_GE(wide.rowWidth(), advance);
  // Eighty wide letters run past the limit, so the row stops at exactly 296.
  EXPECT_EQ(TivroFallbackMenu({{.label = QString(80, 'W')}}, nullptr, std::nullopt, 320).rowWidth(), 320 - 24);
  wide.popup(QPoint(10, 10));
  test::drainEvents();
  // Measured on the short "Cut": each item takes the width of the longest label plus 12 px of
  // padding on both sides.
  EXPECT_GE(wide.actionGeometry(wide.actionAt(0)).width(), wide.rowWidth() + 24);
  wide.hide();
}

// Opened from a themed window outside the kit's scope (the sidebars, the template bin), the
// popup takes that window's menu colours, so its labels read in every appearance, as the kit
// menu's do on its glass.
TEST(TivroContextMenu, MenusReadInEveryAppearance) {
  for (Za4Appearance appearance : {Za4Appearance::light, Za4Appearance::dark, Za4Appearance::booth}) {
    SCOPED_TRACE(int(appearance));
    OverlayWindow w(appearance);
    auto* place = new QWidget;
    w.place(place);
    const Za4Theme theme = Za4Theme::of(place);
    const Za4MenuColors kit = za4MenuColors(theme);
    for (const QColor& text : {kit.text, kit.danger}) {
      EXPECT_GE(za4ContrastRatio(text, kit.panel), za4MinimumTextContrast) << text.name().toStdString();
      // The glass lets the canvas show through, so it is blended with the canvas first; contrast
      // is measured against the colour that results.
      const QColor glass = za4Color(za4Composite(theme.glassColor().rgba(), theme.c().canvas));
      EXPECT_GE(za4ContrastRatio(text, glass), za4MinimumTextContrast) << "kit menu";
    }

    auto result = test::capture(showTivroContextMenu<int>(place, w.global({40, 40}), intEntries()));
    auto* menu = qobject_cast<TivroFallbackMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->colors().panel, kit.panel);
    EXPECT_EQ(menu->colorOf(tivroMenuLines(intEntries())[0]), kit.text);
    EXPECT_EQ(menu->colorOf(tivroMenuLines(intEntries())[3]), kit.danger);
    // What it draws: the panel above the first item, and label pixels that read on it.
    const QImage shot = menu->grab().toImage();
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, 3).rgb(), kit.panel.rgb());
    double strongest = 1;
    // Goes through the 28 px band of the first item and keeps the best contrast found. Antialiased
    // edges are weaker than the letter's core, so one strong pixel is enough. The start value 1 is
    // the contrast of a colour with itself.
    for (int y = 8; y < 8 + 28; ++y) {
      for (int x = 0; x < shot.width(); ++x) strongest = std::max(strongest, za4ContrastRatio(shot.pixelColor(x, y), kit.panel));
    }
    EXPECT_GE(strongest, za4MinimumTextContrast);
    // Closes the popup before the next appearance, so that activePopupWidget() can't return this
    // one again.
    QTest::keyClick(menu, Qt::Key_Escape);
    test::drainEvents();
    EXPECT_TRUE(result->done);
  }
  // Opened where no kit theme is, the older dark look's light labels lie on its dark panel.
  TivroFallbackMenu plain(tivroMenuLines(intEntries()));
  EXPECT_GE(za4ContrastRatio(plain.colorOf({.label = "A"}), plain.colors().panel), za4MinimumTextContrast);
}

TEST(TivroContextMenu, DismissedFallbackGivesNothing) {
  OverlayWindow w;
  auto* place = new QWidget;
  w.place(place);
  auto result = test::capture(showTivroContextMenu<int>(place, w.global({40, 40}), intEntries()));
  auto* menu = qobject_cast<TivroFallbackMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(menu, Qt::Key_Escape);
  test::drainEvents();
  // Dismissing completes the result with no value, so a caller that waits for it isn't left
  // hanging.
  ASSERT_TRUE(result->done);
  EXPECT_FALSE(result->value.has_value());
}

}  // namespace
}  // namespace tivro
