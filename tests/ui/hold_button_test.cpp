/*
 * Checks a button that confirms when held for a second or, if allowed, when pressed again soon
 * after an early release, and a small gate that recognises double taps. Time comes from the test
 * window's clock, which the tests advance by exact amounts, so limits can be checked to the
 * millisecond without waiting. The fixture counts confirmations and early releases, and the tests
 * compare these counts with the button's progress and armed state.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "ui/za4/za4_double_tap_gate.h"
#include "ui/za4/za4_hold_button.h"
#include "ui_test_support.h"

namespace tivro {
namespace {

using test::KitWindow;

// One button with both handlers attached; the flag chooses whether an early release opens a window
// for a second press.
struct HoldFixture {
  KitWindow w;
  Za4HoldButton* button = new Za4HoldButton("Clear all");
  int confirms = 0, early = 0;
  explicit HoldFixture(bool pressTwice) {
    button->setOnConfirm([this] { ++confirms; });
    button->setOnEarlyRelease([this] { ++early; });
    button->setAllowPressTwice(pressTwice);
    button->setArmedLabel(QStringLiteral("Press again"));
    w.place(button);
    button->resize(240, button->sizeHint().height());
  }
  void down() { QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10)); }
  void up() { QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10)); }
};

// One millisecond short of the second nothing is confirmed, and progress is 999 / 1000 = 0.999.
// Confirmation comes at 1000 while the button is still down, so the later release counts neither
// as a second confirmation nor as an early release.
TEST(Za4HoldButton, HoldingOneSecondConfirmsOnce) {
  HoldFixture f(false);
  f.down();
  f.w.clock->advance(999);
  EXPECT_EQ(f.confirms, 0);
  EXPECT_NEAR(f.button->holdProgress(), 0.999, 1e-9);
  f.w.clock->advance(1);
  EXPECT_EQ(f.confirms, 1);
  f.w.clock->advance(2000);  // still held: no second confirmation
  f.up();
  EXPECT_EQ(f.confirms, 1);
  EXPECT_EQ(f.early, 0);
  EXPECT_EQ(f.button->holdProgress(), 0);
}

TEST(Za4HoldButton, EarlyReleaseWithoutPressTwiceResets) {
  HoldFixture f(false);
  f.down();
  f.w.clock->advance(600);
  f.up();
  EXPECT_EQ(f.early, 1);
  EXPECT_FALSE(f.button->isArmed());
  EXPECT_EQ(f.button->progress(), 0);
  // Runs past the full second to show that the released hold left nothing behind that could still
  // confirm.
  f.w.clock->advance(1000);
  EXPECT_EQ(f.confirms, 0);
}

// The window is measured from the first press, not from the release. After 600 ms of holding, 400
// of 1000 remain, which is 0.4, and 200 ms later 0.2.
TEST(Za4HoldButton, EarlyReleaseArmsTheSecondPressWindow) {
  HoldFixture f(true);
  f.down();
  f.w.clock->advance(600);
  f.up();
  EXPECT_EQ(f.early, 1);
  EXPECT_TRUE(f.button->isArmed());
  EXPECT_EQ(f.button->currentLabel(), "Press again");
  EXPECT_NEAR(f.button->windowProgress(), 0.4, 1e-9);
  f.w.clock->advance(200);
  EXPECT_NEAR(f.button->windowProgress(), 0.2, 1e-9);
  // A second press inside the window confirms at once.
  f.down();
  // Confirmed by the press itself, before any release.
  EXPECT_EQ(f.confirms, 1);
  f.up();
  EXPECT_FALSE(f.button->isArmed());
  // Letting go of the confirming press is not another early release, so the count stays at 1.
  EXPECT_EQ(f.early, 1);
}

TEST(Za4HoldButton, PressTwiceWindowEndsOneSecondAfterTheFirstPress) {
  HoldFixture f(true);
  f.down();
  f.w.clock->advance(600);
  f.up();
  // 600 + 399 = 999 ms after the first press the window is still open, and one more millisecond
  // closes it.
  f.w.clock->advance(399);
  EXPECT_TRUE(f.button->isArmed());
  f.w.clock->advance(1);
  EXPECT_FALSE(f.button->isArmed());
  EXPECT_EQ(f.button->windowProgress(), 0);
  // Now a press starts a new hold instead of confirming.
  f.down();
  EXPECT_EQ(f.confirms, 0);
  EXPECT_TRUE(f.button->isHolding());
}

TEST(Za4HoldButton, MovingOutWhileHoldingCancels) {
  HoldFixture f(true);
  f.down();
  f.w.clock->advance(300);
  // The event is built by hand to lie 30 px left of the button with the left button still held,
  // which is how a drag out of it looks.
  QMouseEvent move(QEvent::MouseMove, QPointF(-30, 10), QPointF(-30, 10), QPointF(-30, 10),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(f.button, &move);
  EXPECT_FALSE(f.button->isHolding());
  EXPECT_FALSE(f.button->isArmed());  // a cancel does not arm
  // Leaving the button is reported through the same handler as an early release.
  EXPECT_EQ(f.early, 1);
  // Neither the rest of the second nor the release outside a hold may confirm after the cancel.
  f.w.clock->advance(1000);
  f.up();
  EXPECT_EQ(f.confirms, 0);
}

// A held key reaches the widget as repeated release and press pairs, marked by the last argument
// of the events. Five rounds of 190 ms make 950, and 50 more reach 1000. Had a repeat restarted
// the hold, only 50 ms would have counted by then.
TEST(Za4HoldButton, SpaceHeldConfirmsAfterOneSecondAndRepeatsDoNotRestart) {
  HoldFixture f(false);
  QApplication::setActiveWindow(f.w.window.get());
  f.button->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(f.button->hasFocus());
  QTest::keyPress(f.button, Qt::Key_Space);
  for (int i = 0; i < 5; ++i) {
    f.w.clock->advance(190);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ", true);
    QApplication::sendEvent(f.button, &up);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
    QApplication::sendEvent(f.button, &down);
  }
  EXPECT_EQ(f.confirms, 0);
  f.w.clock->advance(50);
  EXPECT_EQ(f.confirms, 1);
  QTest::keyRelease(f.button, Qt::Key_Space);
  EXPECT_FALSE(f.button->isHolding());
  // Losing focus while armed cancels the window.
  HoldFixture g(true);
  // The second fixture has a window of its own, which must be the active one before its button can
  // take the focus.
  QApplication::setActiveWindow(g.w.window.get());
  g.button->setFocus(Qt::TabFocusReason);
  QTest::keyPress(g.button, Qt::Key_Return);
  g.w.clock->advance(100);
  QTest::keyRelease(g.button, Qt::Key_Return);
  EXPECT_TRUE(g.button->isArmed());
  g.button->clearFocus();
  EXPECT_FALSE(g.button->isArmed());
}

// An external hold only drives the display: after 1500 ms the progress stops at 1 and nothing is
// confirmed. An external arm starts with a full window, so 250 ms later 0.75 is left.
TEST(Za4HoldButton, ExternalHoldAndArmOnlyShowProgress) {
  HoldFixture f(true);
  f.button->setExternalHold(true);
  f.w.clock->advance(1500);
  EXPECT_EQ(f.button->holdProgress(), 1);
  EXPECT_EQ(f.confirms, 0);  // the owner of the shortcut confirms
  f.button->setExternalHold(false);
  EXPECT_EQ(f.button->holdProgress(), 0);
  f.button->setExternalArmed(true);
  EXPECT_TRUE(f.button->isArmed());
  EXPECT_EQ(f.button->windowProgress(), 1);
  f.w.clock->advance(250);
  EXPECT_NEAR(f.button->windowProgress(), 0.75, 1e-9);
  f.button->setExternalArmed(false);
  EXPECT_EQ(f.button->windowProgress(), 0);
}

// The fill grows with the hold. At 250 ms it covers a quarter of the 240 px, that is 60, so the
// pixel at 30 is filled and the one at 120 is not. At 550 ms it reaches 132 and covers both.
TEST(Za4HoldButton, DrawingFollowsProgressAndDanger) {
  HoldFixture f(false);
  f.button->setDestructive(true);
  f.down();
  f.w.clock->advance(250);
  QImage img = f.w.render();
  const QRect g = f.button->geometry();
  const int y = g.top() + 3;
  EXPECT_TRUE(test::near(test::pixel(img, g.left() + 30, y), za4LightColors.dangerFill));
  // The button's normal fill is blended over the canvas here to get the colour expected on screen.
  EXPECT_TRUE(test::near(test::pixel(img, g.left() + 120, y),
                         za4Composite(za4LightColors.fill, za4LightColors.canvas)));
  EXPECT_NE(f.button->foregroundColor(), QColor(Qt::white));
  f.w.clock->advance(300);
  EXPECT_EQ(f.button->foregroundColor(), QColor(Qt::white));  // the danger fill passed half
  img = f.w.render();
  EXPECT_TRUE(test::near(test::pixel(img, g.left() + 120, y), za4LightColors.dangerFill));
}

TEST(Za4HoldButton, AccessibleNameCarriesTheDetail) {
  HoldFixture f(true);
  f.button->setDetail(QStringLiteral("3 layers"));
  f.button->setHint(QStringLiteral("Hold for 1 second, or press twice"));
  EXPECT_EQ(f.button->accessibleName(), "Clear all, 3 layers");
  EXPECT_EQ(f.button->accessibleDescription(), "Hold for 1 second, or press twice");
  // Without a confirm handler the button has nothing to do and is disabled.
  f.button->setOnConfirm(nullptr);
  EXPECT_FALSE(f.button->isEnabled());
}

// The limit is inclusive: a gap of 275 ms still makes a double tap and 276 does not. A new gate
// for each row keeps an earlier tap from counting.
TEST(Za4DoubleTapGate, SecondTapWithinTheWindow) {
  struct Row { int gapMs; bool isDouble; };
  for (const Row r : {Row{0, true}, Row{100, true}, Row{275, true}, Row{276, false}, Row{400, false}}) {
    KitWindow w;
    Za4DoubleTapGate gate(w.window.get());
    EXPECT_FALSE(gate.tap());
    w.clock->advance(r.gapMs);
    EXPECT_EQ(gate.tap(), r.isDouble) << r.gapMs;
  }
  KitWindow w;
  Za4DoubleTapGate gate(w.window.get());
  EXPECT_FALSE(gate.tap());
  // This tap completes the pair and uses it up, so the third is a first tap again, even with no
  // time in between.
  EXPECT_TRUE(gate.tap());
  EXPECT_FALSE(gate.tap());  // a third tap starts a new pair
  EXPECT_TRUE(gate.tap());
}

}  // namespace
}  // namespace tivro
