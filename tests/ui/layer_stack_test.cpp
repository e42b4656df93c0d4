/*
 * Builds the layer stack and the clear-all button in a test window and checks their geometry,
 * labels, pixels and callbacks. Each test places a widget, gives it a size, then clicks it or
 * moves the window's clock by hand, so hold times pass without real waiting. Callbacks bump a
 * local counter, which shows whether an action ran.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "ui/za4/za4_hold_button.h"
#include "ui/za4/za4_layer_stack.h"
#include "ui/za4/za4_views.h"
#include "ui_test_support.h"

namespace tivro {
namespace {

using test::KitWindow;

TEST(Za4LayerStack, LinesAndClearButtons) {
  KitWindow w;
  auto* stack = new Za4LayerStack;
  int cleared = 0;
  // The three rows cover the three button cases: no callback gives no button, content plus a
  // callback gives a live button, and a callback without content gives a disabled one.
  stack->setRows({{"Black", "B", TivroIcons::stop, std::nullopt, nullptr},
                  {"Text", "F2", TivroIcons::textBox, "Verse 2", [&] { ++cleared; }},
                  {"Media", "F3", TivroIcons::image, std::nullopt, [&] { ++cleared; }}});
  w.place(stack);
  // The height depends on the width, so it is asked for at the same 420 px before any row position
  // is read.
  stack->resize(420, stack->heightForWidth(420));
  const auto views = stack->rowViews();
  ASSERT_EQ(views.size(), 3);
  EXPECT_EQ(views[0]->objectName(), "za4-layer-Black");
  EXPECT_EQ(views[0]->clearButton(), nullptr);  // the black-screen line has none
  EXPECT_EQ(views[2]->shownContent(), "Empty");
  ASSERT_NE(views[2]->clearButton(), nullptr);
  EXPECT_FALSE(views[2]->clearButton()->pressState().enabled);
  EXPECT_EQ(views[1]->clearButton()->accessibleName(), "Clear Text");
  QTest::mouseClick(views[1]->clearButton(), Qt::LeftButton);
  QTest::mouseClick(views[2]->clearButton(), Qt::LeftButton);
  // Both callbacks share the counter, so 1 means the click on the empty Media row was ignored.
  EXPECT_EQ(cleared, 1);
  // Only a live line has a background.
  const QImage img = w.render();
  const QPoint live = views[1]->mapTo(w.window.get(), QPoint(150, 4));
  const QPoint idle = views[2]->mapTo(w.window.get(), QPoint(150, 4));
  EXPECT_TRUE(test::near(img.pixel(live), za4Composite(za4LightColors.s2, za4LightColors.canvas), 8));
  EXPECT_TRUE(test::near(img.pixel(idle), za4LightColors.canvas, 4));
  EXPECT_EQ(views[1]->y() - views[0]->y(), 30);  // 28 px lines, 2 px apart
}

TEST(Za4LayerStack, HeaderWrapsBelowThreeHundredTimesTheTextScale) {
  struct Row { double width, scale; bool wraps; };
  // The limit grows with the scale, 300 x 1.5 = 450, but does not shrink below 300: at 0.8 a width
  // of 299 still wraps although 300 x 0.8 is 240.
  for (const Row r : {Row{299, 1, true}, Row{300, 1, false}, Row{449, 1.5, true}, Row{450, 1.5, false},
                      Row{299, 0.8, true}, Row{300, 0.8, false}}) {
    EXPECT_EQ(Za4LayerStack::headerWrapsAt(r.width, r.scale), r.wraps) << r.width << " " << r.scale;
  }
  KitWindow w;
  auto* stack = new Za4LayerStack;
  w.place(stack);
  stack->resize(500, stack->heightForWidth(500));
  const int oneRow = stack->height();
  EXPECT_GT(stack->heightForWidth(220), oneRow);
}

TEST(Za4ClearAllButton, ArmedLabelAndConfiguration) {
  EXPECT_EQ(clearAllArmedLabel(std::nullopt), "Press again to clear all");
  EXPECT_EQ(clearAllArmedLabel(QStringLiteral("F12")), "Press F12 again to clear all");
  KitWindow w;
  int cleared = 0;
  auto* button = new Za4ClearAllButton([&] { ++cleared; });
  button->setShortcutLabel("F12");
  button->setCaption("Clears everything");
  w.place(button);
  button->resize(300, button->sizeHint().height());
  Za4HoldButton* hold = button->button();
  EXPECT_EQ(hold->objectName(), "za4-layer-stack-clear-all");
  EXPECT_EQ(hold->accessibleDescription(), "Hold for 1 second, or press twice");
  EXPECT_EQ(button->caption()->objectName(), "za4-layer-stack-clear-all-caption");
  EXPECT_EQ(hold->height(), 32);  // large
  button->setArmed(true);
  EXPECT_EQ(hold->currentLabel(), "Press F12 again to clear all");
  button->setArmed(false);
  // This shows the hold from outside without starting a pointer hold, so 1200 ms pass and the
  // callback stays unrun.
  button->setHolding(true);
  w.clock->advance(600);
  EXPECT_EQ(hold->currentLabel(), "Keep holding");
  w.clock->advance(600);
  EXPECT_EQ(cleared, 0);  // a held shortcut is confirmed by its owner
  QTest::mousePress(hold, Qt::LeftButton, {}, QPoint(20, 10));
  // Ending the outside hold must not cancel the pointer's own press, which runs on and confirms
  // within the next 1000 ms.
  button->setHolding(false);
  w.clock->advance(1000);
  EXPECT_EQ(cleared, 1);
}

}  // namespace
}  // namespace tivro
