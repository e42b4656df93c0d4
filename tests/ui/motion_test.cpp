/*
 * Checks the motion helpers, from the raw springs up to the widgets that reveal, switch, slide and
 * spin. The window's clock is the shared time source: a test sets a target, advances the clock by
 * known steps and reads the value shown at that moment. Reduce motion is set on the window and
 * reaches the helpers attached to it. Several tests also check that a part leaving the screen
 * stops taking input as soon as it is told to close, before the animation has ended.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/za4/motion/za4_animated_value.h"
#include "ui/za4/motion/za4_reduce_motion.h"
#include "ui/za4/motion/za4_reveal.h"
#include "ui/za4/motion/za4_sliding_indicator.h"
#include "ui/za4/motion/za4_state_box.h"
#include "ui/za4/za4_focus_ring.h"
#include "ui/za4/za4_overlay.h"
#include "ui/za4/za4_spinner.h"
#include "support/pointer_click.h"
#include "ui_test_support.h"

namespace tivro {
namespace {

using test::KitWindow;

TEST(Za4Motion, SpringConstantsFollowDurationAndBounce) {
  const auto standard = Za4Motions::standardSpring().spring;
  // Damping over twice the root of the stiffness gives the damping ratio: 25.43 / (2 x 14.96) =
  // 0.85 here and 37.70 / (2 x 20.94) = 0.90 for the small spring. A ratio below 1 is what lets a
  // spring overshoot.
  EXPECT_NEAR(standard.stiffness, 223.8, 0.05);
  EXPECT_NEAR(standard.damping, 25.43, 0.01);
  const auto small = Za4Motions::smallSpring().spring;
  EXPECT_NEAR(small.stiffness, 438.65, 0.01);
  EXPECT_NEAR(small.damping, 37.70, 0.01);
  const auto rail = Za4Motions::railSpring().spring;
  EXPECT_EQ(rail.stiffness, 380);
  EXPECT_NEAR(rail.damping / (2 * std::sqrt(rail.stiffness)), 0.85, 1e-9);
}

TEST(Za4Motion, SpringsSettleAndSnapExactlyOntoTheirTarget) {
  for (const Za4Motion& motion :
       {Za4Motions::standardSpring(), Za4Motions::smallSpring(), Za4Motions::railSpring()}) {
    KitWindow w;
    int changes = 0;
    // The explicit 0.0 is the starting value. Without it the first target would be shown at once
    // and there would be nothing to animate.
    Za4Spring spring(w.window.get(), motion, [&] { ++changes; }, 0.0);
    spring.animateTo(1);
    ASSERT_TRUE(spring.isAnimating());
    w.clock->advance(16);
    EXPECT_GT(spring.value(), 0);
    EXPECT_LT(spring.value(), 1);
    w.clock->runUntilIdle();
    EXPECT_FALSE(spring.isAnimating());
    EXPECT_EQ(spring.value(), 1.0);  // snapped, not merely close
    // The clock starts afresh with each window, so this bounds the settling time of one spring.
    EXPECT_LT(w.clock->nowMs(), 1500);
    EXPECT_GT(changes, 5);
  }
  // An underdamped spring overshoots a little before it settles.
  KitWindow w;
  Za4Spring spring(w.window.get(), Za4Motions::standardSpring(), {}, 0.0);
  spring.animateTo(1);
  double peak = 0;
  while (spring.isAnimating()) {
    // Small steps sample the curve closely enough to catch the peak, which lasts a short time and
    // goes less than 10% past the target.
    w.clock->advance(8);
    peak = std::max(peak, spring.value());
  }
  EXPECT_GT(peak, 1.0);
  EXPECT_LT(peak, 1.1);
}

TEST(Za4Motion, RetargetKeepsMovingFromWhereItIs) {
  KitWindow w;
  Za4Spring spring(w.window.get(), Za4Motions::standardSpring(), {}, 0.0);
  spring.animateTo(1);
  for (int i = 0; i < 4; ++i) w.clock->advance(16);
  const double here = spring.value();
  // The rest of the test depends on the spring still rising when it is turned round, so this is
  // asserted first.
  ASSERT_GT(spring.velocity(), 0);
  spring.animateTo(0);
  w.clock->advance(8);
  // Momentum carries it on upwards for a moment; it does not restart from 0 or 1.
  EXPECT_GT(spring.value(), here);
  w.clock->runUntilIdle();
  EXPECT_EQ(spring.value(), 0.0);
}

TEST(Za4Motion, FirstTargetIsShownAtOnceAndReduceMotionJumps) {
  KitWindow w;
  Za4Spring noFrom(w.window.get(), Za4Motions::standardSpring());
  // With no starting value there is nothing to move from, so the first target is taken as it is
  // and no animation starts.
  noFrom.animateTo(5);
  EXPECT_EQ(noFrom.value(), 5);
  EXPECT_FALSE(noFrom.isAnimating());

  Za4ReduceMotion::set(w.window.get(), true);
  Za4Spring spring(w.window.get(), Za4Motions::standardSpring(), {}, 0.0);
  spring.animateTo(1);
  EXPECT_EQ(spring.value(), 1.0);
  EXPECT_FALSE(spring.isAnimating());
  // A caller's motion is swapped for an instant one here, so code that asks for its motion this
  // way needs no reduce-motion branch of its own.
  EXPECT_EQ(Za4ReduceMotion::movement(w.window.get(), Za4Motions::smallSpring()).kind,
            Za4Motion::Kind::instant);
}

TEST(Za4Motion, StateBoxEasesOver120Milliseconds) {
  KitWindow w;
  w.window->show();  // hidden controls take their targets at once
  Za4StateBox box(w.window.get());
  box.setTarget({QColor(0, 0, 0), 4});
  EXPECT_EQ(box.current().color, QColor(0, 0, 0));  // first target at once
  // Red runs from 0 to 200 and the radius from 4 to 8, so linear easing would show 100 and 6 after
  // 60 of the 120 ms. Ease-out must be past both.
  box.setTarget({QColor(200, 100, 0), 8});
  w.clock->advance(60);
  const Za4Decoration mid = box.current();
  // Ease-out: past the halfway mark at half time.
  EXPECT_GT(mid.color.red(), 100);
  EXPECT_LT(mid.color.red(), 200);
  EXPECT_GT(mid.radius, 6);
  w.clock->advance(60);
  EXPECT_EQ(box.current().color, QColor(200, 100, 0));
  EXPECT_FALSE(box.isAnimating());
  // A new target mid-way eases on from what is shown.
  box.setTarget({QColor(0, 0, 0), 4});
  w.clock->advance(30);
  box.setTarget({QColor(0, 0, 200), 4});
  // The new target has no red, so red above 0 can come only from the colour that was showing when
  // the target changed.
  EXPECT_GT(box.current().color.red(), 0);
}

TEST(Za4Motion, FocusRingFadesInAndVanishesAtOnce) {
  KitWindow w;
  auto* control = new QWidget;
  control->setFixedSize(40, 20);
  w.place(control);
  Za4FocusRing ring(control, 7);
  ring.setVisible(true);
  // The ring counts as visible from the call on, but its opacity leaves 0 only as the clock moves.
  EXPECT_EQ(ring.opacity(), 0);
  w.clock->advance(60);
  EXPECT_GT(ring.opacity(), 0.5);
  w.clock->advance(60);
  EXPECT_EQ(ring.opacity(), 1);
  EXPECT_TRUE(ring.overlay()->isVisible());
  ring.setVisible(false);
  // Hiding needs no clock step: a ring that faded out would linger on a control that has already
  // lost focus.
  EXPECT_FALSE(ring.overlay()->isVisible());
  // The ring sits 4 px further out, so its radius grows by the same 4 to stay parallel to the
  // corner. The very large radius used for pill shapes is passed through unchanged.
  EXPECT_EQ(Za4FocusRing::ringRadius(7), 11);
  EXPECT_EQ(Za4FocusRing::ringRadius(9999), 9999);
}

TEST(Za4Motion, CollapsingExpandIsInertWhileStillVisible) {
  KitWindow w;
  auto* child = new QLabel("content");
  child->setFocusPolicy(Qt::StrongFocus);
  child->setFixedHeight(40);
  auto* expand = new Za4Expand(child, true);
  w.place(expand);
  EXPECT_EQ(expand->sizeHint().height(), 40);
  expand->setExpanded(false);
  EXPECT_GT(expand->value(), 0.9);  // still on screen
  // Input is cut off when the collapse starts, not when it ends, so a click or Tab cannot land on
  // content that is on its way out.
  EXPECT_TRUE(child->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(child->focusPolicy(), Qt::NoFocus);
  w.clock->runUntilIdle();
  EXPECT_EQ(expand->sizeHint().height(), 0);
  expand->setExpanded(true);
  // The child's own policy was remembered when it was made inert and comes back as soon as opening
  // starts.
  EXPECT_EQ(child->focusPolicy(), Qt::StrongFocus);
  EXPECT_FALSE(child->testAttribute(Qt::WA_TransparentForMouseEvents));

  // Under reduce motion it opens in the same frame.
  Za4ReduceMotion::set(w.window.get(), true);
  auto* quick = new Za4Expand(new QLabel("x"), false, true);
  w.place(quick);
  quick->setExpanded(true);
  EXPECT_EQ(quick->value(), 1.0);
}

// A rail that starts closed and opens, as the shell's do: its content gets its own pointer
// and focus settings back, so a layer drawn over a button stays out of the pointer's way, and a
// part that is folded inside it stays inert until it unfolds.
TEST(Za4Motion, AnOpenedRailGivesItsContentBackAsItWas) {
  KitWindow w;
  auto* content = new QWidget;
  content->setFixedSize(200, 120);
  auto* button = new QPushButton("Open output", content);
  button->setGeometry(20, 20, 160, 40);
  // The layer covers the button and ignores the mouse by its own choice. A rail that simply
  // cleared the attribute on its whole content when opening would make the layer swallow the
  // button's clicks.
  auto* layer = new Za4PaintLayer(content, [](QPainter&, const QRectF&) {});
  layer->setGeometry(content->rect());
  layer->raise();
  auto* folded = new QLabel("folded");
  folded->setFocusPolicy(Qt::StrongFocus);
  // This label is already inert through its own fold when the rail is built around it, so two
  // owners hold it back and opening the rail must release just one of them.
  auto* expand = new Za4Expand(folded, false, false, content);
  expand->setGeometry(0, 80, 200, 40);
  // A field box that hands its focus to its editor (as the kit's search field does).
  auto* box = new QWidget(content);
  auto* editor = new QLineEdit(box);
  // Qt passes a focus policy set on a widget with a proxy on to that proxy. Restoring the box
  // after the editor could therefore overwrite the editor's StrongFocus with the box's NoFocus.
  box->setFocusProxy(editor);
  auto* rail = new Za4RailReveal(content, 200, false);
  w.place(rail);
  rail->setOpen(true);
  w.clock->runUntilIdle();
  rail->resize(200, 120);
  EXPECT_EQ(editor->focusPolicy(), Qt::StrongFocus) << "a click on the field would not focus it";
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });

  EXPECT_TRUE(layer->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_FALSE(button->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(test::hitsAtCentre(button));
  test::clickThroughWindow(button);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(folded->focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(folded->testAttribute(Qt::WA_TransparentForMouseEvents));

  // Closed and opened again with the fold still shut; then unfolded.
  rail->setOpen(false);
  // Closing makes the content inert again at once, so the second opening has to restore from a
  // fresh record without mistaking the inert state for the original one.
  EXPECT_TRUE(button->testAttribute(Qt::WA_TransparentForMouseEvents));
  rail->setOpen(true);
  w.clock->runUntilIdle();
  EXPECT_EQ(folded->focusPolicy(), Qt::NoFocus);
  // The rail is open by now, so the fold is the last thing holding the label back and unfolding it
  // restores the label's own settings.
  expand->setExpanded(true);
  EXPECT_EQ(folded->focusPolicy(), Qt::StrongFocus);
  EXPECT_FALSE(folded->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(layer->testAttribute(Qt::WA_TransparentForMouseEvents));
  test::clickThroughWindow(button);
  EXPECT_EQ(clicks, 2);
}

TEST(Za4Motion, RailBelowHalfAPixelIsOffStage) {
  KitWindow w;
  auto* rail = new Za4RailReveal(new QLabel("rail"), 240, true);
  w.place(rail);
  EXPECT_EQ(rail->visibleWidth(), 240);
  rail->setOpen(false);
  bool sawPaintedNarrow = false;
  while (!rail->isOffstage()) {
    w.clock->advance(4);
    // The rail has to be seen at a narrow but non-zero width first, which shows that it slides
    // nearly shut before it goes off stage instead of vanishing early.
    if (rail->visibleWidth() > 0 && rail->visibleWidth() < 20) sawPaintedNarrow = true;
    // Stops the loop if the rail never comes to rest.
    ASSERT_LT(w.clock->nowMs(), 5000);
  }
  EXPECT_TRUE(sawPaintedNarrow);
  EXPECT_EQ(rail->visibleWidth(), 0);
  // Off stage the content is really hidden, not just clipped to zero width.
  EXPECT_FALSE(rail->findChild<QLabel*>()->isVisible());
}

TEST(Za4Motion, SwitcherUnderReduceMotionOnlyFadesIn120Milliseconds) {
  KitWindow w;
  Za4ReduceMotion::set(w.window.get(), true);
  auto* switcher = new Za4Switcher;
  w.place(switcher);
  auto* first = new QLabel("one");
  switcher->setChild(first);
  w.clock->runUntilIdle();
  // The position is read after the first child has settled, so any later change would come from
  // the switch itself.
  const QPoint rest = first->pos();
  switcher->setChild(new QLabel("two"));
  // Old and new child exist side by side during the fade. The old one ignores the mouse and is
  // dropped after 60 + 60 = 120 ms.
  EXPECT_EQ(switcher->childCount(), 2);
  w.clock->advance(60);
  EXPECT_EQ(first->pos(), rest);  // no sinking under reduce motion
  EXPECT_TRUE(first->testAttribute(Qt::WA_TransparentForMouseEvents));
  w.clock->advance(60);
  EXPECT_EQ(switcher->childCount(), 1);
  EXPECT_EQ(switcher->current()->property("text").toString(), "two");
}

TEST(Za4Motion, SlidingIndicatorShowsTheFirstRectInPlaceThenSlides) {
  KitWindow w;
  auto* row = new Za4SlidingIndicator;
  QList<QWidget*> items;
  for (int i = 0; i < 3; ++i) {
    auto* item = new QLabel(QString("Item %1").arg(i));
    item->setFixedSize(60, 24);
    items << item;
  }
  row->setItems(items);
  row->setIndicatorPainter([](QPainter&, const QRectF&) {});
  w.place(row);
  row->resize(200, 24);
  row->measureNow();
  row->setSelectedIndex(1);
  // The indicator has no rectangle until the items are measured, so the chosen item paints its own
  // selection meanwhile and no frame is left without one.
  EXPECT_TRUE(row->itemDrawsOwnSelection(1));  // visible on the first frame
  row->measureNow();
  EXPECT_FALSE(row->itemDrawsOwnSelection(1));
  EXPECT_EQ(row->indicatorRect(), QRectF(items[1]->geometry()));  // no slide
  row->setSelectedIndex(2);
  row->measureNow();
  // Part way through the slide the indicator must lie strictly between the two items, which rules
  // out both a jump and a standstill.
  w.clock->advance(32);
  const QRectF moving = row->indicatorRect();
  EXPECT_GT(moving.x(), items[1]->x());
  EXPECT_LT(moving.x(), items[2]->x());
  w.clock->runUntilIdle();
  EXPECT_EQ(row->indicatorRect(), QRectF(items[2]->geometry()));
}

TEST(Za4Motion, SpinnerStopsUnderReduceMotionAndResumes) {
  KitWindow w;
  auto* spinner = new Za4Spinner(14, Qt::black, Qt::gray);
  w.place(spinner);
  EXPECT_TRUE(spinner->isTurning());
  w.clock->advance(200);
  // 200 ms make a quarter turn, so a full turn takes 800 ms.
  EXPECT_NEAR(spinner->turn(), 0.25, 0.001);
  Za4ReduceMotion::set(w.window.get(), true);
  EXPECT_FALSE(spinner->isTurning());
  EXPECT_EQ(spinner->turn(), 0);  // a still quarter arc at the top
  Za4ReduceMotion::set(w.window.get(), false);
  EXPECT_TRUE(spinner->isTurning());
  w.clock->advance(400);
  // 400 of 800 ms is half a turn, counted from the restart. Resuming from the earlier quarter
  // would give 0.75.
  EXPECT_NEAR(spinner->turn(), 0.5, 0.001);
}

}  // namespace
}  // namespace tivro
