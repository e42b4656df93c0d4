/*
 * Covers the colour well from its hex helpers up to the popover it opens. Colours are 32-bit
 * values with the alpha in the top byte, and much of the testing concerns what becomes of that
 * byte when a colour is picked, typed or given a new opacity. The fixture collects the reported
 * colours and opens the popover with a real click, so the tests go through the same path as a
 * user.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "ui/za4/za4_color_well.h"
#include "ui/za4/za4_number_field.h"
#include "ui/za4/za4_popover.h"
#include "ui/za4/za4_text_editor.h"
#include "za4_overlay_test_support.h"

namespace tivro {
namespace {

// Parsed colours come out opaque, with FF as alpha. Case and outer spaces do not matter, and a
// single # is accepted even in the middle, but two are refused. A plus sign is refused although
// "+196F3" has six characters, so counting characters is not enough.
TEST(Za4ColorHex, ParseTable) {
  struct Row { QString text; std::optional<quint32> color; };
  const Row rows[] = {
      {"2196F3", 0xFF2196F3},   {"2196f3", 0xFF2196F3}, {"#2196F3", 0xFF2196F3},
      {"  #2196f3 ", 0xFF2196F3}, {"000000", 0xFF000000}, {"2196F", std::nullopt},
      {"2196F3A", std::nullopt}, {"2196G3", std::nullopt}, {"", std::nullopt},
      {"##2196F3", std::nullopt}, {"21#96F3", 0xFF2196F3}, {"+196F3", std::nullopt},
  };
  for (const Row& r : rows) EXPECT_EQ(za4ParseHex(r.text), r.color) << r.text.toStdString();
  // Leading zeros are kept, so black has six digits, and the alpha is left out: 0x802196F3 gives
  // "2196F3".
  EXPECT_EQ(za4HexOf(0xFF000000), "000000");
  EXPECT_EQ(za4HexOf(0x802196F3), "2196F3");
}

TEST(Za4ColorHex, TallyLikeColoursAndSectionSwatches) {
  struct Row { quint32 color; bool tallyLike; };
  // The red and the greens count as tally-like. The pink, the brown and the colours without a hue
  // do not, though pink and brown are partly red.
  for (const Row r : {Row{0xFFF44336, true}, Row{0xFF4CAF50, true}, Row{0xFF8BC34A, true}, Row{0xFFE91E63, false},
                      Row{0xFF795548, false}, Row{0xFFFFFFFF, false}, Row{0xFF000000, false}, Row{0xFF808080, false}}) {
    EXPECT_EQ(isTallyLikeColor(r.color), r.tallyLike) << std::hex << r.color;
  }
  const std::vector<quint32> section{0xFFFFFFFF, 0xFF000000, 0xFFE91E63, 0xFF9C27B0, 0xFF3F51B5, 0xFF2196F3,
                                     0xFF00BCD4, 0xFF009688, 0xFFFFC107, 0xFFFF9800, 0xFF795548};
  EXPECT_EQ(sectionColorSwatches(), section);
  EXPECT_EQ(za4DefaultSwatches().size(), 14u);
}

struct WellFixture {
  test::OverlayWindow w;
  Za4ColorWell* well;
  std::vector<quint32> changes;
  // Starts with a given colour, alpha included, and with the opacity field shown or left out.
  WellFixture(quint32 color, bool showOpacity) : well(new Za4ColorWell(color, "Text colour")) {
    well->setShowOpacity(showOpacity);
    well->setOnChanged([this](quint32 c) { changes.push_back(c); });
    w.place(well);
    well->resize(260, well->sizeHint().height());
  }
  // Returns null when no popover came up, so callers assert on the result before using it.
  // Settling first gives the popover time to open.
  Za4ColorPopoverContent* open() {
    QTest::mouseClick(well->button(), Qt::LeftButton, {}, QPoint(10, 10));
    w.settle();
    Za4Route* route = w.top();
    return route ? route->page()->findChild<Za4ColorPopoverContent*>() : nullptr;
  }
};

TEST(Za4ColorWell, PickingKeepsOrDropsTheOpacity) {
  WellFixture f(0x80FF0000, true);
  ASSERT_NE(f.well->opacityField(), nullptr);
  // 0x80 is 128, and 128 / 255 is about 50.2 percent, shown as 50.
  EXPECT_EQ(f.well->opacityField()->value(), 50);
  EXPECT_EQ(f.well->opacityField()->objectName(), "za4-color-opacity");
  EXPECT_EQ(f.well->accessibleName(), "Text colour FF0000");
  Za4ColorPopoverContent* content = f.open();
  ASSERT_NE(content, nullptr);
  QTest::mouseClick(content->swatch(0xFF2196F3), Qt::LeftButton);
  f.w.settle();
  // The original alpha byte is carried over as it was. Working it out again from the displayed 50
  // percent would give 7F instead of 80.
  EXPECT_EQ(f.changes, std::vector<quint32>{0x802196F3});
  WellFixture g(0x80FF0000, false);
  EXPECT_EQ(g.well->opacityField(), nullptr);
  content = g.open();
  ASSERT_NE(content, nullptr);
  QTest::mouseClick(content->swatch(0xFF2196F3), Qt::LeftButton);
  g.w.settle();
  // Without an opacity field the old alpha is dropped and the picked colour is opaque.
  EXPECT_EQ(g.changes, std::vector<quint32>{0xFF2196F3});
}

TEST(Za4ColorWell, OpacityPercentToAlpha) {
  WellFixture f(0x80336699, true);
  EXPECT_EQ(f.well->withOpacityPercent(100), 0xFF336699u);
  EXPECT_EQ(f.well->withOpacityPercent(50), 0x7F336699u);  // 127, just below 127.5
  // At zero percent the colour digits survive, so raising the opacity later brings the same colour
  // back.
  EXPECT_EQ(f.well->withOpacityPercent(0), 0x00336699u);
  Za4TextEditor* editor = f.well->opacityField()->editor();
  editor->setFocus();
  editor->selectAll();
  QTest::keyClicks(editor, "100");
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_FALSE(f.changes.empty());
  // Only the last report is compared, so the test does not depend on whether typing reports values
  // on the way to 100.
  EXPECT_EQ(f.changes.back(), 0xFF336699u);
}

TEST(Za4ColorPopover, CurrentSwatchHexEntryAndEscape) {
  WellFixture f(0x802196F3, true);
  Za4ColorPopoverContent* content = f.open();
  ASSERT_NE(content, nullptr);
  // Marked although the current colour is half transparent.
  EXPECT_TRUE(content->swatch(0xFF2196F3)->property("_za4_selected").toBool());
  EXPECT_FALSE(content->swatch(0xFFFFFFFF)->property("_za4_selected").toBool());
  // The object name carries all eight digits in lower case, alpha first.
  EXPECT_NE(content->findChild<QWidget*>("za4-color-swatch-ffffffff"), nullptr);
  EXPECT_EQ(content->hexField()->text(), "2196F3");
  EXPECT_TRUE(content->hexField()->editor()->hasFocus());
  Za4TextEditor* hex = content->hexField()->editor();
  // Five digits are no colour, so Return must neither close the popover nor report anything;
  // Escape then closes it, still without a report.
  hex->selectAll();
  QTest::keyClicks(hex, "12345");
  QTest::keyClick(hex, Qt::Key_Return);
  f.w.settle();
  EXPECT_NE(f.w.top(), nullptr);  // invalid: still open, text as typed
  EXPECT_EQ(hex->text(), "12345");
  QTest::keyClick(hex, Qt::Key_Escape);
  f.w.settle();
  EXPECT_EQ(f.w.top(), nullptr);
  EXPECT_TRUE(f.changes.empty());
  // The first popover has been closed, so the content and its editor are fetched again instead of
  // using the old pointers.
  content = f.open();
  hex = content->hexField()->editor();
  hex->selectAll();
  QTest::keyClicks(hex, "#00ff00");
  QTest::keyClick(hex, Qt::Key_Return);
  f.w.settle();
  // A typed colour also takes the well's alpha: 00FF00 with 80 gives 0x8000FF00.
  EXPECT_EQ(f.changes, std::vector<quint32>{0x8000FF00});
}

}  // namespace
}  // namespace tivro
