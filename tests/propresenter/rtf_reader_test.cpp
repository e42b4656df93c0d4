// The RTF of slide and note text: paragraphs, runs and their styles, escapes, tables, skipped
// destinations, and documents that are not RTF or break the reader.
#include "tivro_propresenter/src/rtf/rtf_reader.h"

#include <gtest/gtest.h>

namespace tivro {
namespace {

RtfText parse(const char* text) { return parseRtf(QByteArray(text)); }

struct TextCase {
  const char* rtf;
  const char16_t* plain;
};

class RtfPlainText : public testing::TestWithParam<TextCase> {};

TEST_P(RtfPlainText, ReadsAsExpected) {
  EXPECT_EQ(parse(GetParam().rtf).plainText(), QString::fromUtf16(GetParam().plain)) << GetParam().rtf;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfPlainText,
    testing::Values(TextCase{"{\\rtf1 Hello\\par World}", u"Hello\nWorld"},
                    TextCase{"{\\rtf1 Hello\\par}", u"Hello"},
                    TextCase{"{\\rtf1 One\\par\\par Two}", u"One\n\nTwo"},
                    TextCase{"{\\rtf1 \\u8220?x}", u"\u201Cx"},
                    TextCase{"{\\rtf1 \\uc0\\u8220?}", u"\u201C?"},
                    TextCase{"{\\rtf1 \\u-3913?}", u"\uF0B7"},
                    TextCase{"{\\rtf1 \\u8220\\'93x}", u"\u201Cx"},  // the escape is the fallback
                    TextCase{"{\\rtf1 \\'93\\'e9\\'81}", u"\u201C\u00E9\u0081"},
                    TextCase{"{\\rtf1 a\\'9}", u"a"},   // too short: nothing
                    TextCase{"{\\rtf1 a\\'zz b}", u"a b"},  // not hex: consumed, nothing
                    TextCase{"{\\rtf1 caf\xe9 \x93q\x94}", u"caf\u00E9 \u201Cq\u201D"},
                    TextCase{"{\\rtf1 a\\_b\\~c\\{\\}\\\\}", u"a\u2011b\u00A0c{}\\"},
                    TextCase{"{\\rtf1 a\\line b\\tab c}", u"a\nb\tc"},
                    TextCase{"{\\rtf1 {\\*\\anything text}{\\info{\\title x}}shown}", u"shown"},
                    TextCase{"{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}x}", u"x"},
                    TextCase{"{\\rtf1 a}}}b", u"ab"},  // surplus braces ignored
                    TextCase{"{\\rtf1 {{{open", u"open"},
                    TextCase{"{\\RTF1 x}", u""},
                    TextCase{"{\\rt", u""},
                    TextCase{"", u""},
                    TextCase{"{\\rtf1 x\\u99999999?}", u""},  // not a code point: whole text empty
                    TextCase{"{\\rtf1 x\\fs99999999999999999999 y}", u""},  // parameter overflow
                    TextCase{"{\\rtf1 a\r\nb\\\nc}", u"ab\nc"}));

TEST(RtfReader, StylesFormRunsAndTablesResolve) {
  const RtfText text = parse(
      "{\\rtf1{\\fonttbl{\\f0\\fnil Helvetica;}{\\f1 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
      "plain \\f1\\b bold\\b0  \\cf1 red\\cf0 auto\\cf7 none\\plain\\i it\\i0\\b2 on\\f0\\fs\\b0 big\\fs0 none}");
  ASSERT_EQ(text.paragraphs.size(), 1);
  const QList<RtfRun>& runs = text.paragraphs[0].runs;
  ASSERT_EQ(runs.size(), 9);
  EXPECT_EQ(runs[0], (RtfRun{"plain ", std::nullopt, std::nullopt, false, false, false, std::nullopt}));
  EXPECT_EQ(runs[1], (RtfRun{"bold", "Arial", std::nullopt, true, false, false, std::nullopt}));
  EXPECT_EQ(runs[2].text, " ");  // the first blank after \b0 is its delimiter
  EXPECT_EQ(runs[3].color, 0xFFFF0000u);
  // colour index 0 and an index past the table are both "automatic": one run
  EXPECT_EQ(runs[4].text, "autonone");
  EXPECT_FALSE(runs[4].color.has_value());
  EXPECT_TRUE(runs[5].italic);
  EXPECT_EQ(runs[5].font, "Arial");  // \plain keeps the font
  EXPECT_TRUE(runs[6].bold);
  EXPECT_EQ(runs[7], (RtfRun{"big", "Helvetica", 12.0, false, false, false, std::nullopt}));
  EXPECT_FALSE(runs[8].size.has_value());
}

TEST(RtfReader, ParagraphPropertiesLastUntilPard) {
  const RtfText text = parse("{\\rtf1\\qr\\sl360\\slmult1\\expndtw40 a\\par b\\par\\pard\\qj c\\par"
                             "\\slmult1\\sl360 d\\par\\pard\\sl-360\\slmult1 e}");
  ASSERT_EQ(text.paragraphs.size(), 5);
  EXPECT_EQ(text.paragraphs[0].align, RtfAlign::right);
  EXPECT_EQ(text.paragraphs[0].lineHeight, 1.5);
  EXPECT_EQ(text.paragraphs[0].letterSpacing, 2.0);
  EXPECT_EQ(text.paragraphs[1].align, RtfAlign::right);  // a \par keeps them
  EXPECT_EQ(text.paragraphs[2].align, RtfAlign::justify);
  EXPECT_FALSE(text.paragraphs[2].lineHeight.has_value());
  EXPECT_FALSE(text.paragraphs[3].lineHeight.has_value());  // \slmult before \sl
  EXPECT_FALSE(text.paragraphs[4].lineHeight.has_value());  // negative \sl
  EXPECT_EQ(text.firstParagraph()->text(), "a");
}

TEST(RtfReader, DominantRunCountsVisibleCharactersAndTiesKeepTheFirst) {
  EXPECT_EQ(parse("{\\rtf1\\b ab c\\b0 defg}").dominantRun()->text, "defg");
  EXPECT_EQ(parse("{\\rtf1\\b abc\\b0 def}").dominantRun()->text, "abc");
  EXPECT_EQ(parse("{\\rtf1\\b  \\b0\\~}").dominantRun()->text, " ");  // all blank: the first
  EXPECT_FALSE(parse("{\\rtf1 }").dominantRun().has_value());
}

TEST(RtfReader, DeepNestingAndLongInputStayBounded) {
  // Far deeper than any real document: the reader neither recurses nor keeps every level.
  const QByteArray deep = "{\\rtf1 a" + QByteArray(200'000, '{') + "hidden" + QByteArray(200'000, '}') + "b}";
  EXPECT_EQ(parseRtf(deep).plainText(), "ab");
  const QByteArray longText = "{\\rtf1 " + QByteArray(2'000'000, 'x') + "}";
  EXPECT_EQ(parseRtf(longText).plainText().size(), 2'000'000);
}

}  // namespace
}  // namespace tivro
