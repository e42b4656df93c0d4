/*
 * Pins down the plain value types of the model: their defaults, equality, hashing and text forms.
 * No deck is read; each test builds values in place and compares them. The text forms are matched
 * character by character, so a change in spacing, number format or field order fails here.
 */
#include "pptx/deck_fixture.h"
#include "tivro_pptx/src/model/pptx_model.h"

#include <QSet>
#include <cmath>
#include <gtest/gtest.h>

namespace tivro {
namespace {

// The default size in EMU gives the ratio: 12,192,000 / 6,858,000 = 1.777…, which is 16:9.
TEST(PptxModel, ADeckWithoutSizeIsSixteenByNine) {
  const PptxDeck deck;
  EXPECT_EQ(deck.widthEmu, 12'192'000);
  EXPECT_EQ(deck.heightEmu, 6'858'000);
  EXPECT_DOUBLE_EQ(deck.aspectRatio(), 16.0 / 9.0);
}

TEST(PptxModel, ValueTypesCompareAndHashByTheirFields) {
  const PptxRunStyle a{QStringLiteral("Inter"), 18.0, true, false, false, 0xFF112233u};
  const PptxRunStyle b{QStringLiteral("Inter"), 18.0, true, false, false, 0xFF112233u};
  PptxRunStyle noSize = a;
  // An unset size is a value of its own and must differ from 18 pt.
  noSize.sizePt.reset();
  EXPECT_EQ(a, b);
  EXPECT_EQ(qHash(a), qHash(b));
  EXPECT_NE(a, noSize);
  // Equal values must also hash alike, or the set would keep both `a` and `b` and hold three
  // entries instead of two.
  const QSet<PptxRunStyle> styles = {a, b, noSize};
  EXPECT_EQ(styles.size(), 2);

  PptxRect nan{std::nan(""), 0, 1, 1};
  EXPECT_NE(nan, nan);  // a NaN field never compares equal
  EXPECT_EQ((PptxCrop{0.1, 0, 0, 0.2}), (PptxCrop{0.1, 0, 0, 0.2}));

  EXPECT_EQ(PptxBackground{}, PptxBackground{});
  EXPECT_TRUE(PptxBackground{}.isEmpty());
  // One set field, here the colour, is enough to make a background count as not empty.
  EXPECT_FALSE((PptxBackground{0xFF000000u, std::nullopt, std::nullopt}).isEmpty());

  const PptxWarning w1{PptxWarningKind::table, QStringLiteral("Slide 3")};
  const PptxWarning w2{PptxWarningKind::table, QStringLiteral("Slide 3")};
  EXPECT_EQ(w1, w2);
  EXPECT_EQ(qHash(w1), qHash(w2));
}

TEST(PptxModel, WritesTextForms) {
  // With an empty detail the comma goes too, leaving the kind alone in the brackets.
  EXPECT_EQ((PptxWarning{PptxWarningKind::hiddenSlide, {}}).toString(), QStringLiteral("PptxWarning(PptxWarningKind.hiddenSlide)"));
  EXPECT_EQ((PptxWarning{PptxWarningKind::chart, QStringLiteral("Slide 2")}).toString(),
            QStringLiteral("PptxWarning(PptxWarningKind.chart, Slide 2)"));
  EXPECT_EQ((PptxRect{0.5, 0, 1, 0.25}).toString(), QStringLiteral("PptxRect(0.5, 0.0, 1.0, 0.25)"));
  EXPECT_EQ((PptxCrop{0, 0.1, 0, 0}).toString(), QStringLiteral("PptxCrop(0.0, 0.1, 0.0, 0.0)"));
  EXPECT_EQ((PptxRunStyle{QStringLiteral("Inter"), 18.0, true, false, true, 0xFF0A0B0Cu}).toString(),
            QStringLiteral("PptxRunStyle(Inter, 18.0 pt, bold: true, italic: false, underline: true, color: ff0a0b0c)"));
  // The colour is bare hexadecimal without padding, so 0x0000FF prints as `ff`; the third field,
  // 7, does not appear.
  EXPECT_EQ((PptxBackground{0x0000FFu, QStringLiteral("ppt/media/a.png"), 7u}).toString(),
            QStringLiteral("PptxBackground(color: ff, picture: ppt/media/a.png)"));
  // Gives the length of the text, not the text, and writes unset style fields as `null`.
  EXPECT_EQ(PptxText({}, 0, QStringLiteral("Hello"), {}, PptxAlign::center, std::nullopt, false).toString(),
            QStringLiteral("PptxText(5 chars, PptxRunStyle(null, null pt, bold: false, italic: false, underline: false, color: null))"));
  EXPECT_EQ(PptxShape({}, 0, PptxShapeKind::ellipse, 0xFFFF0000u, std::nullopt, 0).toString(),
            QStringLiteral("PptxShape(PptxShapeKind.ellipse, fill: ffff0000)"));
  EXPECT_EQ(PptxPicture({}, 0, 1, QStringLiteral("ppt/media/p.png"), 0, {}).toString(),
            QStringLiteral("PptxPicture(ppt/media/p.png, crop: PptxCrop(0.0, 0.0, 0.0, 0.0))"));
  EXPECT_EQ(toString(PptxAlign::justify), QStringLiteral("PptxAlign.justify"));
  // The text form starts with the base exception's name even for this more specific type.
  EXPECT_EQ(PptxEntryTooLargeException(QStringLiteral("ppt/a.xml"), 52428800).textForm(),
            QStringLiteral("PptxFormatException: ppt/a.xml is larger than 52428800 bytes."));
}

// Whole numbers keep a trailing `.0` up to 1e20; from 1e21 the exponent form takes over and has
// none.
TEST(PptxModel, FormatsNumbersInTheirShortestForm) {
  const std::pair<double, const char*> cases[] = {
      {0, "0.0"}, {1, "1.0"}, {-0.125, "-0.125"}, {1234.5, "1234.5"}, {0.1, "0.1"},
      {1e20, "100000000000000000000.0"}, {1e21, "1e+21"}, {-1.5e22, "-1.5e+22"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(formatShortestDouble(value), QString::fromLatin1(text)) << text;
}

}  // namespace
}  // namespace tivro
