/*
 * Pins the values of the theme: palette tokens, group colours, per-appearance records, shadows,
 * control sizes and snack bar. It then checks how widgets find a theme. A theme is applied to a
 * widget and found by walking up the parent chain, so the nearest themed ancestor decides, and
 * light serves when there is none. The later tests build small widget trees, apply or change
 * themes on them and read back what a descendant sees. Expected values are written out in tables
 * rather than computed, so a changed token has to be changed here too.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QHBoxLayout>
#include <QWidget>

#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_widget.h"

namespace tivro {
namespace {

// One row holds a token's expected value in the three palettes as 0xAARRGGBB. The pointer to
// member lets a single loop read the same field from each palette. For example, sep in dark is
// 0x14FFFFFF, white with an alpha of 20 out of 255.
struct TokenRow {
  const char* name;
  quint32 Za4Colors::*field;
  quint32 light, dark, booth;
};

// Every token of the three palettes, in field order.
const TokenRow kTokens[] = {
    {"canvas", &Za4Colors::canvas, 0xFFF4F4F7, 0xFF0D0E12, 0xFF000000},
    {"surface", &Za4Colors::surface, 0xFFFFFFFF, 0xFF16171C, 0xFF111114},
    {"panel", &Za4Colors::panel, 0xFFFFFFFF, 0xFF16171C, 0xFF000000},
    {"s2", &Za4Colors::s2, 0xFFEDEDF2, 0xFF1E1F26, 0xFF1A1A1F},
    {"s3", &Za4Colors::s3, 0xFFE4E4EB, 0xFF26272F, 0xFF232329},
    {"sunken", &Za4Colors::sunken, 0xFFE2E2E8, 0xFF08090B, 0xFF000000},
    {"sep", &Za4Colors::sep, 0xFFDCDCE3, 0x14FFFFFF, 0x3DFFFFFF},
    {"sepS", &Za4Colors::sepS, 0xFFC9C9D2, 0x29FFFFFF, 0x5CFFFFFF},
    {"outline", &Za4Colors::outline, 0xFF7E7F89, 0xFF73747E, 0xFF7A7B85},
    {"fill", &Za4Colors::fill, 0x0F111216, 0x14FFFFFF, 0x1FFFFFFF},
    {"fillH", &Za4Colors::fillH, 0x1A111216, 0x1FFFFFFF, 0x29FFFFFF},
    {"fillP", &Za4Colors::fillP, 0x24111216, 0x29FFFFFF, 0x33FFFFFF},
    {"text", &Za4Colors::text, 0xFF111216, 0xFFF3F3F6, 0xFFFFFFFF},
    {"text2", &Za4Colors::text2, 0xFF5B5C66, 0xFFA6A7B2, 0xFFC8C9D2},
    {"text3", &Za4Colors::text3, 0xFF686974, 0xFF878893, 0xFFA0A1AB},
    {"dis", &Za4Colors::dis, 0xFFA6A7B0, 0xFF55565F, 0xFF6A6B74},
    {"accent", &Za4Colors::accent, 0xFF5145DB, 0xFF665BEE, 0xFF665BEE},
    {"accentH", &Za4Colors::accentH, 0xFF4639CF, 0xFF5A4FE3, 0xFF5A4FE3},
    {"accentP", &Za4Colors::accentP, 0xFF3D31C0, 0xFF4F44D6, 0xFF4F44D6},
    {"onAccent", &Za4Colors::onAccent, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
    {"accentText", &Za4Colors::accentText, 0xFF4A3FD0, 0xFFA39CFF, 0xFFB7B1FF},
    {"accentTint", &Za4Colors::accentTint, 0xFFECEAFD, 0xFF262245, 0xFF2C2752},
    {"focusRing", &Za4Colors::focusRing, 0xFF5145DB, 0xFF8D84FF, 0xFFB7B1FF},
    {"selectionRing", &Za4Colors::selectionRing, 0xFF5145DB, 0xFF8D84FF, 0xFFB7B1FF},
    {"live", &Za4Colors::live, 0xFFC42318, 0xFFFF5147, 0xFFFF5147},
    {"liveFill", &Za4Colors::liveFill, 0xFFD42A1E, 0xFFD7261B, 0xFFD7261B},
    {"liveOn", &Za4Colors::liveOn, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
    {"liveStroke", &Za4Colors::liveStroke, 0xFFC42318, 0xFFD7261B, 0xFFD7261B},
    {"prev", &Za4Colors::prev, 0xFF15702D, 0xFF30D158, 0xFF30D158},
    {"prevFill", &Za4Colors::prevFill, 0xFF17732F, 0xFF30D158, 0xFF30D158},
    {"prevOn", &Za4Colors::prevOn, 0xFFFFFFFF, 0xFF000000, 0xFF000000},
    {"arm", &Za4Colors::arm, 0xFF8F5400, 0xFFFFB224, 0xFFFFB224},
    {"armFill", &Za4Colors::armFill, 0xFFF5A524, 0xFFFFB224, 0xFFFFB224},
    {"armOn", &Za4Colors::armOn, 0xFF000000, 0xFF000000, 0xFF000000},
    {"armStroke", &Za4Colors::armStroke, 0xFFB87100, 0xFFFFB224, 0xFFFFB224},
    {"standbyFill", &Za4Colors::standbyFill, 0x0F111216, 0x14FFFFFF, 0x1FFFFFFF},
    {"standbyOn", &Za4Colors::standbyOn, 0xFF5B5C66, 0xFFA6A7B2, 0xFFC8C9D2},
    {"standbyStroke", &Za4Colors::standbyStroke, 0xFF7E7F89, 0xFF73747E, 0xFF7A7B85},
    {"noSignal", &Za4Colors::noSignal, 0xFF5B5C66, 0xFFA6A7B2, 0xFFC8C9D2},
    {"noSignalStroke", &Za4Colors::noSignalStroke, 0xFF7E7F89, 0xFF73747E, 0xFF7A7B85},
    {"info", &Za4Colors::info, 0xFF0A5CC2, 0xFF4BA3FF, 0xFF4BA3FF},
    {"ok", &Za4Colors::ok, 0xFF111216, 0xFFF3F3F6, 0xFFFFFFFF},
    {"warning", &Za4Colors::warning, 0xFF8F5400, 0xFFFFB224, 0xFFFFB224},
    {"danger", &Za4Colors::danger, 0xFFC42318, 0xFFFF5147, 0xFFFF5147},
    {"dangerFill", &Za4Colors::dangerFill, 0xFFC42318, 0xFFD7261B, 0xFFD7261B},
    {"onDanger", &Za4Colors::onDanger, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
    {"shade", &Za4Colors::shade, 0x47000000, 0x52000000, 0x5C000000},
    {"glass", &Za4Colors::glass, 0xEBFFFFFF, 0xEB16171C, 0xFF000000},
    {"scrim", &Za4Colors::scrim, 0x3D111216, 0x80000000, 0x99000000},
    {"slideBg", &Za4Colors::slideBg, 0xFF14161F, 0xFF0B0C12, 0xFF000000},
};

TEST(Za4Tokens, EveryTokenHasItsValueInEachAppearance) {
  for (const auto& row : kTokens) {
    // The trace adds the token's name to a failure, as the comparisons themselves are the same for
    // each row.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(za4LightColors.*row.field, row.light);
    EXPECT_EQ(za4DarkColors.*row.field, row.dark);
    EXPECT_EQ(za4BoothColors.*row.field, row.booth);
  }
  // The table covers the whole record: 50 tokens then the group set.
  EXPECT_EQ(std::size(kTokens), 50u);
  // ok has no colour of its own: in each palette it must equal text, so the two have to be changed
  // together.
  for (const Za4Colors* c : {&za4LightColors, &za4DarkColors, &za4BoothColors}) {
    EXPECT_EQ(c->ok, c->text);
  }
}

// A group colour is looked up by its value in the light set and answered with its counterpart in
// the set passed in. So 0xFF2563EB becomes 0xFF60A5FA in dark, while the light set gives a colour
// back unchanged. Dark and booth have equal sets. A colour outside the set gives no value, which
// leaves the choice of a substitute to the caller.
TEST(Za4Tokens, GroupColorsShowThroughTheActiveSet) {
  EXPECT_EQ(za4LightColors.groups, za4LightGroupColors);
  EXPECT_EQ(za4DarkColors.groups, za4BoothColors.groups);
  EXPECT_EQ(za4GroupColorFor(0xFF2563EB, za4DarkColors.groups), 0xFF60A5FAu);  // blue
  EXPECT_EQ(za4GroupColorFor(0xFF92400E, za4BoothColors.groups), 0xFFD6A26Eu);  // tan
  EXPECT_EQ(za4GroupColorFor(0xFF92400E, za4LightColors.groups), 0xFF92400Eu);
  EXPECT_EQ(za4GroupColorFor(0xFF123456, za4DarkColors.groups), std::nullopt);
}

// Booth differs from the other two in more than its palette: its tally width is 4 instead of 3 and
// its glass is solid.
TEST(Za4Tokens, AppearanceRecords) {
  struct Row { Za4Appearance a; const Za4Colors* colors; double tally; Za4Glass glass; };
  const Row rows[] = {
      {Za4Appearance::light, &za4LightColors, 3, Za4Glass::tinted},
      {Za4Appearance::dark, &za4DarkColors, 3, Za4Glass::tinted},
      {Za4Appearance::booth, &za4BoothColors, 4, Za4Glass::solid},
  };
  for (const auto& r : rows) {
    const auto& t = za4AppearanceTokens(r.a);
    // Pointers are compared here, so the record must refer to the shared palette itself and not to
    // an equal copy.
    EXPECT_EQ(t.colors, r.colors);
    EXPECT_EQ(t.tallyWidth, r.tally);
    EXPECT_EQ(t.glassKind, r.glass);
  }
}

// Chrome is solid when the second argument asks for it, and in booth regardless. Solid glass has
// full alpha: in light 0xEBFFFFFF becomes 0xFFFFFFFF. Booth stays at 0xFF000000 either way,
// although its surface is 0xFF111114.
TEST(Za4Theme, SolidChromeAndGlassColour) {
  struct Row { Za4Appearance a; bool reduce; bool solid; quint32 glass; };
  const Row rows[] = {
      {Za4Appearance::light, false, false, 0xEBFFFFFF},
      {Za4Appearance::light, true, true, 0xFFFFFFFF},
      {Za4Appearance::dark, false, false, 0xEB16171C},
      {Za4Appearance::dark, true, true, 0xFF16171C},
      {Za4Appearance::booth, false, true, 0xFF000000},  // booth's own glass, not its surface
      {Za4Appearance::booth, true, true, 0xFF000000},
  };
  for (const auto& r : rows) {
    const Za4Theme t = Za4Theme::forAppearance(r.a, r.reduce);
    EXPECT_EQ(t.solidChrome, r.solid);
    EXPECT_EQ(t.glassColor().rgba(), r.glass);
  }
}

TEST(Za4Theme, EqualityAndHash) {
  const Za4Theme a = Za4Theme::forAppearance(Za4Appearance::dark);
  const Za4Theme b = Za4Theme::forAppearance(Za4Appearance::dark);
  EXPECT_EQ(a, b);
  // Equal themes must hash alike, or a hash container keyed by theme would miss entries that it
  // holds.
  EXPECT_EQ(qHash(a), qHash(b));
  EXPECT_NE(a, Za4Theme::forAppearance(Za4Appearance::dark, true));
  EXPECT_NE(a, Za4Theme::forAppearance(Za4Appearance::booth));
  EXPECT_NE(a, a.withScale(1.2));
  // NaN fails every ordered comparison, so a check made only of less-than and greater-than tests
  // could let it through. Both NaN and negative scales fall back to 1.0.
  EXPECT_EQ(a.withScale(std::nan("")).scale, 1.0);
  EXPECT_EQ(a.withScale(-2).scale, 1.0);
}

TEST(Za4Theme, DerivedValues) {
  struct Row { double outer, inset, expected; };
  // The inner radius is the outer one less the inset, kept between 4 and 9999. So 7 - 2 gives 5,
  // while 6 - 4 = 2 is raised to 4. The lower limit even applies when the outer radius is smaller,
  // as 3 with inset 1 also gives 4. An outer 9999 is not reduced by its inset, so a pill nested in
  // a pill remains one.
  const Row rows[] = {{9999, 6, 9999}, {7, 2, 5}, {6, 4, 4}, {3, 1, 4}, {12, 3, 9}, {20000, 1, 9999}};
  for (const auto& r : rows) EXPECT_EQ(za4InnerRadius(r.outer, r.inset), r.expected) << r.outer;

  struct ShadowRow { Za4Appearance a; Za4Elevation e; double opacity; QColor rgb; QPointF offset; double blur; };
  const ShadowRow shadows[] = {
      {Za4Appearance::light, Za4Elevation::popover, 0.14, QColor(0x11, 0x12, 0x16), {0, 8}, 24},
      {Za4Appearance::light, Za4Elevation::dialog, 0.2, QColor(0x11, 0x12, 0x16), {0, 16}, 48},
      {Za4Appearance::dark, Za4Elevation::popover, 0.45, QColor(0, 0, 0), {0, 8}, 24},
      {Za4Appearance::dark, Za4Elevation::dialog, 0.55, QColor(0, 0, 0), {0, 16}, 48},
      {Za4Appearance::booth, Za4Elevation::popover, 0.6, QColor(0, 0, 0), {0, 8}, 24},
      {Za4Appearance::booth, Za4Elevation::dialog, 0.7, QColor(0, 0, 0), {0, 16}, 48},
  };
  for (const auto& r : shadows) {
    const auto list = za4Shadow(r.a, r.e);
    // A hard stop, since the lines below read the first shadow without another check.
    ASSERT_EQ(list.size(), 1u);
    // Opacity may be rounded when it is stored as an alpha value. One step of 8 bits is about
    // 0.004, so a tolerance of 0.005 covers it.
    EXPECT_NEAR(list[0].color.alphaF(), r.opacity, 0.005);
    // QColor::rgb() ignores the alpha, which was compared separately above.
    EXPECT_EQ(list[0].color.rgb(), r.rgb.rgb());
    EXPECT_EQ(list[0].offset, r.offset);
    EXPECT_EQ(list[0].blur, r.blur);
    EXPECT_EQ(list[0].spread, 0);
  }

  struct SpecRow { Za4ControlSize s; Za4ControlSpec params; };
  const SpecRow specs[] = {
      {Za4ControlSize::mini, {20, 5, 11, 14}},    {Za4ControlSize::small, {24, 6, 12, 14}},
      {Za4ControlSize::medium, {28, 7, 13, 16}},  {Za4ControlSize::large, {32, 9999, 13, 20}},
      {Za4ControlSize::xLarge, {44, 9999, 15, 24}},
  };
  for (const auto& r : specs) EXPECT_EQ(za4ControlSpec(r.s), r.params);
}

// The bar takes its background from the theme's glass colour, so in dark it is slightly
// translucent, with alpha 0xEB.
TEST(Za4Theme, SnackBarTheme) {
  const Za4Theme dark = Za4Theme::forAppearance(Za4Appearance::dark);
  const auto t = za4SnackBarTheme(dark);
  EXPECT_EQ(t.background.rgba(), 0xEB16171Cu);
  EXPECT_EQ(t.borderColor.rgba(), za4DarkColors.sep);
  EXPECT_EQ(t.radius, 12);
  EXPECT_EQ(t.width, 420);
  EXPECT_EQ(t.actionColor.rgba(), za4DarkColors.accentText);
  EXPECT_EQ(t.closeIconColor.rgba(), za4DarkColors.text2);
}

// The leaf starts under left, which has no theme of its own, so its lookup goes on to the window
// and finds dark at 1.25. right has its own theme, which hides the window's one for everything
// below it.
TEST(Za4Theme, FoundThroughTheParentChainAndScaled) {
  QWidget window;
  auto* left = new QWidget(&window);
  auto* right = new QWidget(&window);
  auto* leaf = new QWidget(left);
  za4ApplyTheme(&window, buildZa4ThemeData(Za4Appearance::dark, false, 1.25));
  za4ApplyTheme(right, buildZa4ThemeData(Za4Appearance::booth));
  EXPECT_EQ(Za4Theme::of(leaf).appearance, Za4Appearance::dark);
  EXPECT_EQ(Za4Theme::of(leaf).scale, 1.25);
  // Lengths are multiplied by the scale, 8 × 1.25 = 10, but 9999 is exempt because it marks a
  // fully rounded end rather than a length.
  EXPECT_EQ(Za4Theme::of(leaf).px(8), 10);
  EXPECT_EQ(Za4Theme::of(leaf).px(9999), 9999);  // a pill stays a pill
  EXPECT_EQ(Za4Theme::of(leaf).font(Za4Type::body).pixelSize(), 16);
  EXPECT_EQ(Za4Theme::of(right).appearance, Za4Appearance::booth);
  EXPECT_EQ(window.palette().color(QPalette::Window).rgba(), za4DarkColors.canvas);

  // Moving a subtree under another theme shows the new one.
  leaf->setParent(right);
  // Nothing is applied again after the move, so the theme has to follow from the current parent
  // and not from one remembered earlier.
  EXPECT_EQ(Za4Theme::of(leaf).appearance, Za4Appearance::booth);
  QWidget orphan;
  // find() reports that there is no theme, while of() hides this by answering with light. Code
  // that must tell the two cases apart needs find().
  EXPECT_FALSE(Za4Theme::find(&orphan).has_value());
  EXPECT_EQ(Za4Theme::of(&orphan).appearance, Za4Appearance::light);
}

// A plain widget in a themed window (or one measured before it joins it) draws with the same
// face as the kit's body type: one font engine serves both.
TEST(Za4Theme, PlainWidgetsTakeTheFontOfTheBodyType) {
  // The second scale shows that the plain font is scaled together with the body type, which a
  // check at 1.0 alone could not tell.
  for (const double scale : {1.0, 1.25}) {
    SCOPED_TRACE(scale);
    QWidget window;
    za4ApplyTheme(&window, buildZa4ThemeData(Za4Appearance::dark, false, scale));
    const QFont plain = (new QWidget(&window))->font();
    const QFont body = Za4Theme::of(&window).font(Za4Type::body);
    EXPECT_EQ(plain.families(), body.families());
    EXPECT_EQ(plain.pixelSize(), body.pixelSize());
    EXPECT_EQ(plain.weight(), body.weight());
    EXPECT_EQ(plain.hintingPreference(), body.hintingPreference());
    // The checks above compare what the fonts ask for. QFontInfo gives the family actually found
    // on the system, so this one covers the face that is drawn.
    EXPECT_EQ(QFontInfo(plain).family(), QFontInfo(body).family());
    // A widget with no themed parent yet can be measured with this font and get the size it will
    // have after joining the window.
    EXPECT_EQ(za4BaseFont(scale), plain);
  }
}

// Counts how often the kit tells a widget that its surroundings changed. The inherited
// constructors let it take a parent like any other kit widget.
class ChangeCounter : public Za4Widget {
 public:
  using Za4Widget::Za4Widget;
  int changes = 0;

 protected:
  void ambientChanged() override { ++changes; }
};

TEST(Za4Theme, ChangingTheThemeTellsEveryKitWidgetBelow) {
  QWidget window;
  // The plain widget in between knows nothing of the kit, so the notice has to pass through it to
  // reach the counter below.
  auto* plain = new QWidget(&window);
  auto* counter = new ChangeCounter(plain);
  za4ApplyTheme(&window, buildZa4ThemeData(Za4Appearance::light));
  // Creating the widget and applying the first theme may already have raised the count, so only
  // the difference is checked. It must be exactly one, since repeated notices would mean repeated
  // work for each widget.
  const int before = counter->changes;
  za4ApplyTheme(&window, buildZa4ThemeData(Za4Appearance::dark));
  EXPECT_EQ(counter->changes, before + 1);
}

// A scope applies the theme it finds above it to its own child. With no parent it finds none and
// uses light, yet the child still counts as being inside a scope.
TEST(Za4Scope, RethemesFromWhatIsAboveAndFallsBackToLight) {
  auto* inner = new QWidget;
  Za4Scope orphanScope(inner);
  EXPECT_EQ(Za4Theme::of(inner).appearance, Za4Appearance::light);
  EXPECT_TRUE(Za4Scope::contains(inner));

  QWidget window;
  za4ApplyTheme(&window, buildZa4ThemeData(Za4Appearance::dark, true, 1.1));
  auto* outside = new QWidget(&window);
  // Being under a themed window is not enough to be in a scope: there must be a scope among the
  // ancestors.
  EXPECT_FALSE(Za4Scope::contains(outside));
  auto* child = new QWidget;
  // The scope is built after the window's theme is applied, so it has one to take over. Solid
  // chrome and the scale of 1.1 must come along with the appearance, not just the colours.
  auto* scope = new Za4Scope(child, &window);
  EXPECT_EQ(Za4Theme::of(child).appearance, Za4Appearance::dark);
  EXPECT_TRUE(Za4Theme::of(child).solidChrome);
  EXPECT_EQ(Za4Theme::of(child).scale, 1.1);
  EXPECT_TRUE(Za4Scope::contains(child));
  // The scope also sets its palette, so plain Qt widgets inside it get the text colour without
  // asking the theme.
  EXPECT_EQ(scope->palette().color(QPalette::Text).rgba(), za4DarkColors.text);
}

}  // namespace
}  // namespace tivro
