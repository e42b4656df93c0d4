// Verse slides: how a verse is wrapped and split over slides, what each slide is labelled, and
// that a rebuilt passage keeps its ids.
#include "features/scripture/models/scripture_slide_generator.h"
#include "scripture_fixture.h"

using namespace tivro;
using namespace Qt::StringLiterals;

namespace {

// Book and chapter are fixed, so a slide label built from the verse reads "John 3:" followed by
// the number. The number also opens the slide text: verse(3, "a") is expected to come out as "3.
// a".
ScriptureVerse verse(int number, const QString& text, const QString& version = u"KJV"_s) {
  return {version, u"John"_s, 3, number, text};
}

// The pointer from as<> is dereferenced unchecked, so i must be the index of a text element. The
// image element in the last test is fetched through as<> directly and asserted first.
const TextSlideElement& textOf(const Slide& slide, qsizetype i) { return *slide.elements[i].as<TextSlideElement>(); }

// "a a a …" of `length` characters (odd lengths end in a letter).
QString words(qsizetype length) {
  // Grows through 1, 3, 5 and so on, so an even length is overshot by one and cut back below:
  // words(4) builds "a a a" and returns "a a " with a trailing space, while words(37) fits exactly
  // with 19 letters.
  QString s;
  while (s.size() < length) s += s.isEmpty() ? u"a"_s : u" a"_s;
  return s.left(length);
}

}  // namespace

// The number prefix counts towards the width. With 37 characters of text the line has 40 and stays
// whole; one more makes 41, and the text is rewrapped at 32, which the prefix, 15 letters and 14
// spaces fill exactly. Breaks inside the verse stay as lines, and a fifth line opens a second
// slide, which does not repeat the number.
TEST(ScriptureSlidePlans, WrapsAndSplitsVerses) {
  // Longer than both the 40 and the 32 character limits, so no wrapping can make it fit; it has to
  // keep a line to itself.
  const QString long50 = QString(50, u'x');
  struct Case {
    const char* name;
    QString text;
    QStringList expectedParts;
  };
  // "3. " takes three characters of the first line.
  const Case cases[] = {
      {"empty", u"   "_s, {u"3."_s}},
      {"exactly 40 stays one line", words(37), {u"3. "_s + words(37)}},
      {"41 reflows to 32", words(37) + u"b"_s, {u"3. a a a a a a a a a a a a a a a\na a a ab"_s}},
      {"a long word stands alone, uncut", u"in "_s + long50 + u" out and about the town of"_s,
       {u"3. in\n"_s + long50 + u"\nout and about the town of"_s}},
      {"CR LF, lone CR and blank lines", u"one\r\ntwo\r\r\nthree\rfour"_s, {u"3. one\ntwo\nthree\nfour"_s}},
      {"five lines give 4 + 1", u"a\nb\nc\nd\ne"_s, {u"3. a\nb\nc\nd"_s, u"e"_s}},
      {"inner whitespace of a short line stays", u"a   b"_s, {u"3. a   b"_s}},
  };
  for (const Case& c : cases) {
    const QList<ScriptureSlidePlan> plans = scriptureSlideGenerator.planSlides({verse(3, c.text)}, u"John 3:3"_s);
    QStringList parts;
    for (const ScriptureSlidePlan& p : plans) parts << p.text;
    // Comparing the whole list checks the number of slides along with their text.
    EXPECT_EQ(parts, c.expectedParts) << c.name;
  }
  // No verses means no slides at all, unlike the blank verse above, which still yields one slide
  // holding its number.
  EXPECT_TRUE(scriptureSlideGenerator.planSlides({}, u"John 3"_s).isEmpty());
  EXPECT_TRUE(scriptureSlideGenerator.buildSlides({}, u"John 3"_s).isEmpty());
}

// Labels come from the verse on the slide, not from the passage label: "John 3" as a passage still
// gives "John 3:1" and "John 3:2". Part numbers count within one verse, so a one-slide neighbour
// gets none.
TEST(ScriptureSlidePlans, LabelsEachSlide) {
  // Five lines against four per slide, so this verse takes two slides.
  const QString five = u"a\nb\nc\nd\ne"_s;
  struct Case {
    QString passageLabel;
    std::vector<ScriptureVerse> verses;
    QStringList labels;
  };
  const Case cases[] = {
      {u"John 3:16"_s, {verse(16, u"For God"_s)}, {u"John 3:16"_s}},
      {u"John 3:16-18"_s,
       {verse(16, u"a"_s), verse(17, u"b"_s), verse(18, u"c"_s)},
       {u"John 3:16"_s, u"John 3:17"_s, u"John 3:18"_s}},
      {u"John 3"_s, {verse(1, u"a"_s), verse(2, u"b"_s)}, {u"John 3:1"_s, u"John 3:2"_s}},
      // A single verse over two slides numbers its parts instead of repeating the label.
      {u"John 3:16"_s, {verse(16, five)}, {u"John 3:16 (1/2)"_s, u"John 3:16 (2/2)"_s}},
      {u"John 3:15-16"_s,
       {verse(15, u"a"_s), verse(16, five)},
       {u"John 3:15"_s, u"John 3:16 (1/2)"_s, u"John 3:16 (2/2)"_s}},
  };
  for (const Case& c : cases) {
    const QList<ScriptureSlidePlan> plans = scriptureSlideGenerator.planSlides(c.verses, c.passageLabel);
    QStringList labels;
    for (qsizetype i = 0; i < plans.size(); ++i) {
      labels << plans[i].referenceLabel;
      // In the last case the second part of verse 16 has index 2, although it is part 2 of its own
      // verse.
      EXPECT_EQ(plans[i].index, i) << "indices run over the whole passage";
    }
    EXPECT_EQ(labels, c.labels) << c.passageLabel.toStdString();
  }
}

TEST(ScriptureSlides, FillTheTemplateWithStableIds) {
  // The first verse fits one slide and the five lines of the second need two, hence three slides.
  const std::vector<ScriptureVerse> verses{verse(16, u"For God so loved"_s), verse(17, u"a\nb\nc\nd\ne"_s)};
  const QList<Slide> slides = scriptureSlideGenerator.buildSlides(verses, u"John 3:16-17"_s);
  // Fatal on a mismatch, because the lines below index up to slides[2].
  ASSERT_EQ(slides.size(), 3);
  const Slide& first = slides[0];
  EXPECT_TRUE(first.id.startsWith(u"scripture_slide_"_s));
  EXPECT_EQ(first.name, u"John 3:16"_s);
  EXPECT_EQ(slides[2].order, 2);
  ASSERT_EQ(first.elements.size(), 3);
  EXPECT_EQ(textOf(first, 0).text, u"John 3:16"_s);
  EXPECT_EQ(textOf(first, 1).text, u"16. For God so loved"_s);
  EXPECT_EQ(textOf(first, 2).text, u"KJV"_s);
  // What follows the prefix is the slide's key. The elements of the slide carry the same key,
  // which ties their ids to it.
  const QString key = first.id.mid(QString(u"scripture_slide_"_s).size());
  EXPECT_EQ(textOf(first, 1).id, u"scripture_body_"_s + key);
  EXPECT_EQ(textOf(first, 1).fontSize, 92);
  EXPECT_EQ(first.background.colorValue, 0xFF000000);

  // Rebuilt, the same ids; another translation, other ids everywhere.
  const QList<Slide> again = scriptureSlideGenerator.buildSlides(verses, u"John 3:16-17"_s);
  std::vector<ScriptureVerse> web = verses;
  // Text and numbers stay as they were, so a different id can come from the version alone.
  for (ScriptureVerse& v : web) v.version = u"WEB"_s;
  const QList<Slide> other = scriptureSlideGenerator.buildSlides(web, u"John 3:16-17"_s);
  for (qsizetype i = 0; i < slides.size(); ++i) {
    EXPECT_EQ(again[i].id, slides[i].id);
    EXPECT_NE(other[i].id, slides[i].id);
    for (qsizetype e = 0; e < slides[i].elements.size(); ++e) {
      EXPECT_EQ(again[i].elements[e].id(), slides[i].elements[e].id());
      EXPECT_NE(other[i].elements[e].id(), slides[i].elements[e].id());
    }
  }
  // A literal result pins the function itself. Comparing two builds within one run would not
  // notice a changed function, since both would change together.
  EXPECT_EQ(stableScriptureKey(u"abc"_s), u"1a47e90b"_s);
}

// A template without a verse placeholder is still filled: both placeholders in one text are
// replaced, text without any is left alone, and the image keeps its path. Element ids get the
// slide's key appended, so "logo" becomes "logo_" plus the key.
TEST(ScriptureSlides, OwnTemplatesKeepTheirOtherElements) {
  Slide look;
  look.id = u"mine"_s;
  look.background.colorValue = 0xFF123456;
  TextSlideElement both;
  both.id = u"both"_s;
  both.text = u"{reference} {version}"_s;
  TextSlideElement plain;
  plain.id = u"plain"_s;
  plain.text = u"Welcome"_s;
  ImageSlideElement logo;
  logo.id = u"logo"_s;
  logo.filePath = u"/media/logo.png"_s;
  look.elements = {both, plain, logo};

  // This template shows the reference and the version but never the verse text, which is what the
  // check looks for.
  EXPECT_FALSE(scriptureTemplateShowsVerse(look));
  EXPECT_TRUE(scriptureTemplateShowsVerse(classicScriptureTemplateSlide()));

  const QList<Slide> slides = scriptureSlideGenerator.buildSlides({verse(16, u"For God"_s)}, u"John 3:16"_s, look);
  ASSERT_EQ(slides.size(), 1);
  const Slide& s = slides[0];
  const QString key = s.id.mid(QString(u"scripture_slide_"_s).size());
  EXPECT_EQ(textOf(s, 0).text, u"John 3:16 KJV"_s);
  EXPECT_EQ(textOf(s, 1).text, u"Welcome"_s);
  const ImageSlideElement* image = s.elements[2].as<ImageSlideElement>();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->id, u"logo_"_s + key);
  EXPECT_EQ(image->filePath, logo.filePath);
  EXPECT_EQ(s.background.colorValue, 0xFF123456);
}
