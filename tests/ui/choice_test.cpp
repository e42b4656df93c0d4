/*
 * Drives the selection controls with synthetic clicks and keys and checks what they report, how
 * they look and what state they end in. The tests build each control, put it in a test window and
 * record its reports through handlers that write to local variables. Where layout, animation or a
 * coroutine has to finish first, a test measures, runs the window's clock or processes events
 * before it reads the result. Two tests skip the input and check plain computed values instead:
 * the menu request and the size metrics.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <qcoro/qcorosignal.h>

#include "ui/za4/za4_choice_card.h"
#include "ui/za4/za4_pop_up_button.h"
#include "ui/za4/za4_segmented.h"
#include "ui/za4/za4_switch.h"
#include "ui/za4/za4_views.h"
#include "support/test_support.h"
#include "ui_test_support.h"

namespace tivro {
namespace {

using test::KitWindow;

// Clicks the middle in the widget's own coordinates, so the widget must have its size before this
// is called.
void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2)); }

// A tap on the selected segment reports nothing, while a tap on another reports that segment's
// value, here 2. The report does not move the thumb, which is still expected under segment 1 after
// the tap.
TEST(Za4SegmentedControl, TapsSelectionAndThumb) {
  KitWindow w;
  auto* seg = new Za4SegmentedControl({{0, "Slides"}, {1, "Media"}, {2, "Audio"}}, 1);
  QVariantList changes;
  seg->setOnChanged([&](const QVariant& v) { changes << v; });
  w.place(seg);
  // The thumb's rectangle comes from the laid out segments, so it is measured after the control is
  // placed and again after the selection changes.
  seg->indicator()->measureNow();
  tap(seg->segments()[1]);
  EXPECT_TRUE(changes.isEmpty());  // already selected
  tap(seg->segments()[2]);
  EXPECT_EQ(changes, QVariantList{2});
  EXPECT_EQ(seg->sizeHint().height(), 28);
  EXPECT_EQ(seg->segments()[0]->objectName(), "za4-segment-Slides");
  EXPECT_EQ(seg->indicator()->storedRect(), QRectF(seg->segments()[1]->geometry()));
  seg->setSelected(7);  // nothing matches: no thumb
  seg->indicator()->measureNow();
  EXPECT_FALSE(seg->selectedIndex().has_value());
  EXPECT_FALSE(seg->indicator()->storedRect().has_value());
  seg->setSize(Za4ControlSize::small);
  EXPECT_EQ(seg->sizeHint().height(), 24);
}

// The three labels are equal, so widths differ only through the count. The second segment has its
// last flag set and no count, yet is as wide as the one showing 42; the third has neither and is
// narrower. A count of up to two digits can thus appear without moving the neighbours.
TEST(Za4SegmentedControl, ReservedCountKeepsTheRoomOfTwoDigits) {
  KitWindow w;
  auto* seg = new Za4SegmentedControl({{0, "Media", nullptr, std::nullopt, 42, false},
                                       {1, "Media", nullptr, std::nullopt, std::nullopt, true},
                                       {2, "Media", nullptr, std::nullopt, std::nullopt, false}},
                                      0);
  w.place(seg);
  const auto s = seg->segments();
  EXPECT_EQ(s[0]->sizeHint().width(), s[1]->sizeHint().width());
  EXPECT_LT(s[2]->sizeHint().width(), s[1]->sizeHint().width());
}

TEST(Za4PageTabs, TheCurrentTabReportsToo) {
  KitWindow w;
  auto* tabs = new Za4PageTabs({{0, "Show"}, {1, "Scripture"}, {2, "Media"}, {3, "Setup"}}, 0);
  QVariantList changes;
  tabs->setOnChanged([&](const QVariant& v) { changes << v; });
  w.place(tabs);
  // Tab 0 is the current one and still reports, unlike a selected segment, so the expected list is
  // 0 and then 3.
  tap(tabs->tabs()[0]);
  tap(tabs->tabs()[3]);
  EXPECT_EQ(changes, (QVariantList{0, 3}));
  EXPECT_EQ(tabs->accessibleName(), "Pages");
  EXPECT_EQ(tabs->tabs()[1]->objectName(), "za4-page-tab-Scripture");
  EXPECT_EQ(tabs->tabs()[1]->height(), 32);
}

// Squeezed below their width, segments and page tabs cut their labels with an ellipsis and read
// them whole in their tooltips.
TEST(Za4SegmentedControl, SqueezedLabelsAreElidedWithATooltip) {
  KitWindow w;
  auto* seg = new Za4SegmentedControl({{0, "Running"}, {1, "Under 1 minute"}, {2, "Over time"}}, 0);
  w.place(seg);
  const int full = seg->sizeHint().width();
  // Half the wanted width leaves too little room for the three labels together. Events are drained
  // afterwards so that the new widths and tooltips are in place before they are read.
  seg->setGeometry(0, 0, full / 2, seg->sizeHint().height());
  test::drainEvents();
  int squeezed = 0;
  for (Za4Pressable* s : seg->segments()) {
    // A segment that still has its full width is skipped, as it needs no tooltip.
    if (s->width() >= s->sizeHint().width()) continue;
    ++squeezed;
    EXPECT_EQ(s->toolTip(), s->accessibleName());
  }
  // Without this check the loop could skip every segment and the test would pass having compared
  // nothing.
  EXPECT_GT(squeezed, 0);
  // Back at full width the tooltips must be cleared again, not just left over from the squeeze.
  seg->setGeometry(0, 0, full, seg->sizeHint().height());
  test::drainEvents();
  for (Za4Pressable* s : seg->segments()) EXPECT_TRUE(s->toolTip().isEmpty()) << s->accessibleName().toStdString();
}

TEST(Za4Switch, LooksAndToggles) {
  const Za4Colors& c = za4LightColors;
  // The first flag is the value and the second says whether the switch is enabled. On and enabled
  // gives an accent track with a white knob and transparent borders.
  EXPECT_EQ(za4SwitchLook(c, true, true), (Za4SwitchLook{za4Color(c.accent), QColor(0, 0, 0, 0), Qt::white,
                                                         QColor(0, 0, 0, 0)}));
  EXPECT_EQ(za4SwitchLook(c, false, true).trackBorder, za4Color(c.outline));
  EXPECT_EQ(za4SwitchLook(c, false, false).track, za4Color(c.fill));
  KitWindow w;
  // The switch has no change handler yet and is therefore expected to be disabled. Setting one
  // further down is what lets the tap through.
  auto* sw = new Za4Switch(true);
  w.place(sw);
  // Disabled and on: the tinted track, a surface knob at the right end.
  EXPECT_FALSE(sw->isEnabled());
  EXPECT_EQ(sw->track()->look().track, za4Color(c.accentTint));
  EXPECT_EQ(sw->track()->look().knob, za4Color(c.surface));
  EXPECT_DOUBLE_EQ(sw->track()->knobRect().right(), 30);
  std::optional<bool> reported;
  sw->setOnChanged([&](bool v) { reported = v; });
  tap(sw);
  // The switch was on, so the tap reports the opposite value, false.
  EXPECT_EQ(reported, false);
  // The new value is set by the caller, and the clock then runs until the knob's slide has ended.
  // Read earlier, the knob could still be on its way from the right end to its resting place at 2.
  sw->setValue(false);
  w.clock->runUntilIdle();
  EXPECT_DOUBLE_EQ(sw->track()->knobRect().left(), 2);
}

TEST(Za4PopUpButton, OpensOnceAndLooksPressedUntilTheMenuCloses) {
  KitWindow w;
  auto* button = new Za4PopUpButton("Fade");
  QObject menu;  // renaming it closes the menu
  int opens = 0;
  // The returned task stays suspended until the menu object's name changes, and the button counts
  // as open for just as long.
  button->setOnOpen([&](QWidget* anchor) -> QCoro::Task<> {
    EXPECT_EQ(anchor, button);
    ++opens;
    co_await qCoro(&menu, &QObject::objectNameChanged);
  });
  w.place(button);
  tap(button);
  // The second tap comes while the first task is still waiting and must not call the handler
  // again.
  tap(button);
  EXPECT_EQ(opens, 1);
  EXPECT_TRUE(button->isOpen());
  EXPECT_EQ(button->targetDecoration().color.rgba(), za4LightColors.fillP);
  // Qt emits this signal only when the name really changes, so the two closings in this test use
  // different names.
  menu.setObjectName("closed");
  // The coroutine may need some turns of the event loop to finish. The limit of five makes a
  // button that stays open fail the check below instead of hanging the test.
  for (int i = 0; i < 5 && button->isOpen(); ++i) QCoreApplication::processEvents();
  EXPECT_FALSE(button->isOpen());
  EXPECT_EQ(button->targetDecoration().color.rgba(), za4LightColors.fill);
  tap(button);
  EXPECT_EQ(opens, 2);
  // Closed again, so that the test ends with no menu waiting.
  menu.setObjectName("closed again");
  for (int i = 0; i < 5 && button->isOpen(); ++i) QCoreApplication::processEvents();
  EXPECT_FALSE(button->isOpen());
}

// An error thrown by the menu handler must reach whoever awaits open(), and must also reset the
// open state, or the button would refuse later taps.
TEST(Za4PopUpButton, AFailingMenuLeavesTheOpenState) {
  KitWindow w;
  auto* button = new Za4PopUpButton("Fade");
  int opens = 0;
  button->setOnOpen([&](QWidget*) -> QCoro::Task<> {
    ++opens;
    throw std::runtime_error("no menu");
    // Never reached, but it makes the lambda a coroutine, so the exception is stored in the task
    // instead of leaving the call itself.
    co_return;
  });
  w.place(button);
  bool threw = false;
  // The handler throws without ever suspending, so the error callback has already run when the
  // next line reads the flag.
  button->open().then([] {}, [&](const std::exception&) { threw = true; });
  EXPECT_TRUE(threw);
  EXPECT_FALSE(button->isOpen());
  tap(button);
  // The counter rises before the throw, so 2 shows that the tap did call the handler a second
  // time.
  EXPECT_EQ(opens, 2);
}

// Values carry their own labels and the one equal to the current value, 3, is checked. The menu
// starts at the button's bottom left corner in global coordinates.
TEST(Za4PopUpButton, MenuRequest) {
  KitWindow w;
  auto* anchor = new Za4PopUpButton("Fade");
  w.place(anchor, 30, 40);
  QVariantList eight;
  for (int i = 0; i < 8; ++i) eight << i;
  auto labelOf = [](const QVariant& v) { return QStringLiteral("Item %1").arg(v.toInt()); };
  Za4PopUpMenuRequest r = za4PopUpMenuRequest(anchor, eight, 3, labelOf);
  EXPECT_FALSE(r.filter);
  // Stops the test on a wrong size, since the lines below index into the list.
  ASSERT_EQ(r.items.size(), 8u);
  EXPECT_EQ(r.items[3].label, "Item 3");
  EXPECT_TRUE(r.items[3].checked);
  EXPECT_FALSE(r.items[2].checked);
  EXPECT_EQ(r.position, anchor->mapToGlobal(QPoint(0, anchor->height())));
  // Eight items come without a filter and the ninth brings one, so the limit lies between these
  // two lengths.
  eight << 8;
  r = za4PopUpMenuRequest(anchor, eight, 3, labelOf);
  EXPECT_TRUE(r.filter);
  EXPECT_EQ(r.filterHint, "Filter");
}

TEST(Za4PopUpButton, VariantMetrics) {
  struct Row { Za4ControlSize size; bool compact; Za4PopUpMetrics m; };
  for (const Row& r : {Row{Za4ControlSize::mini, false, {11, 20, 6, 2, 5}}, Row{Za4ControlSize::mini, true, {11, 22, 8, 6, 6}},
                       Row{Za4ControlSize::small, true, {12, 24, 8, 4, 6}}, Row{Za4ControlSize::xLarge, false, {13, 28, 10, 6, 7}}}) {
    const Za4PopUpMetrics m = Za4PopUpMetrics::forVariant(r.size, r.compact);
    // The fields are compared one by one so that a failure names the metric that differs.
    EXPECT_EQ(m.height, r.m.height);
    EXPECT_EQ(m.padLeft, r.m.padLeft);
    EXPECT_EQ(m.padRight, r.m.padRight);
    EXPECT_EQ(m.radius, r.m.radius);
    EXPECT_EQ(m.fontSize, r.m.fontSize);
  }
}

// Up and Down move the focus among the rows, but a text field placed between them keeps its arrow
// keys.
TEST(Za4ChoiceCard, ArrowsMoveBetweenRowsButNotOutOfATextField) {
  KitWindow w;
  auto* a = new Za4ChoiceRow("Automatic", "Let the system choose", true);
  auto* b = new Za4ChoiceRow("Manual", "Pick one", false);
  a->setOnTap([] {});
  b->setOnTap([] {});
  auto* field = new QLineEdit;
  auto* c = new Za4ChoiceRow("Custom", "Type a name", false);
  c->setOnTap([] {});
  auto* card = new Za4ChoiceCard({a, b, field, c}, "Adapter");
  w.place(card, 40, 20);
  // The card is given x 40 and width 300 and extends itself by 12 on both sides: 40 - 12 = 28 and
  // 300 + 2 * 12 = 324.
  card->setGeometry(40, 20, 300, card->sizeHint().height());
  // Widgets report keyboard focus only in an active window, so the focus checks below depend on
  // this wait.
  QApplication::setActiveWindow(w.window.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
  EXPECT_EQ(card->width(), 324);  // 12 px beyond each side of what it was given
  EXPECT_EQ(card->x(), 28);
  a->setFocus(Qt::TabFocusReason);
  // The key goes to whichever widget has the focus at that moment, so the Up below starts from the
  // row that Down reached.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_TRUE(b->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  EXPECT_TRUE(a->hasFocus());
  field->setFocus();
  // Row c follows the field in the card, so a Down handled by the card would have moved the focus
  // there.
  QTest::keyClick(field, Qt::Key_Down);
  EXPECT_TRUE(field->hasFocus());
  // A row is announced as a checked radio button.
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(a);
  EXPECT_EQ(iface->role(), QAccessible::RadioButton);
  EXPECT_TRUE(iface->state().checked);
  EXPECT_EQ(a->targetDecoration().color.rgba(), za4LightColors.accentTint);
  EXPECT_EQ(a->radio()->glyph(), TivroIcons::radioOn);
}

}  // namespace
}  // namespace tivro
