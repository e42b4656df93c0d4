// Designer ideas: what each idea does to a slide, when a slide already matches it, which slides
// an apply targets and the hint under the apply button.
#include "features/slides/ui/editor/za4_designer_ideas.h"

#include <gtest/gtest.h>

using namespace tivro;

namespace {

TextSlideElement box(const QString& id, const QString& text, SlideRect rect = {0.2, 0.2, 0.5, 0.3}) {
  TextSlideElement t;
  t.id = id;
  t.text = text;
  t.rect = rect;
  return t;
}

Slide slideWith(QList<SlideElement> elements, const QString& id = QStringLiteral("s"), const QString& name = {}) {
  Slide s;
  s.id = id;
  s.name = name;
  s.elements = std::move(elements);
  return s;
}

// Searches both idea sets by display name. Throwing on an unknown name makes a renamed idea fail
// the test at once instead of letting it run on some other layout.
const Za4LayoutIdea& layout(const QString& name) {
  for (int set : {0, 1})
    for (const Za4LayoutIdea& idea : za4LayoutIdeas(set))
      if (idea.name == name) return idea;
  throw std::logic_error("no such idea");
}

// Collects the text of the text boxes in element order and skips other kinds, so a test can
// compare wording without caring about ids or styling.
QStringList texts(const Slide& s) {
  QStringList out;
  for (const SlideElement& e : s.elements)
    if (const auto* t = e.as<TextSlideElement>()) out << t->text;
  return out;
}

}  // namespace

TEST(DesignerIdeas, TwoColumnSplitsTheWordsAndCentredJoinsThem) {
  struct Case {
    QString text;
    QStringList columns;
  };
  // Lines are divided first: four lines become two and two. A single line is divided by words,
  // with the larger half first, so five words become three and two. A single word cannot be
  // divided and stays in one box.
  const Case cases[] = {
      {QStringLiteral("a\nb\nc\nd"), {QStringLiteral("a\nb"), QStringLiteral("c\nd")}},
      {QStringLiteral("one two three four five"), {QStringLiteral("one two three"), QStringLiteral("four five")}},
      {QStringLiteral("word"), {QStringLiteral("word")}},
  };
  for (const Case& c : cases) {
    const Slide split = layout(QStringLiteral("Two column")).apply(slideWith({box("t", c.text)}));
    EXPECT_EQ(texts(split), c.columns) << c.text.toStdString();
    // The first column keeps its place and size even when there is no second one.
    EXPECT_EQ(split.elements.first().rect(), (SlideRect{0.1, 0.3, 0.38, 0.4}));
    if (c.columns.size() == 2) {
      EXPECT_EQ(split.elements[1].rect(), (SlideRect{0.52, 0.3, 0.38, 0.4}));
      // The second column is a new element, so it needs an id of its own rather than a copy of
      // "t".
      EXPECT_TRUE(split.elements[1].id().startsWith(QStringLiteral("text_")));
      EXPECT_TRUE(layout(QStringLiteral("Two column")).matches(split));
      // Joining puts a line break between the columns. Text that was split between words therefore
      // does not return to its first form: it becomes "one two three\nfour five".
      const Slide joined = layout(QStringLiteral("Centred")).apply(split);
      EXPECT_EQ(texts(joined), QStringList{c.columns.join(QLatin1Char('\n'))});
      EXPECT_TRUE(layout(QStringLiteral("Centred")).matches(joined));
    }
  }
}

TEST(DesignerIdeas, LowerThirdBandComesAndGoes) {
  const Slide banded = layout(QStringLiteral("Lower third")).apply(slideWith({box("t", "Hi")}));
  EXPECT_EQ(banded.elements[0].as<TextSlideElement>()->backgroundColorValue, kDesignerBandColor);
  // Centred removes the fill only when it is the band colour that Lower third put there. The
  // second half of the test shows that a fill the user chose, 0xFF112233, survives the same
  // layout.
  const Slide centred = layout(QStringLiteral("Centred")).apply(banded);
  EXPECT_EQ(centred.elements[0].as<TextSlideElement>()->backgroundColorValue, 0);
  TextSlideElement own = box("t", "Hi");
  own.backgroundColorValue = 0xFF112233;
  EXPECT_EQ(layout(QStringLiteral("Centred")).apply(slideWith({own})).elements[0].as<TextSlideElement>()->backgroundColorValue,
            0xFF112233);
}

TEST(DesignerIdeas, MatchingIsNearWithinOneHundredth) {
  // The box is slightly off the layout's values and still matches. Moving x alone from 0.105 to
  // 0.12 is enough to lose the match, and so is a different text alignment with the box unchanged.
  TextSlideElement t = box("t", "Hi", {0.105, 0.305, 0.795, 0.405});
  t.textAlign = SlideTextAlign::center;
  EXPECT_TRUE(layout(QStringLiteral("Centred")).matches(slideWith({t})));
  t.rect.x = 0.12;
  EXPECT_FALSE(layout(QStringLiteral("Centred")).matches(slideWith({t})));
  t.rect.x = 0.105;
  t.textAlign = SlideTextAlign::left;
  EXPECT_FALSE(layout(QStringLiteral("Centred")).matches(slideWith({t})));
}

TEST(DesignerIdeas, ThemesRestyleEveryTextAndMatchOnTheMainBox) {
  // Themes are picked by index, so this test depends on the order of the list; index 1 is the one
  // named "Warm Paper" in a later test.
  const Za4ThemeIdea& paper = za4ThemeIdeas()[1];
  ShapeSlideElement shape;
  shape.id = QStringLiteral("shape");
  // The shape stands between two text boxes to show that the theme passes over it while still
  // reaching the text behind it.
  const Slide themed = paper.apply(slideWith({box("a", "1"), shape, box("b", "2", {0, 0, 0.9, 0.9})}));
  EXPECT_EQ(themed.background.colorValue, 0xFFF3EBDD);
  for (const SlideElement& e : themed.elements) {
    if (const auto* t = e.as<TextSlideElement>()) {
      EXPECT_EQ(t->fontFamily, QStringLiteral("VUV Ozor Slab"));
      EXPECT_EQ(t->fontWeightValue, 700);
      EXPECT_EQ(t->colorValue, 0xFF2B1E16);
    }
  }
  EXPECT_EQ(themed.elements[1], SlideElement(shape));
  EXPECT_TRUE(paper.matches(themed));
  // Matching has to tell themes apart, otherwise several would appear as the current one.
  EXPECT_FALSE(za4ThemeIdeas()[0].matches(themed));
  // without text the background alone decides
  Slide empty = slideWith({});
  empty.background.colorValue = 0xFFF3EBDD;
  EXPECT_TRUE(paper.matches(empty));
  // a layout idea leaves a slide without text alone
  EXPECT_EQ(layout(QStringLiteral("Centred")).apply(empty), empty);
}

TEST(DesignerIdeas, MainTextIsTheLargestVisibleBox) {
  // The hidden box covers the whole slide, so it would win if visibility were ignored. "big" and
  // "same" both have an area of 0.25, and the earlier one wins the tie. With only hidden text on
  // the slide, the hidden box is used after all.
  TextSlideElement hidden = box("hidden", "x", {0, 0, 1, 1});
  hidden.visible = false;
  const Slide s = slideWith({hidden, box("small", "x", {0, 0, 0.1, 0.1}), box("big", "x", {0, 0, 0.5, 0.5}),
                             box("same", "x", {0.2, 0.2, 0.5, 0.5})});
  EXPECT_EQ(slideDesignerPrimaryTextElement(s)->id, QStringLiteral("big"));
  EXPECT_EQ(slideDesignerPrimaryTextElement(slideWith({hidden}))->id, QStringLiteral("hidden"));
  EXPECT_FALSE(slideDesignerPrimaryTextElement(slideWith({})));
}

TEST(DesignerIdeas, ChoiceNamesAndAppliesLayoutThenTheme) {
  const Za4DesignerChoice choice{layout(QStringLiteral("Lower third")), za4ThemeIdeas()[1]};
  EXPECT_EQ(choice.name(), QStringLiteral("Lower third + Warm Paper"));
  const Slide s = slideWith({box("t", "Hi")});
  // The layout runs first and the theme works on its result. An empty choice hands the slide back
  // unchanged.
  EXPECT_EQ(choice.apply(s), za4ThemeIdeas()[1].apply(layout(QStringLiteral("Lower third")).apply(s)));
  EXPECT_EQ(Za4DesignerChoice{}.apply(s), s);
}

TEST(DesignerIdeas, TargetsAndHints) {
  QList<Slide> deck;
  const QStringList names{"Intro", "Chorus", "Chorus", "Chorus", "Verse", "Verse", "Chorus"};
  // Ids count from s1, so they agree with the one-based slide numbers in the hints.
  for (int i = 0; i < names.size(); ++i) deck << slideWith({}, QStringLiteral("s%1").arg(i + 1), names[i]);
  const Slide& chorus = deck[1];
  const QList<Slide> group = za4DesignerTargets(Za4ApplyScope::group, chorus, deck);
  // A group is every slide with the same name, adjacent or not: here slides 2, 3, 4 and 7. The
  // hint folds the run into "2–4" and lists 7 separately.
  EXPECT_EQ(group.size(), 4);
  EXPECT_EQ(za4DesignerApplyHint(group, deck, std::nullopt), QStringLiteral("Changes slides 2\u20134, 7"));
  // The third argument is the id of the live slide. The hint adds its warning because s3 is among
  // the targets, and names it by its position in the deck.
  EXPECT_EQ(za4DesignerApplyHint(group, deck, QStringLiteral("s3")),
            QStringLiteral("Changes slides 2\u20134, 7 \u00b7 slide 3 is live, Audience updates on Done"));
  EXPECT_EQ(za4DesignerApplyHint({chorus}, deck, std::nullopt), QStringLiteral("Changes this slide only."));
  EXPECT_EQ(za4DesignerApplyHint({chorus}, deck, QStringLiteral("s2")),
            QStringLiteral("Changes this slide only \u00b7 it is live, Audience updates on Done"));
  EXPECT_EQ(za4DesignerTargets(Za4ApplyScope::presentation, chorus, deck).size(), deck.size());
  // A name of spaces counts as no name, so the group is just the slide itself, which here is not
  // even in the deck.
  const Slide unnamed = slideWith({}, QStringLiteral("u"), QStringLiteral("  "));
  EXPECT_EQ(za4DesignerTargets(Za4ApplyScope::group, unnamed, deck), QList<Slide>{unnamed});
}
