/*
 * Checks the list rows: tree rows and their children, the selectable row and the navigation row. A
 * row combines several inputs, such as tap, double tap, chevron, context menu, hover and
 * selection, and the tests check which of them wins and what a row without a tap handler still
 * does. Backgrounds are read as target colours where possible, so no clock step is needed, and two
 * helpers supply clicks and the accessible state.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include "ui/za4/za4_rows.h"
#include "ui/za4/za4_tally.h"
#include "ui/za4/za4_views.h"
#include "ui_test_support.h"

namespace tivro {
namespace {

using test::KitWindow;

// The default point is at half the height of a 28 px row. Smaller targets such as the chevron need
// a point of their own.
void click(QWidget* w, QPoint at = QPoint(40, 14)) { QTest::mouseClick(w, Qt::LeftButton, {}, at); }

// Without an interface this returns a state with no flags set, so a test that expects a flag fails
// instead of reading through a null pointer.
QAccessible::State stateOf(QWidget* w) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  return iface ? iface->state() : QAccessible::State();
}

TEST(Za4TreeRow, DoubleTapRunsTheTapTwiceAndTheDoubleTapOnce) {
  KitWindow w;
  auto* row = new Za4TreeRow(TivroIcons::book, "Sunday");
  int taps = 0, doubles = 0;
  row->setOnTap([&] { ++taps; });
  row->setOnDoubleTap([&] { ++doubles; });
  w.place(row);
  row->resize(240, 28);
  click(row);
  // The clicks follow each other at once in real time, so the window's clock alone separates them:
  // 150 ms apart makes a double tap, 300 ms does not. Each tap is reported right away rather than
  // held back to see if a second one follows.
  w.clock->advance(150);
  click(row);
  EXPECT_EQ(taps, 2);
  EXPECT_EQ(doubles, 1);
  // A long pause keeps the third click from pairing with the second.
  w.clock->advance(1000);
  click(row);
  w.clock->advance(300);
  click(row);
  EXPECT_EQ(taps, 4);
  EXPECT_EQ(doubles, 1);
}

TEST(Za4TreeRow, WithoutTapItIsDisabledButItsChevronToggles) {
  KitWindow w;
  auto* row = new Za4TreeRow(TivroIcons::book, "Sunday");
  int toggles = 0;
  row->setOnToggle([&] { ++toggles; });
  w.place(row);
  row->resize(240, 28);
  // The row reports itself disabled while its chevron still takes clicks. Qt disables children
  // with their parent, so switching off the whole row widget would silence the chevron too.
  EXPECT_TRUE(stateOf(row).disabled);
  // Press and release are sent separately so that the pressed state can be read in between.
  QTest::mousePress(row, Qt::LeftButton, {}, QPoint(120, 14));
  EXPECT_FALSE(row->pressState().pressed);
  QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(120, 14));
  ASSERT_NE(row->toggleButton(), nullptr);
  EXPECT_EQ(row->toggleButton()->objectName(), "za4-tree-row-toggle-Sunday");
  EXPECT_EQ(row->toggleButton()->accessibleName(), "Expand Sunday");
  click(row->toggleButton(), QPoint(8, 8));
  EXPECT_EQ(toggles, 1);
  row->setExpanded(true);
  EXPECT_EQ(row->toggleButton()->accessibleName(), "Collapse Sunday");
  w.clock->runUntilIdle();
  // A quarter turn takes the chevron from its collapsed to its expanded direction.
  EXPECT_NEAR(row->chevronTurns(), 0.25, 1e-9);
  // A tap on the chevron does not also tap the row.
  int taps = 0;
  row->setOnTap([&] { ++taps; });
  click(row->toggleButton(), QPoint(8, 8));
  EXPECT_EQ(toggles, 2);
  EXPECT_EQ(taps, 0);
}

TEST(Za4TreeRow, BackgroundByState) {
  KitWindow w(Za4Appearance::dark);
  auto* row = new Za4TreeRow(TivroIcons::book, "Library");
  row->setOnTap([] {});
  row->setFillWhenExpanded(true);
  w.place(row);
  EXPECT_EQ(row->targetDecoration().color.alpha(), 0);
  row->setExpanded(true);
  EXPECT_EQ(row->targetDecoration().color.rgba(), za4DarkColors.fill);
  // Collapsed first, so that the colour read next comes from the hover and not from the expanded
  // fill.
  row->setExpanded(false);
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(row, &enter);
  EXPECT_EQ(row->targetDecoration().color.rgba(), za4DarkColors.s2);
  EXPECT_EQ(row->objectName(), "za4-tree-row-Library");
  EXPECT_EQ(Za4ToolTip::textOf(row), "Library");
  auto* field = new Za4TextView("Library", Za4Type::body);
  row->setRenameField(field);
  // While the name is being edited the field takes the title's place, and the tooltip that repeats
  // the title goes away.
  EXPECT_TRUE(Za4ToolTip::textOf(row).isEmpty());
  EXPECT_FALSE(field->isHidden());
}

TEST(Za4TreeChildRow, StatusLabelsChipAndSelection) {
  KitWindow w;
  auto* row = new Za4TreeChildRow(TivroIcons::textBox, "Psalm 23", Qt::blue);
  row->setOnTap([] {});
  row->setStatus(Za4TreeItemStatus::next);
  w.place(row);
  row->resize(260, 28);
  EXPECT_EQ(row->accessibleName(), "Psalm 23, up next");
  auto* status = row->findChild<Za4TextView*>("za4-tree-child-status");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text(), "Up next");
  EXPECT_FALSE(row->isSelected());
  row->setStatus(Za4TreeItemStatus::live);
  EXPECT_EQ(row->accessibleName(), "Psalm 23, live");
  // Both forms of the status share one object name, so the type asked for is what tells the chip
  // from the text.
  EXPECT_NE(row->findChild<Za4TallyChip*>("za4-tree-child-status"), nullptr);
  // Nothing has selected the row; being live is enough to make it count as selected.
  EXPECT_TRUE(row->isSelected());
  const QImage img = w.render();
  const QRectF bar = row->selectedBarRect().translated(row->pos());
  // A 16 px bar centred in a 28 px row leaves 6 px above it, so 26 is the row's y of 20 plus 6.
  EXPECT_EQ(bar, QRectF(20, 26, 2, 16));
  EXPECT_TRUE(test::near(test::pixel(img, bar.center().x(), bar.center().y()), za4LightColors.selectionRing, 30));
  EXPECT_NE(row->findChild<QWidget*>("za4-tree-child-bar"), nullptr);
}

TEST(Za4RowFrame, SecondaryPressReportsTheGlobalPoint) {
  KitWindow w;
  auto* row = new Za4TreeRow(TivroIcons::book, "Sunday");
  std::optional<QPoint> at;
  // The menu handler runs on the press, with no release sent and no tap handler set. The optional
  // tells a missing call from a point at 0, 0.
  row->setOnContextMenu([&](const QPoint& p) { at = p; });
  w.place(row);
  row->resize(240, 28);
  QTest::mousePress(row, Qt::RightButton, {}, QPoint(30, 10));
  ASSERT_TRUE(at.has_value());
  EXPECT_EQ(*at, row->mapToGlobal(QPoint(30, 10)));
}

TEST(Za4SelectableRow, HoverOnlyWithATap) {
  KitWindow w;
  auto* row = new Za4SelectableRow(new Za4TextView("Layout A", Za4Type::body));
  w.place(row);
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(row, &enter);
  EXPECT_TRUE(row->isHovered());
  // The hover is tracked but not drawn, since a highlight would promise a click that does nothing.
  // Setting a handler shows it at once, without a new enter event.
  EXPECT_EQ(row->backgroundColor().alpha(), 0);
  int taps = 0;
  row->setOnTap([&] { ++taps; });
  EXPECT_EQ(row->backgroundColor().rgba(), za4LightColors.s2);
  click(row, QPoint(10, 10));
  EXPECT_EQ(taps, 1);
  row->setSelected(true);
  // The pointer has not left the row, so selection takes precedence over the hover colour.
  EXPECT_EQ(row->backgroundColor().rgba(), za4LightColors.accentTint);
}

TEST(Za4NavRow, SelectedLook) {
  KitWindow w;
  auto* row = new Za4NavRow(TivroIcons::stage, "Outputs");
  row->setOnTap([] {});
  w.place(row);
  EXPECT_EQ(row->objectName(), "za4-nav-row-Outputs");
  EXPECT_EQ(row->height(), 28);
  row->setSelected(true);
  EXPECT_EQ(row->targetDecoration().color.rgba(), za4LightColors.accentTint);
  // The selection must reach assistive tools too, not just the painted background.
  EXPECT_TRUE(stateOf(row).selected);
}

}  // namespace
}  // namespace tivro
