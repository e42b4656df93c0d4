/*
 * Checks the shared press behaviour of controls through Za4Button: keys, mouse, hover, focus
 * highlight and the disabled state. The fixture gives each case an active window with a button
 * focused as if by Tab, and counts taps. Two things decide whether the button answers, having a
 * tap handler and being enabled, and the tests switch each of them separately.
 */
#include <gtest/gtest.h>

#include <QShortcut>
#include <QTest>

#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui_test_support.h"

namespace tivro {
namespace {

using test::KitWindow;

// Holds one focused button and its tap count. The handler captures this, so a Fixture must stay
// where it was built and not be copied. The window has to be active before focus is set, or
// hasFocus() would stay false.
struct Fixture {
  KitWindow w;
  Za4Button* button = new Za4Button("Go", Za4ButtonKind::prominent);
  int taps = 0;
  Fixture() {
    button->setOnTap([this] { ++taps; });
    w.place(button);
    QApplication::setActiveWindow(w.window.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
    button->clearFocus();  // activation may already have focused it, without a highlight
    // Qt sends no focus event to a widget that already has the focus, so without the clearing
    // above the Tab reason, and with it the highlight, would be lost.
    button->setFocus(Qt::TabFocusReason);
  }
};

TEST(Za4Pressable, KeyboardActivation) {
  struct Row { Qt::Key key; Qt::KeyboardModifiers mods; bool activates; };
  const Row rows[] = {
      {Qt::Key_Space, Qt::NoModifier, true},
      {Qt::Key_Return, Qt::NoModifier, true},
      {Qt::Key_Enter, Qt::KeypadModifier, true},  // Num Lock does not matter
      {Qt::Key_Space, Qt::ShiftModifier, false},
      {Qt::Key_Return, Qt::ControlModifier, false},
      {Qt::Key_Return, Qt::AltModifier, false},
      {Qt::Key_Space, Qt::MetaModifier, false},
      {Qt::Key_A, Qt::NoModifier, false},
  };
  for (const auto& r : rows) {
    // A new fixture for each row keeps the tap count and the focus independent of the keys sent
    // before.
    Fixture f;
    ASSERT_TRUE(f.button->hasFocus());
    QTest::keyClick(f.button, r.key, r.mods);
    EXPECT_EQ(f.taps, r.activates ? 1 : 0) << r.key << " " << r.mods;
  }
}

TEST(Za4Pressable, HeldKeyRepeatsAreSwallowed) {
  Fixture f;
  int shortcutHits = 0;
  // A window shortcut on the same key competes with the button; its count must stay 0 because the
  // focused button claims Return first.
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Return), f.w.window.get());
  QObject::connect(shortcut, &QShortcut::activated, [&] { ++shortcutHits; });
  QTest::keyPress(f.button, Qt::Key_Return);
  for (int i = 0; i < 3; ++i) {
    QTest::sendKeyEvent(QTest::KeyAction::Press, f.button, Qt::Key_Return, QString("\r"),
                        Qt::NoModifier);
    // The final true marks the event as an auto-repeat. It is accepted without a tap, so it is
    // used up here and does not travel on to the parent.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
    QApplication::sendEvent(f.button, &repeat);
    EXPECT_TRUE(repeat.isAccepted());
  }
  QTest::keyRelease(f.button, Qt::Key_Return);
  EXPECT_EQ(f.taps, 4);  // one real press and the three plain presses; no repeat counted
  EXPECT_EQ(shortcutHits, 0);
  // Accepting a ShortcutOverride tells Qt to deliver the key to the widget instead of matching
  // shortcuts. Shift+Space does not activate the button, yet its repeat is claimed as well.
  QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Space, Qt::ShiftModifier, " ", true);
  QApplication::sendEvent(f.button, &override);
  EXPECT_TRUE(override.isAccepted());  // a repeat never reaches shortcuts further up
}

TEST(Za4Pressable, ReleaseOutsideDoesNotTap) {
  Fixture f;
  QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(f.button->pressState().pressed);
  // The release still goes to the button that was pressed. It must clear the pressed look without
  // counting as a tap, since the point lies outside.
  QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(-20, -20));
  EXPECT_FALSE(f.button->pressState().pressed);
  EXPECT_EQ(f.taps, 0);
  QTest::mouseClick(f.button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(f.taps, 1);
  // The pointer hides the keyboard highlight.
  EXPECT_FALSE(f.button->pressState().focusVisible);
}

TEST(Za4Pressable, CursorFocusAndDisabledState) {
  Fixture f;
  EXPECT_EQ(f.button->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(f.button->pressState().focusVisible);  // came by Tab
  // The enter event is sent by hand, so hover does not depend on where the real pointer is.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(f.button, &enter);
  EXPECT_TRUE(f.button->pressState().hovered);

  // Removing the handler disables the button: its state reads all false, hover included, and it
  // gives up the focus it held.
  f.button->setOnTap(nullptr);
  const Za4PressState s = f.button->pressState();
  EXPECT_EQ(s, (Za4PressState{false, false, false, false}));
  EXPECT_EQ(f.button->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(f.button->focusPolicy(), Qt::NoFocus);
  EXPECT_FALSE(f.button->hasFocus());
  QTest::keyClick(f.button, Qt::Key_Space);
  QTest::mouseClick(f.button, Qt::LeftButton);
  EXPECT_EQ(f.taps, 0);
  EXPECT_FALSE(f.button->focusRing().isVisible());

  // Re-enabled, the tracked hover shows again.
  f.button->setOnTap([&f] { ++f.taps; });
  // No second enter event was sent, so the hover must have been remembered while the state was
  // hiding it.
  EXPECT_TRUE(f.button->pressState().hovered);
}

// A control with a handler that a view holds off draws, answers and announces as disabled,
// whichever setEnabled reached it; a parent switched off and on leaves it offered.
TEST(Za4Pressable, HeldOffWithAHandlerIsDisabledInEveryWay) {
  // QWidget::setEnabled is not virtual, so a call through the base type bypasses any version the
  // button declares. Both routes must end in the same state.
  const std::function<void(Za4Button*, bool)> ways[] = {
      [](Za4Button* b, bool on) { b->setEnabled(on); },
      [](Za4Button* b, bool on) { static_cast<QWidget*>(b)->setEnabled(on); },
  };
  for (const auto& setEnabled : ways) {
    Fixture f;
    setEnabled(f.button, false);
    EXPECT_FALSE(f.button->pressState().enabled);
    EXPECT_FALSE(f.button->isEnabled());
    EXPECT_EQ(f.button->cursor().shape(), Qt::ArrowCursor);
    QTest::keyClick(f.button, Qt::Key_Space);
    QTest::mouseClick(f.button, Qt::LeftButton);
    EXPECT_EQ(f.taps, 0);
    // A new handler does not undo it.
    f.button->setOnTap([&f] { ++f.taps; });
    // A handler alone does not enable the button; the earlier setEnabled(false) stands until it is
    // taken back.
    EXPECT_FALSE(f.button->pressState().enabled);
    setEnabled(f.button, true);
    EXPECT_TRUE(f.button->pressState().enabled);
    QTest::mouseClick(f.button, Qt::LeftButton);
    EXPECT_EQ(f.taps, 1);
  }
  Fixture f;
  QWidget* parent = f.button->parentWidget();
  // Qt disables children along with their parent and enables them again unless they were disabled
  // themselves, so this round trip must not leave a lasting hold on the button.
  parent->setEnabled(false);
  parent->setEnabled(true);
  EXPECT_TRUE(f.button->pressState().enabled);
  QTest::mouseClick(f.button, Qt::LeftButton);
  EXPECT_EQ(f.taps, 1);
}

TEST(Za4Pressable, FocusRingFollowsKeyboardFocus) {
  Fixture f;
  EXPECT_TRUE(f.button->focusRing().isVisible());
  // Without this step the ring would be rendered at opacity 0 and the pixel check would find the
  // canvas.
  f.w.clock->advance(120);  // the fade-in
  const QImage img = f.w.render();
  const QRect g = f.button->geometry();
  // Ring 2..4 px outside the control's edge, with a 2 px gap.
  EXPECT_TRUE(test::near(test::pixel(img, g.center().x(), g.top() - 3), za4LightColors.focusRing, 40));
  // One pixel out falls in the gap and three pixels out in the middle of the 2..4 band, so the
  // pair fixes the ring's place as well as its colour.
  EXPECT_FALSE(test::near(test::pixel(img, g.center().x(), g.top() - 1), za4LightColors.focusRing, 40));
  f.button->clearFocus();
  EXPECT_FALSE(f.button->focusRing().isVisible());
}

}  // namespace
}  // namespace tivro
