/*
 * Checks where a popover is placed, how it takes focus, scrolls and gets its theme, and what its
 * caller receives when it closes. Placement is tested as plain arithmetic through za4PopoverRect;
 * the other tests open real popovers in a window. A popover's content closes it by popping its
 * route with a value, while Escape or a click outside ends it with none. Transitions run on the
 * window's clock, so tests settle after opening before measuring, and again after closing before
 * reading results.
 */
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "ui/za4/za4_button.h"
#include "ui/za4/za4_commit_field.h"
#include "ui/za4/za4_popover.h"
#include "ui/za4/za4_popover_route.h"
#include "ui/za4/za4_search_field.h"
#include "za4_overlay_test_support.h"

namespace tivro {
namespace {

using test::OverlayWindow;

TEST(Za4Popover, Placement) {
  const QSizeF overlay(1000, 700), pane(336, 200);
  struct Row {
    QRectF anchor;
    // Limits the pane sideways; without it the overlay's own right edge counts.
    std::optional<QRectF> bounds;
    QPointF topLeft;
  };
  // Below the first anchor: 100 + 28 + 6 = 134. The second would end at 686 + 200 = 886, past 700,
  // so it goes above: 652 - 6 - 200 = 446. Bounds ending at 400 give x = 400 - 8 - 336 = 56.
  // Bounds ending at 300 cannot hold the pane with its margins, so 352 is used and x = 8.
  const Row rows[] = {
      {{100, 100, 80, 28}, std::nullopt, {100, 134}},  // 6 px under the anchor
      {{100, 652, 80, 28}, std::nullopt, {100, 446}},  // bottom at H - 20: above, 6 px clear
      {{960, 100, 40, 28}, std::nullopt, {1000 - 8 - 336, 134}},  // kept 8 px inside the right edge
      {{200, 100, 40, 28}, QRectF(0, 0, 400, 700), {56, 134}},  // bounds' right edge limits
      {{200, 100, 40, 28}, QRectF(0, 0, 300, 700), {8, 134}},  // limit raised to 336 + 16
      {{2, 100, 40, 28}, std::nullopt, {8, 134}},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(za4PopoverRect(overlay, pane, r.anchor, r.bounds).topLeft(), r.topLeft) << r.anchor.y();
  }
  // A pane that fits neither below nor above is kept 8 px from the top.
  EXPECT_EQ(za4PopoverRect(overlay, QSizeF(336, 690), QRectF(100, 300, 40, 28)).top(), 8);
}

// A small picker: a search field and a button that closes with a value.
QWidget* picker(int value) {
  // The search field is added first, since the tests expect the pane's first field to take the
  // focus.
  auto* w = new QWidget;
  auto* v = new QVBoxLayout(w);
  v->addWidget(new Za4SearchField("Find font"));
  auto* b = new Za4Button("Pick", Za4ButtonKind::prominent);
  b->setObjectName("pick");
  // The route is looked up at the moment of the tap, because the button is built before it belongs
  // to one.
  b->setOnTap([b, value] { Za4Route::of(b)->pop(value); });
  v->addWidget(b);
  return w;
}

TEST(Za4Popover, HangsUnderItsAnchorAndClosesWithTheContentsValue) {
  OverlayWindow w;
  auto* anchor = new QWidget;
  w.place(anchor, 300, 50);
  anchor->resize(100, 30);
  // The content is passed as a function that builds it, and the type argument must match the int
  // the button pops.
  auto result = test::capture(showZa4Popover<int>(za4GlobalRect(anchor), [] { return picker(42); },
                                                  w.window.get(), "Font", {.width = 260}));
  w.settle();
  Za4Route* r = w.top();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->options().barrierLabel, "Close Font");
  auto* panel = qobject_cast<Za4Popover*>(r->page());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->objectName(), "za4-popover-route");
  const QRect card = panel->cardRect().translated(panel->pos());
  // The anchor's bottom is at 50 + 30 = 80, and the 6 px gap puts the card at 86.
  EXPECT_EQ(card.topLeft(), QPoint(300, 86));
  EXPECT_EQ(card.width(), 260);
  // The pane takes the focus: its first field.
  auto* search = panel->findChild<Za4SearchField*>();
  EXPECT_TRUE(search->editor()->hasFocus());
  QTest::mouseClick(panel->findChild<Za4Button*>("pick"), Qt::LeftButton);
  w.settle();
  ASSERT_TRUE(result->done);
  EXPECT_EQ(result->value, 42);
}

TEST(Za4Popover, EscapeAndClickOutsideCloseWithNothing) {
  for (bool escape : {true, false}) {
    OverlayWindow w;
    auto result = test::capture(showZa4Popover<int>(QRect(w.global({20, 20}), QSize(40, 20)),
                                                    [] { return picker(1); }, w.window.get(), "Timers"));
    w.settle();
    auto* search = w.top()->page()->findChild<Za4SearchField*>();
    if (escape) {
      // Text in the field gives the first Escape something to clear, so the pane must survive that
      // press and close only on the second.
      QTest::keyClicks(search->editor(), "ab");
      test::key(Qt::Key_Escape);  // clears the field first
      test::drainEvents();
      EXPECT_FALSE(result->done);
      test::key(Qt::Key_Escape);  // an empty field lets Esc close the pane
    } else {
      QTest::mouseClick(w.top(), Qt::LeftButton, {}, QPoint(700, 500));
    }
    w.settle();
    ASSERT_TRUE(result->done);
    // Done with an empty value is how the caller tells a dismissal from a pick.
    EXPECT_FALSE(result->value.has_value());
  }
}

TEST(Za4Popover, TallContentScrollsInsideTheWindow) {
  OverlayWindow w(Za4Appearance::light, {600, 400});
  auto* tall = new QWidget;
  // Far taller than the 400 px window, so the card is capped at 384 px and the rest must be
  // reached by scrolling.
  tall->setMinimumHeight(900);
  za4OpenPopover(QRect(w.global({10, 10}), QSize(30, 20)), tall, w.window.get(), "Icons");
  w.settle();
  auto* panel = qobject_cast<Za4Popover*>(w.top()->page());
  const QRect card = panel->cardRect().translated(panel->pos());
  EXPECT_EQ(card.height(), 400 - 16);
  EXPECT_EQ(card.top(), 8);
  EXPECT_GT(panel->findChild<QScrollArea*>()->verticalScrollBar()->maximum(), 0);
}

TEST(Za4Popover, IsDrawnInTheKitThemeWhereverItOpens) {
  OverlayWindow w(Za4Appearance::dark);
  auto* content = new QWidget;
  // The window itself is outside any kit scope, so the scope found around the content must come
  // from the popover, while the dark appearance still follows the window.
  EXPECT_FALSE(Za4Scope::contains(w.window.get()));
  za4OpenPopover(QRect(w.global({10, 10}), QSize(30, 20)), content, w.window.get(), "Message");
  // Checked without settling: the theme has to be in place as soon as the popover opens.
  EXPECT_TRUE(Za4Scope::contains(content));
  EXPECT_EQ(Za4Theme::of(content).appearance, Za4Appearance::dark);

  // From a window with no kit theme at all: the light kit theme.
  QWidget plain;
  plain.resize(400, 300);
  plain.show();
  auto* inner = new QWidget;
  za4OpenPopover(QRect(plain.mapToGlobal(QPoint(10, 10)), QSize(30, 20)), inner, &plain, "Message");
  EXPECT_EQ(Za4Theme::of(inner).appearance, Za4Appearance::light);
}

// No Return is pressed and the focus is not moved by hand, so closing the route is the only thing
// that can trigger the commit. The list must hold exactly one entry, which also rules out a second
// report as the field is hidden and removed.
TEST(Za4Popover, HostsAnyContentAndAFieldInsideCommitsWhenItCloses) {
  OverlayWindow w;
  QStringList commits;
  auto* field = new Za4CommitField("Service");
  field->setOnCommit([&](const QString& t) { commits << t; });
  Za4Route* r = za4OpenPopover(QRect(w.global({10, 10}), QSize(30, 20)), field, w.window.get(), "Name");
  w.settle();
  EXPECT_TRUE(field->editor()->hasFocus());
  field->editor()->setText("Morning service");
  // Popped without a value, since this test only looks at what the field reports.
  r->pop();
  w.settle();  // the route hides and goes while the owner is still there
  EXPECT_EQ(commits, QStringList{"Morning service"});
  EXPECT_EQ(w.top(), nullptr);
}

}  // namespace
}  // namespace tivro
