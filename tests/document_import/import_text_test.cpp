// Cutting text into slides and shaping the text slides made of it.
#include <gtest/gtest.h>

#include "features/document_import/models/imported_text_slides.h"
#include "features/document_import/models/text_slide_parser.h"
#include "features/document_import/services/document_import_types.h"

namespace tivro {
namespace {

// A run of blank lines is one cut however long it is, and a line holding just blanks or tabs
// counts as blank, so no slide comes out empty. Input made of blanks alone gives an empty list,
// not a list with one empty text.
TEST(TextSlideParser, BlankLinesSeparateSlidesWhateverTheLineEnds) {
  const struct {
    const char* name;
    QString text;
    QStringList slides;
  } cases[] = {
      {"one blank line, then blanks and tabs", "A\n\nB1\nB2\n \t\n\t\n  \nC", {"A", "B1\nB2", "C"}},
      {"leading and trailing blank lines", "\n\nA\n\n", {"A"}},
      {"CR only", "A\rB\r\rC", {"A\nB", "C"}},
      {"CR LF", "A\r\nB\r\n\r\nC", {"A\nB", "C"}},
      {"lines keep their own blanks", "  lead\ntrail  \n\nx", {"  lead\ntrail  ", "x"}},
      {"no-break space and byte-order mark count as blank", QStringLiteral("A\n\u00A0\uFEFF\nB"), {"A", "B"}},
      {"only blanks", " \n\t\r\n", {}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(TextSlideParser{}.parse(c.text), c.slides) << c.name;
}

// A line of up to 36 characters stays whole; a longer one is packed by words into lines of at most
// 28. In the 37-character case the first six words take 27, and adding " seven" would make 33, so
// "seven" starts the next line.
TEST(ImportedTextSlides, FormattingTrimsJoinsAndWrapsLongLines) {
  const QString thirtySix = QStringLiteral("abcd efgh ijkl mnop qrst uvwx yz0123");  // 36
  // The two strings sit on either side of the 36 limit. The size checks stop an edit of the words
  // from quietly moving a case to the other side.
  ASSERT_EQ(thirtySix.size(), 36);
  const QString thirtySeven = QStringLiteral("one two three four five six seven ten");
  ASSERT_EQ(thirtySeven.size(), 37);
  // Words are not split, so one of 40 goes over the 28 limit and stands alone on its line.
  const QString word40(40, u'w');
  const struct {
    const char* name;
    QString text;
    QString formatted;
  } cases[] = {
      {"blank lines inside go, lines are trimmed", "A\r\n\r\n  B  \rC", "A\nB\nC"},
      {"byte-order mark and no-break spaces trimmed", QStringLiteral("\uFEFF Amen\u00A0"), "Amen"},
      {"36 characters stay one line", thirtySix, thirtySix},
      {"a longer line is packed into lines of at most 28", thirtySeven, "one two three four five six\nseven ten"},
      {"a long word keeps a line of its own", QStringLiteral("go ") + word40 + QStringLiteral(" now"),
       QStringLiteral("go\n") + word40 + QStringLiteral("\nnow")},
      {"blank", " \n ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(formatImportedSlideText(c.text), c.formatted) << c.name;
  // The input has 52 characters, so it must wrap. The 20 x's followed by " a b c d" reach exactly
  // 28, which catches a limit that is off by one.
  for (const QString& line : wrapImportedTextLine(QString(20, u'x') + QStringLiteral(" a b c d e f g h i j k l m n o p")))
    EXPECT_LE(line.size(), 28);
}

TEST(ImportedTextSlides, SlidesCarryTheImportLookAndNumberFromTheFirstOrder) {
  const QList<Slide> slides = buildImportedTextSlides({"One", "  Two  ", "Three"}, 5);
  ASSERT_EQ(slides.size(), 3);
  QStringList ids;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(slides[i].order, 5 + i);
    // Names count from one and orders from zero, so order 5 is "Item 6".
    EXPECT_EQ(slides[i].name, QStringLiteral("Item %1").arg(6 + i));
    EXPECT_TRUE(slides[i].id.startsWith(QStringLiteral("slide_")));
    EXPECT_EQ(slides[i].updatedAt, slides[0].updatedAt);
    ids << slides[i].id;
  }
  // A set drops duplicates, so a size of three shows that the ids differ.
  EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 3);
  const Slide& slide = slides[1];
  EXPECT_DOUBLE_EQ(slide.aspectRatio, 16.0 / 9.0);
  EXPECT_EQ(slide.background, SlideBackground{});
  // The check above would still pass if the default background changed; this one pins its colour
  // value.
  EXPECT_EQ(slide.background.colorValue, 0xFF000000);
  ASSERT_EQ(slide.elements.size(), 1);
  const auto* box = slide.elements[0].as<TextSlideElement>();
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->id.startsWith(QStringLiteral("text_")));
  // The input was "  Two  ", so slide texts are trimmed on their way into the box.
  EXPECT_EQ(box->text, QStringLiteral("Two"));
  EXPECT_EQ(box->rect, (SlideRect{0.12, 0.18, 0.76, 0.64}));
  EXPECT_EQ(box->fontFamily, QStringLiteral("VUV Ozor"));
  EXPECT_EQ(box->fontSize, 104);
  EXPECT_EQ(box->fontWeightValue, 700);
  EXPECT_EQ(box->colorValue, 0xFFFFFFFF);
  EXPECT_EQ(box->textAlign, SlideTextAlign::center);
  EXPECT_DOUBLE_EQ(box->lineHeight, 1.08);
  EXPECT_EQ(box->backgroundColorValue, 0);
  EXPECT_EQ(box->backgroundPadding, 8);
  EXPECT_TRUE(box->autoFit);
  EXPECT_FALSE(box->italic || box->underline || box->locked || box->lockRatio);
  EXPECT_TRUE(box->visible);
  EXPECT_FALSE(box->templateBoxId);
}

TEST(TextImportPreview, ShowsAtMostThreeSlideTexts) {
  const QStringList five{"1", "2", "3", "4", "5"};
  EXPECT_EQ(TextImportPreview{.slideTexts = {"1"}}.previewSlideTexts(), QStringList{"1"});
  EXPECT_EQ(TextImportPreview{.slideTexts = five.mid(0, 3)}.previewSlideTexts(), five.mid(0, 3));
  EXPECT_EQ(TextImportPreview{.slideTexts = five}.previewSlideTexts(), five.mid(0, 3));
}

// With no text of its own, this error leaves the type name, and the bare word "Exception" tells
// the user nothing, so the lead sentence stands alone.
class Exception : public std::runtime_error {
 public:
  Exception() : std::runtime_error("") {}
};
// Its text is just the word "Exception", which counts as no detail, so the type name is shown
// instead, without its namespaces.
class SaveFailed : public std::runtime_error {
 public:
  SaveFailed() : std::runtime_error("Exception") {}
};

TEST(DocumentImportErrors, DetailIsTheTextElseTheTypeNameElseNothing) {
  const QString lead = QStringLiteral("The document could not be imported.");
  EXPECT_EQ(messageWithDetail(lead, std::make_exception_ptr(std::runtime_error("  disk full  "))),
            lead + QStringLiteral(" disk full"));
  EXPECT_EQ(messageWithDetail(lead, std::make_exception_ptr(SaveFailed())), lead + QStringLiteral(" SaveFailed"));
  EXPECT_EQ(messageWithDetail(lead, std::make_exception_ptr(Exception())), lead);
  EXPECT_EQ(toString(DocumentImportStage::importingPageAssets), QStringLiteral("DocumentImportStage.importingPageAssets"));
  EXPECT_LT(DocumentImportStage::copyingPictures, DocumentImportStage::rasterizingPages);
}

}  // namespace
}  // namespace tivro
