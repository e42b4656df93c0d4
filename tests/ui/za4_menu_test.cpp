/*
 * Opens menus in a shown test window, drives them with keys, pointer events and an accessibility
 * press, and checks highlight, geometry, colours and the chosen value. Most tests go through
 * MenuFixture, whose open() captures the outcome of the menu's task and settles the entrance. A
 * choice or dismissal then starts an exit, so tests settle again before reading the result. Tests
 * about the backdrop, the entrance and long menus build the window themselves, because they need
 * another appearance, another size or the moments before the transition ends.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>

#include "ui/za4/motion/za4_reduce_motion.h"
#include "ui/za4/za4_menu.h"
#include "ui/za4/za4_popover.h"
#include "ui/za4/za4_text_editor.h"
#include "za4_overlay_test_support.h"

namespace tivro {
namespace {

using test::OverlayWindow;
using Action = TivroContextMenuAction<QString>;
using Entries = std::vector<TivroContextMenuEntry<QString>>;

// The value is the label in lower case, so choosing "Delete" must yield "delete". Expected results
// below rely on this to tell a returned value from a returned label.
Action act(const QString& label, bool enabled = true) {
  return Action{.value = label.toLower(), .label = label, .enabled = enabled};
}

struct MenuFixture {
  OverlayWindow w;
  // Null until open() runs. Afterwards done tells a finished menu from an open one, and an empty
  // value with done set means it was dismissed.
  std::shared_ptr<test::Outcome<std::optional<QString>>> result;

  // The point is given in window coordinates and mapped to global ones for the call. Settling here
  // means that tests start with the entrance finished and the card at its final place.
  void open(Entries entries, Za4MenuOptions options = {}, QPoint at = {100, 100}) {
    result = test::capture(showZa4Menu<QString>(w.window.get(), w.global(at), std::move(entries), options));
    w.settle();
  }
  // Looks the menu up afresh through the topmost route and gives null once no route is open.
  Za4Menu* menu() const {
    Za4Route* r = w.top();
    return r ? r->page()->findChild<Za4Menu*>() : nullptr;
  }
  // Needs an open route: unlike menu(), it does not check top() for null.
  Za4Popover* panel() const { return qobject_cast<Za4Popover*>(w.top()->page()); }
  // cardRect() is relative to the panel, so the panel's position is added before comparing with
  // points in the window.
  QRect card() const {
    const Za4Popover* p = panel();
    return p->cardRect().translated(p->pos());
  }
};

TEST(Za4Menu, PlacementStaysInsideTheOverlay) {
  const QSizeF overlay(1000, 700), menu(200, 120);
  struct Row { QPointF anchor, expected; };
  // The overlay is 1000 by 700 and the menu 200 by 120. At x 950 the menu would end at 1150, so it
  // takes 950 - 200 = 750; at y 650 it takes 650 - 120 = 530. The two axes flip independently, as
  // the rows with only one far coordinate show.
  const Row rows[] = {
      {{100, 100}, {100, 100}},
      {{950, 650}, {750, 530}},  // opens to the left of and above the point
      {{2, 2}, {8, 8}},  // pushed in
      {{990, 100}, {790, 100}},
      {{150, 690}, {150, 570}},
      {{100, 100}, {100, 100}},
  };
  for (const auto& r : rows) EXPECT_EQ(za4MenuPosition(overlay, menu, r.anchor), r.expected) << r.anchor.x();
  // A menu larger than the overlay still starts 8 px in.
  EXPECT_EQ(za4MenuPosition(QSizeF(150, 100), menu, {50, 50}), QPointF(8, 8));
}

TEST(Za4Menu, OpensBesideThePointNearTheWindowEdge) {
  MenuFixture f;
  f.open({act("Rename"), act("Duplicate"), TivroContextMenuDivider{}, act("Delete")}, {}, {790, 590});
  const QRect card = f.card();
  // QRect::right() is left + width - 1, so one is added to get the true edge; bottom() works the
  // same way.
  EXPECT_EQ(card.right() + 1, 790);  // to the left of the point
  EXPECT_EQ(card.bottom() + 1, 590);  // and above it
  EXPECT_GE(card.width(), 160);
  EXPECT_LE(card.width(), 232 + 12);
  EXPECT_EQ(f.w.top()->options().barrierLabel, "Close menu");
}

// The list is as wide as its longest entry (up to the asked width): no label is cut.
TEST(Za4Menu, EveryEntryGetsTheWidthItAsks) {
  // A checked action makes the rows reserve room for a check mark, so the width has to hold in
  // both cases.
  for (const bool check : {false, true}) {
    MenuFixture f;
    Action longest = act(QStringLiteral("LEFT (Primary) · 1600 × 1000"));
    longest.checked = check;
    f.open({act("MID · 1600 × 1000"), longest, TivroContextMenuDivider{}, act("Not assigned", false)},
           {.width = 320});
    Za4Menu* m = f.menu();
    ASSERT_NE(m, nullptr);
    // Indices count dividers too: entry 2 is the divider and has no label to measure.
    for (int i : {0, 1, 3}) {
      const Za4MenuItem* item = m->item(i);
      EXPECT_GE(item->width(), std::ceil(item->naturalWidth())) << i << " check " << check;
    }
    // A visible vertical bar would take width away from the labels.
    EXPECT_EQ(m->scrollArea()->verticalScrollBar()->isVisible(), false);
  }
}

TEST(Za4Menu, ArrowKeysSkipDisabledActionsAndDividersAndWrap) {
  MenuFixture f;
  f.open({act("A", false), act("B"), TivroContextMenuDivider{}, act("C")});
  Za4Menu* m = f.menu();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->hasFocus());
  EXPECT_EQ(m->highlightedIndex(), -1);
  // From no highlight, Down passes disabled 0 to reach 1, passes divider 2 to reach 3, then wraps
  // past 0 back to 1.
  for (int expected : {1, 3, 1}) {
    test::key(Qt::Key_Down);
    EXPECT_EQ(m->highlightedIndex(), expected);
  }
  test::key(Qt::Key_Up);
  EXPECT_EQ(m->highlightedIndex(), 3);
  test::key(Qt::Key_Up);
  EXPECT_EQ(m->highlightedIndex(), 1);
}

TEST(Za4Menu, UpFromNothingStartsAtTheLastAndEnterChoosesOnce) {
  MenuFixture f;
  f.open({act("A", false), act("B"), TivroContextMenuDivider{}, act("C")});
  Za4Menu* m = f.menu();
  test::key(Qt::Key_Return);  // nothing highlighted: stays open
  test::drainEvents();
  EXPECT_FALSE(f.result->done);
  EXPECT_FALSE(f.w.top()->isClosing());
  test::key(Qt::Key_Up);
  EXPECT_EQ(m->highlightedIndex(), 3);
  // The events are built by hand to carry the keypad modifier here and the auto-repeat flag on the
  // next one.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
  QApplication::sendEvent(m, &enter);
  QKeyEvent again(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(m, &again);  // a repeat during the exit changes nothing
  f.w.settle();
  ASSERT_TRUE(f.result->done);
  EXPECT_EQ(f.result->value, QString("c"));
  EXPECT_EQ(f.w.top(), nullptr);
}

TEST(Za4Menu, SpaceChoosesWithoutAFilterField) {
  MenuFixture f;
  f.open({act("One"), act("Two")});
  test::key(Qt::Key_Down);
  test::key(Qt::Key_Space);
  f.w.settle();
  EXPECT_EQ(f.result->value, QString("one"));
}

// Entries 0, 3 and 5 contain "ex", "Next" in its middle, so matching ignores case and is not tied
// to the start of the label. Both dividers are hidden while a filter is active.
TEST(Za4Menu, FilterNarrowsKeepsTheWidthAndTakesSpace) {
  MenuFixture f;
  f.open({act("Export"), TivroContextMenuDivider{}, act("Delete"), act("Next"), TivroContextMenuDivider{},
          act("Export all")},
         {.filterHint = QString("Filter")});
  Za4Menu* m = f.menu();
  ASSERT_TRUE(m->hasFilter());
  EXPECT_TRUE(m->filterEditor()->hasFocus());
  const int width = f.card().width();
  QTest::keyClicks(m->filterEditor(), "Ex");
  f.w.settle();
  EXPECT_EQ(m->filterText(), "ex");
  EXPECT_EQ(m->highlightedIndex(), 0);  // the first match
  for (int i : {1, 2, 4}) EXPECT_FALSE(m->isShown(i)) << i;
  for (int i : {0, 3, 5}) EXPECT_TRUE(m->isShown(i)) << i;
  // The width is held from before filtering, so the card does not shrink as long entries drop out.
  EXPECT_TRUE(m->frozenWidth().has_value());
  EXPECT_EQ(f.card().width(), width);
  // Down moves among the shown entries only, from 0 straight to 3.
  test::key(Qt::Key_Down);
  EXPECT_EQ(m->highlightedIndex(), 3);
  test::key(Qt::Key_Space);  // typed, not a choice
  EXPECT_EQ(m->filterEditor()->text(), "Ex ");
  EXPECT_FALSE(f.result->done);
  // Clearing the field removes the highlight as well as the filter, so the Return below has
  // nothing to choose.
  m->filterEditor()->clear();
  EXPECT_EQ(m->highlightedIndex(), -1);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(m->isShown(i));
  test::key(Qt::Key_Return);  // nothing highlighted: the menu stays, the field keeps the focus
  test::drainEvents();
  EXPECT_TRUE(m->filterEditor()->hasFocus());
  EXPECT_FALSE(f.result->done);
  // Typing highlights the first match, here entry 2, so Return can choose it without an arrow key.
  QTest::keyClicks(m->filterEditor(), "del");
  test::key(Qt::Key_Return);
  f.w.settle();
  EXPECT_EQ(f.result->value, QString("delete"));
}

TEST(Za4Menu, AnyCheckedActionReservesTheCheckColumn) {
  MenuFixture f;
  Action checked = act("Zzz");
  checked.checked = true;
  f.open({act("Show grid"), checked}, {.filterHint = QString("Find")});
  Za4Menu* m = f.menu();
  // The column depends on all the actions and not just the shown ones; otherwise labels would
  // shift sideways while typing.
  QTest::keyClicks(m->filterEditor(), "grid");  // the checked one is hidden
  EXPECT_TRUE(m->reservesCheck());
  // 6 px left, 16 px slot, 6 px gap: the label starts 28 px in.
  const Za4MenuItem* item = m->item(0);
  const double label = QFontMetricsF(Za4Theme::of(item).font(Za4Type::body)).horizontalAdvance("Show grid");
  // The label's width is rounded up, and 10 px follow it on the right.
  EXPECT_NEAR(item->naturalWidth(), 6 + 16 + 6 + std::ceil(label) + 10, 0.5);
}

TEST(Za4Menu, ItemsAreButtonsForAssistiveTechnology) {
  MenuFixture f;
  Action checked = act("Grid");
  checked.checked = true;
  f.open({act("Rename"), checked, act("Off", false)});
  Za4Menu* m = f.menu();
  QAccessibleInterface* item = QAccessible::queryAccessibleInterface(m->item(1));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->role(), QAccessible::Button);
  EXPECT_EQ(item->text(QAccessible::Name), "Grid");
  EXPECT_TRUE(item->state().checkable);
  EXPECT_TRUE(item->state().checked);
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(m->item(0))->state().checked);
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(m->item(2))->state().disabled);
  EXPECT_EQ(m->accessibleName(), "Menu");
  // A press through the accessibility interface must end the menu with the item's value, just as a
  // click does.
  item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  f.w.settle();
  EXPECT_EQ(f.result->value, QString("grid"));
}

TEST(Za4Menu, GlassBlursTheWindowBehindUnlessChromeIsSolid) {
  for (auto appearance : {Za4Appearance::dark, Za4Appearance::booth}) {
    OverlayWindow w(appearance);
    // za4OpenMenu returns the route itself, which gives access to the backdrop. Dark must have one
    // and booth must not.
    Za4Route* r = za4OpenMenu(w.window.get(), w.global({50, 50}), {TivroMenuLine{.label = "A"}});
    EXPECT_EQ(r->frostedBackdrop().isNull(), appearance == Za4Appearance::booth);
  }
}

TEST(Za4Menu, ItemColoursByCase) {
  MenuFixture f;
  Action danger = act("Delete");
  danger.tone = TivroContextMenuActionTone::danger;
  f.open({act("Rename"), danger, act("Off", false)});
  Za4Menu* m = f.menu();
  // The fixture's window uses the default light appearance, so the light palette is the one to
  // compare with.
  const Za4Colors& c = za4LightColors;
  EXPECT_EQ(m->item(1)->textColor().rgba(), c.danger);  // a danger action reads as one at rest too
  EXPECT_EQ(m->item(1)->backgroundColor().alpha(), 0);
  EXPECT_EQ(m->item(2)->textColor().rgba(), c.dis);
  m->highlight(0);
  EXPECT_EQ(m->item(0)->backgroundColor().rgba(), c.accent);
  EXPECT_EQ(m->item(0)->textColor().rgba(), c.onAccent);
  // A highlighted danger action keeps its danger text and gets the fillH background, where an
  // ordinary one turns to accent with onAccent text.
  m->highlight(1);
  EXPECT_EQ(m->item(1)->backgroundColor().rgba(), c.fillH);
  EXPECT_EQ(m->item(1)->textColor().rgba(), c.danger);
}

TEST(Za4Menu, PointerHighlightsEnabledItemsAndClicksChoose) {
  MenuFixture f;
  f.open({act("A"), act("B", false), act("C")});
  Za4Menu* m = f.menu();
  // Sent straight to the item, so the test does not depend on where the real pointer is.
  QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
  QApplication::sendEvent(m->item(2), &enter);
  EXPECT_EQ(m->highlightedIndex(), 2);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(m->item(2), &leave);
  EXPECT_EQ(m->highlightedIndex(), 2);  // leaving keeps the highlight
  EXPECT_FALSE(m->item(1)->isEnabled());
  // Events are drained before checking, so a choice made a turn later would also be caught.
  QTest::mouseClick(m->item(1), Qt::LeftButton);
  test::drainEvents();
  EXPECT_FALSE(f.result->done);
  // The click chooses its own item, although the highlight was last seen on entry 2.
  QTest::mouseClick(m->item(0), Qt::LeftButton);
  f.w.settle();
  EXPECT_EQ(f.result->value, QString("a"));
}

TEST(Za4Menu, EscapeAndClickOutsideDismiss) {
  for (bool escape : {true, false}) {
    MenuFixture f;
    f.open({act("A")});
    if (escape) {
      test::key(Qt::Key_Escape);
    } else {
      // The click goes to the route, at a point well away from the small menu opened at (100,
      // 100).
      QTest::mouseClick(f.w.top(), Qt::LeftButton, {}, QPoint(700, 500));
    }
    f.w.settle();
    ASSERT_TRUE(f.result->done) << escape;
    EXPECT_FALSE(f.result->value.has_value());
    EXPECT_EQ(f.w.top(), nullptr);
  }
}

TEST(Za4Menu, MenuKeysComeBeforeWindowShortcuts) {
  MenuFixture f;
  int stolen = 0;
  for (auto k : {Qt::Key_Down, Qt::Key_Escape}) {
    // The window owns the shortcuts, and both would fire if the menu let its keys through.
    auto* s = new QShortcut(QKeySequence(k), f.w.window.get());
    QObject::connect(s, &QShortcut::activated, [&stolen] { ++stolen; });
  }
  f.open({act("A"), act("B")});
  // QTest::keyClick offers the key to the shortcut system first, which a plain sendEvent would
  // skip, so this really tests who gets it.
  QTest::keyClick(f.menu(), Qt::Key_Down);
  EXPECT_EQ(f.menu()->highlightedIndex(), 0);
  QTest::keyClick(f.menu(), Qt::Key_Escape);
  f.w.settle();
  EXPECT_EQ(stolen, 0);
  EXPECT_TRUE(f.result->done);
}

TEST(Za4Menu, EntranceTimingAndReduceMotion) {
  for (bool reduce : {false, true}) {
    OverlayWindow w;
    Za4ReduceMotion::set(w.window.get(), reduce);
    Za4Route* r = za4OpenMenu(w.window.get(), w.global({50, 50}), {TivroMenuLine{.label = "A"}});
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->transitionMs(), reduce ? 120 : 200);
    EXPECT_DOUBLE_EQ(r->pageScale(), reduce ? 1.0 : 0.96);
    // Read before the clock moves. Settling here would run the entrance to its end and hide the
    // starting values.
    EXPECT_DOUBLE_EQ(r->pageOpacity(), 0.0);
    w.clock->advance(60);
    EXPECT_GT(r->pageOpacity(), 0.0);
    EXPECT_LT(r->pageOpacity(), 1.0);
    // Completes the duration exactly: 60 + 60 = 120 ms with reduced motion, 60 + 140 = 200 ms
    // without.
    w.clock->advance(reduce ? 60 : 140);
    EXPECT_DOUBLE_EQ(r->pageOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(r->pageScale(), 1.0);
  }
}

TEST(Za4Menu, LongMenusScrollAndTheHighlightComesIntoView) {
  OverlayWindow w(Za4Appearance::dark, {400, 300});
  Entries entries;
  for (int i = 0; i < 40; ++i) entries.push_back(act(QString("Item %1").arg(i)));
  auto result = test::capture(showZa4Menu<QString>(w.window.get(), w.global({20, 20}), entries));
  w.settle();
  Za4Menu* m = w.top()->page()->findChild<Za4Menu*>();
  const auto* panel = qobject_cast<Za4Popover*>(w.top()->page());
  // At least 8 px stay free above and below, leaving 284 of the 300 px.
  EXPECT_LE(panel->cardRect().height(), 300 - 16);
  // The first press goes from no highlight to entry 0, so 30 presses end at entry 29.
  for (int i = 0; i < 30; ++i) test::key(Qt::Key_Down);
  test::drainEvents();
  EXPECT_EQ(m->highlightedIndex(), 29);
  // The item's y counts from the top of the scrolled content; subtracting the scroll value gives
  // its place in the viewport.
  const int top = m->item(29)->y() - m->scrollArea()->verticalScrollBar()->value();
  EXPECT_GE(top, 0);
  EXPECT_LT(top, m->scrollArea()->viewport()->height());
}

}  // namespace
}  // namespace tivro
