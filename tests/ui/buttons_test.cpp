/*
 * Checks the kit's buttons at two levels. Functions that turn kind, state and theme into colours
 * or keycaps are run over tables, while real widgets are placed in a KitWindow, driven by QTest
 * input and read back through their accessors or rendered pixels. Animations follow the window's
 * clock, which the tests move by hand, so an eased value is read after the clock has run and a
 * target value at once. A button without a tap handler counts as disabled, so tests that need an
 * enabled one set a handler first, even an empty one.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui_test_support.h"

namespace tivro {
namespace {

using test::KitWindow;
using K = Za4ButtonKind;

TEST(Za4Button, ColoursByKindAndState) {
  const Za4Colors& c = za4DarkColors;
  // The flags are hovered, pressed, focused and enabled, in that order; a press is hovered as
  // well, as it is under a real mouse.
  const Za4PressState idle{false, false, false, true}, hover{true, false, false, true},
      press{true, true, false, true}, focus{false, false, true, true}, off{false, false, false, false};
  // Written as 0xAARRGGBB, the form QColor::rgba returns, so clear has zero alpha.
  const quint32 clear = 0, white = 0xFFFFFFFF;
  struct Row { K kind; Za4PressState s; bool selected; quint32 bg, fg; };
  // Disabled is decided first, then selected, then the kind. Tinted lays its hover and press fill
  // over the tint instead of replacing it. Destructive and destructiveQuiet differ in the press
  // alone: the first turns to the danger fill with white text, the second keeps a neutral fill
  // with danger text.
  const Row rows[] = {
      {K::plain, off, false, clear, c.dis},
      {K::plainNeutral, off, false, clear, c.dis},
      {K::gray, off, false, c.fill, c.dis},
      {K::prominent, off, true, c.fill, c.dis},  // disabled wins over selected
      {K::destructive, idle, true, c.text, c.canvas},
      {K::prominent, idle, false, c.accent, white},
      {K::prominent, hover, false, c.accentH, white},
      {K::prominent, press, false, c.accentP, white},
      {K::tinted, idle, false, c.accentTint, c.accentText},
      {K::tinted, hover, false, za4Composite(c.fillH, c.accentTint), c.accentText},
      {K::tinted, press, false, za4Composite(c.fillP, c.accentTint), c.accentText},
      {K::gray, idle, false, c.fill, c.text},
      {K::gray, press, false, c.fillP, c.text},
      {K::plain, idle, false, clear, c.accentText},
      {K::plain, hover, false, c.fillH, c.accentText},
      {K::plainNeutral, press, false, c.fillP, c.text2},
      {K::destructive, idle, false, c.fill, c.text},
      {K::destructive, focus, false, c.fill, c.danger},
      {K::destructive, hover, false, c.fillH, c.danger},
      {K::destructive, press, false, c.dangerFill, white},
      {K::destructiveQuiet, idle, false, c.fill, c.text},
      {K::destructiveQuiet, hover, false, c.fillH, c.danger},
      {K::destructiveQuiet, focus, false, c.fill, c.danger},
      {K::destructiveQuiet, press, false, c.fillP, c.danger},
  };
  for (const auto& r : rows) {
    const auto got = za4ButtonColors(c, r.kind, r.s, r.selected);
    // The kind is printed as its number, to find the row that failed.
    EXPECT_EQ(got.background.rgba(), r.bg) << static_cast<int>(r.kind) << " row bg";
    EXPECT_EQ(got.foreground.rgba(), r.fg) << static_cast<int>(r.kind) << " row fg";
  }
}

TEST(Za4Button, KeycapLabels) {
  struct Row { QString shortcut; QStringList caps; };
  // A plus is both separator and key: a trailing one is a cap, so "Ctrl+" and "Ctrl++" give the
  // same two. Modifier symbols are split off without a separator, whereas words such as Space and
  // F5 stay whole.
  const Row rows[] = {
      {"", {}},
      {"+", {"+"}},
      {"Ctrl+", {"Ctrl", "+"}},
      {"Ctrl++", {"Ctrl", "+"}},
      {"⌘++", {"⌘", "+"}},
      {"Ctrl+Shift+P", {"Ctrl", "Shift", "P"}},
      {"⇧⌘Z", {"⇧", "⌘", "Z"}},
      {"⌘,", {"⌘", ","}},
      {"⌃⌥", {"⌃", "⌥"}},
      {"Space", {"Space"}},
      {"F5", {"F5"}},
  };
  for (const auto& r : rows) EXPECT_EQ(za4KeycapLabels(r.shortcut), r.caps) << r.shortcut.toStdString();
}

TEST(Za4Button, KeycapColours) {
  const Za4Colors& c = za4LightColors;
  const Za4PressState idle = Za4PressState::idleEnabled();
  // An arbitrary colour, so finding it in the result shows that it was passed through.
  const QColor fg(1, 2, 3);
  // Selected, prominent, or destructive while pressed: on accent in the label colour.
  for (auto [kind, s, selected] : {std::tuple{K::gray, idle, true}, std::tuple{K::prominent, idle, false},
                                   std::tuple{K::destructive, Za4PressState{true, true, false, true}, false}}) {
    const auto row = za4ButtonKeycaps(c, kind, s, selected, fg, "⌘K", Za4ControlSize::medium);
    EXPECT_TRUE(row.onAccent);
    EXPECT_EQ(row.textColor, fg);
  }
  const auto plain = za4ButtonKeycaps(c, K::gray, idle, false, fg, "⌘K", Za4ControlSize::small);
  EXPECT_FALSE(plain.onAccent);
  // With no colour set, the keycap picks its own when drawn, text2 as checked further down.
  EXPECT_FALSE(plain.textColor.has_value());
  EXPECT_EQ(plain.size, Za4KeycapSize::small);
  // Disabled wins over prominent here too. A large control uses the regular keycap; the small
  // control above uses the small one.
  const auto disabled = za4ButtonKeycaps(c, K::prominent, {false, false, false, false}, false, fg, "K",
                                         Za4ControlSize::large);
  EXPECT_FALSE(disabled.onAccent);
  EXPECT_EQ(disabled.textColor->rgba(), c.dis);
  EXPECT_EQ(disabled.size, Za4KeycapSize::regular);

  const Za4Theme t = Za4Theme::forAppearance(Za4Appearance::light);
  auto capOf = [](bool onAccent) {
    Za4Keycap k;
    k.label = "K";
    k.onAccent = onAccent;
    return k;
  };
  Za4Keycap cap = capOf(true);
  // 0x73 is 115 of 255, about 0.45: the border is white at that opacity, and once a text colour is
  // set the opacity stays the same.
  EXPECT_EQ(cap.resolvedBorder(t).rgba(), 0x73FFFFFFu);
  cap.textColor = QColor(0, 0, 0);
  EXPECT_NEAR(cap.resolvedBorder(t).alphaF(), 0.45, 0.01);
  EXPECT_EQ(capOf(false).resolvedBorder(t).rgba(), c.sepS);
  // The fallback colour passed in counts on accent only; off accent the theme's text2 is used.
  EXPECT_EQ(capOf(false).resolvedText(t, Qt::red).rgba(), c.text2);
  EXPECT_EQ(capOf(true).resolvedText(t, Qt::red), QColor(Qt::red));
  Za4Keycap empty;
  empty.size = Za4KeycapSize::small;
  EXPECT_EQ(empty.sizeFor(t), QSizeF(16, 16));  // at least as wide as high
}

TEST(Za4Button, BusyKeepsItsLookShowsTheSpinnerAndTakesNoInput) {
  KitWindow w;
  int taps = 0;
  auto* b = new Za4Button("Save", K::prominent, Za4ControlSize::medium);
  b->setIcon(TivroIcons::check);
  w.place(b);
  b->setOnTap([&] { ++taps; });
  b->setBusy(true);
  // The target is the look the easing runs towards, so it can be checked before the clock moves.
  // Busy keeps the accent, where a disabled button would show the neutral fill.
  EXPECT_EQ(b->targetColors().background.rgba(), za4LightColors.accent);
  EXPECT_TRUE(b->spinnerTurning());
  // Mouse and keyboard reach the handler by different ways, so both are tried.
  QTest::mouseClick(b, Qt::LeftButton);
  QTest::keyClick(b, Qt::Key_Space);
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
  // Qt keeps and owns this interface, so it is not deleted here, and the same one reports the
  // change after busy ends.
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::Button);
  EXPECT_TRUE(a->state().disabled);
  w.clock->advance(120);  // eased from the look it had before its handler was set
  const QImage img = w.render();
  // Two pixels below the top edge, at half the width, is background and not label, icon or
  // spinner.
  EXPECT_TRUE(test::near(test::pixel(img, b->x() + b->width() / 2, b->y() + 2), za4LightColors.accent))
      << std::hex << test::pixel(img, b->x() + b->width() / 2, b->y() + 2);
  // Focus, enabled state and accessibility must all come back with no further call.
  b->setBusy(false);
  EXPECT_FALSE(b->spinnerTurning());
  EXPECT_TRUE(b->pressState().enabled);
  EXPECT_EQ(b->focusPolicy(), Qt::TabFocus);
  EXPECT_FALSE(a->state().disabled);
}

TEST(Za4Button, DisabledLooksAndPressScale) {
  KitWindow w;
  auto* plain = new Za4Button("Plain", K::plain);
  auto* gray = new Za4Button("Gray", K::gray);
  w.place(plain, 20, 20);
  w.place(gray, 20, 80);
  const QImage img = w.render();
  // Three pixels in from the left lies before the label. A disabled plain button has no
  // background, so the window's canvas shows; the gray one's fill is blended over it.
  EXPECT_TRUE(test::near(test::pixel(img, plain->x() + 3, plain->y() + plain->height() / 2), za4LightColors.canvas));
  EXPECT_TRUE(test::near(test::pixel(img, gray->x() + 3, gray->y() + gray->height() / 2),
                         za4Composite(za4LightColors.fill, za4LightColors.canvas)));

  auto* large = new Za4Button("Large", K::prominent, Za4ControlSize::large);
  large->setOnTap([] {});
  auto* medium = new Za4Button("Medium", K::prominent, Za4ControlSize::medium);
  medium->setOnTap([] {});
  w.place(large, 200, 20);
  w.place(medium, 200, 80);
  // Pressed without a release, so both are held down while the clock runs.
  QTest::mousePress(large, Qt::LeftButton);
  QTest::mousePress(medium, Qt::LeftButton);
  w.clock->runUntilIdle();
  // A large button shrinks to 0.97 while held; a medium one keeps its size.
  EXPECT_NEAR(large->pressScale(), 0.97, 0.001);
  EXPECT_EQ(medium->pressScale(), 1.0);
  QTest::mouseRelease(large, Qt::LeftButton);
  w.clock->runUntilIdle();
  EXPECT_EQ(large->pressScale(), 1.0);
}

TEST(Za4Button, ExpandedPutsLabelLeftAndCapsAtTheRightEnd) {
  KitWindow w;
  auto* b = new Za4Button("Search", K::gray, Za4ControlSize::medium);
  b->setShortcut("Ctrl+K");
  b->setExpand(true);
  w.place(b);
  // Wider than its content, so the free space between label and keycaps shows where each is
  // placed.
  b->resize(300, b->sizeHint().height());
  EXPECT_EQ(b->labelRect().left(), 10);       // padding 12 − 2
  EXPECT_EQ(b->keycapsRect().right(), 300 - 6);
  auto* fixed = new Za4Button("Search", K::gray, Za4ControlSize::medium);
  w.place(fixed, 20, 100);
  EXPECT_EQ(fixed->sizeHint().height(), 28);
  // Without expand the label keeps the full padding of 12.
  EXPECT_EQ(fixed->labelRect().left(), 12);
}

TEST(Za4Button, ScaleAppliesToMetricsAndFonts) {
  KitWindow w(Za4Appearance::dark, 1.4);
  auto* b = new Za4Button("Go", K::prominent, Za4ControlSize::xLarge);
  w.place(b);
  // The same button at scale 1 serves as the reference for the width.
  KitWindow plain(Za4Appearance::dark, 1.0);
  auto* ref = new Za4Button("Go", K::prominent, Za4ControlSize::xLarge);
  plain.place(ref);
  EXPECT_EQ(b->sizeHint().height(), 62);  // 44 × 1.4 rounded up
  // Glyph widths and rounding do not grow exactly with the scale, so the width has a tolerance of
  // 4 pixels.
  EXPECT_NEAR(b->sizeHint().width(), ref->sizeHint().width() * 1.4, 4);
}

TEST(Za4Button, CompanionsFollowTheirRules) {
  KitWindow w;
  auto* icon = new Za4IconButton(TivroIcons::search, "Search");
  w.place(icon);
  // No handler yet, so the icon has the disabled colour; setting one is enough to change it.
  EXPECT_EQ(icon->iconColor().rgba(), za4LightColors.dis);
  EXPECT_EQ(icon->toolTip(), "Search");
  icon->setOnTap([] {});
  EXPECT_EQ(icon->iconColor().rgba(), za4LightColors.text2);
  icon->setSelected(true);
  EXPECT_EQ(icon->iconColor().rgba(), za4LightColors.accentText);
  EXPECT_EQ(icon->targetDecoration().color.rgba(), za4LightColors.accentTint);
  EXPECT_EQ(icon->sizeHint(), QSize(28, 28));

  auto* done = new Za4DoneButton;
  w.place(done, 20, 80);
#ifdef Q_OS_MACOS
  // The tooltip joins the label and the shortcut, whose modifier is written as the platform does.
  EXPECT_EQ(done->toolTip(), QString::fromUtf8("Done  ⌘↩"));
#else
  EXPECT_EQ(done->toolTip(), QString::fromUtf8("Done  Ctrl+↩"));
#endif
  // Without a handler Done shows the neutral fill, and turns to the accent as soon as it has one.
  EXPECT_EQ(done->targetDecoration().color.rgba(), za4LightColors.fill);
  done->setOnTap([] {});
  EXPECT_EQ(done->targetDecoration().color.rgba(), za4LightColors.accent);

  auto* zoom = new Za4ZoomControl("Out", "In");
  zoom->setLabel("100%");
  w.place(zoom, 20, 150);
  // The label takes focus only when there is a reset to trigger; otherwise Tab passes it by.
  EXPECT_EQ(zoom->labelControl()->focusPolicy(), Qt::NoFocus);  // plain label without reset
  zoom->setOnReset([] {});
  EXPECT_EQ(zoom->labelControl()->focusPolicy(), Qt::TabFocus);
}

}  // namespace
}  // namespace tivro
