/*
 * Checks how the colours, fonts and colour maps of a presentation theme are read, and how a slide
 * gets them through its layout and master. The first tests parse XML snippets and resolve them
 * against the built-in theme and map. The fixture tests write a deck into a temporary directory,
 * open it as a package and load the context of its first slide. A colour name passes through the
 * colour map and then through the theme, so tx1 becomes dk1 and dk1 becomes a value. Where a link
 * of that chain is absent, the built-in defaults are expected.
 */
#include "pptx/deck_fixture.h"
#include "tivro_pptx/src/theme/pptx_slide_context.h"

#include <gtest/gtest.h>

namespace tivro {
namespace {

pptx_xml::Document parse(const QByteArray& xml) {
  return parsePptxXml(xml, QStringLiteral("test.xml"), 64);
}

// The root of the snippet is the element to resolve. The phClr argument supplies the colour for
// the scheme name phClr; without it that name gives opaque black.
std::optional<quint32> resolve(const QByteArray& xml, std::optional<quint32> phClr = std::nullopt) {
  const auto doc = parse(xml);
  return resolveColorOrNull(doc->document_element(), PptxTheme::defaultTheme(), defaultColorMap(), phClr);
}

TEST(PptxColor, ResolvesColourElementsAndTheirTransforms) {
  struct Case {
    const char* xml;
    std::optional<quint32> expected;
  };
  // Values are ARGB. Transforms run in document order: accent1 is 4472C4 with a lightness near
  // 0.518, so times 0.6 plus 0.4 gives about 0.71, while adding 0.4 first and then scaling gives
  // about 0.55. Tint mixes with white (0x44 at half becomes 0xA2), shade with black (0x22). Half
  // alpha rounds up to 0x80. Unreadable transforms are skipped, and an eight-digit value keeps its
  // last six digits. An unknown scheme or preset name gives black, a system colour with a bad
  // lastClr falls back to its name, and a fill without a readable colour gives none.
  const Case cases[] = {
      {R"(<schemeClr val="accent1"><lumMod val="75000"/></schemeClr>)", 0xFF2F5597},
      {R"(<schemeClr val="accent1"><lumMod val="60000"/><lumOff val="40000"/></schemeClr>)", 0xFF8FAADC},
      {R"(<schemeClr val="accent1"><lumOff val="40000"/><lumMod val="60000"/></schemeClr>)", 0xFF517CC8},
      {R"(<schemeClr val="accent1"><tint val="50000"/></schemeClr>)", 0xFFA2B9E2},
      {R"(<schemeClr val="accent1"><shade val="50000"/></schemeClr>)", 0xFF223962},
      {R"(<schemeClr val="accent1"><satMod val="0"/></schemeClr>)", 0xFF848484},
      {R"(<schemeClr val="accent1"><satOff val="-100000"/></schemeClr>)", 0xFF848484},
      {R"(<srgbClr val="FF0000"><alpha val="50000"/></srgbClr>)", 0x80FF0000},
      {R"(<srgbClr val="000000"><alpha val="50000"/><alphaMod val="50000"/></srgbClr>)", 0x40000000},
      {R"(<srgbClr val="000000"><alphaOff val="10000"/></srgbClr>)", 0xFF000000},
      {R"(<srgbClr val="123456"><tint val="0"/></srgbClr>)", 0xFFFFFFFF},
      {R"(<srgbClr val="123456"><shade val="0"/></srgbClr>)", 0xFF000000},
      {R"(<srgbClr val="FF0000"><alpha val="half"/><gamma/><alpha/></srgbClr>)", 0xFFFF0000},
      {R"(<srgbClr val="80FF0000"/>)", 0xFFFF0000},
      {R"(<srgbClr val="zz"/>)", 0xFF000000},
      {R"(<sysClr val="window" lastClr="000000"/>)", 0xFF000000},
      {R"(<sysClr val="window"/>)", 0xFFFFFFFF},
      {R"(<sysClr val="windowText"/>)", 0xFF000000},
      {R"(<sysClr val="window" lastClr="nothex"/>)", 0xFFFFFFFF},
      {R"(<prstClr val="dkGrey"/>)", 0xFFA9A9A9},
      {R"(<prstClr val="ltGreen"/>)", 0xFF90EE90},
      {R"(<prstClr val="notAColour"/>)", 0xFF000000},
      {R"(<schemeClr val="tx1"/>)", 0xFF000000},
      {R"(<schemeClr val="bg2"/>)", 0xFFE7E6E6},
      {R"(<schemeClr val="dk2"/>)", 0xFF44546A},
      {R"(<schemeClr val="unknown"/>)", 0xFF000000},
      {R"(<schemeClr val="phClr"/>)", 0xFF000000},
      {R"(<solidFill><srgbClr val="00FF00"/></solidFill>)", 0xFF00FF00},
      {R"(<solidFill><hslClr hue="0" sat="100000" lum="50000"/></solidFill>)", std::nullopt},
      {R"(<solidFill/>)", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = resolve(c.xml);
    EXPECT_EQ(got, c.expected) << c.xml << " gave " << (got ? QString::number(*got, 16).toStdString() : "null");
  }
  // A supplied placeholder colour is transformed like any other: half shade takes 20, 40, 60 to
  // 10, 20, 30 in hex.
  EXPECT_EQ(resolve(R"(<schemeClr val="phClr"><shade val="50000"/></schemeClr>)", 0xFF204060u), 0xFF102030u);
}

TEST(PptxTheme, ParsesSchemeFontsAndBackgroundFills) {
  // The scheme holds a duplicate, an unreadable colour and a name outside the standard set, and it
  // leaves out names such as hlink.
  const auto doc = parse(R"(<a:theme xmlns:a="x"><a:themeElements>
      <a:clrScheme name="s"><a:dk1><a:sysClr val="windowText" lastClr="111111"/></a:dk1>
        <a:accent1><a:srgbClr val="ABCDEF"/></a:accent1><a:accent1><a:srgbClr val="123456"/></a:accent1>
        <a:accent2><a:hslClr/></a:accent2><a:custom1><a:prstClr val="red"/></a:custom1></a:clrScheme>
      <a:fontScheme><a:majorFont><a:latin typeface=""/></a:majorFont>
        <a:minorFont><a:latin typeface="Body Sans"/></a:minorFont></a:fontScheme>
      <a:fmtScheme><a:bgFillStyleLst><a:solidFill/><a:gradFill/><a:blipFill/></a:bgFillStyleLst></a:fmtScheme>
      </a:themeElements></a:theme>)");
  // The background fills are node handles into this document, so it has to stay alive while their
  // names are read below.
  const PptxTheme theme = PptxTheme::parse(doc->document_element(), doc);
  // The stored lastClr beats the system name, which alone would give black.
  EXPECT_EQ(theme.colors.value(QStringLiteral("dk1")), 0xFF111111u);
  EXPECT_EQ(theme.colors.value(QStringLiteral("accent1")), 0xFF123456u);  // the later entry wins
  EXPECT_EQ(theme.colors.value(QStringLiteral("accent2")), 0xFFED7D31u);  // unreadable: the default stays
  EXPECT_EQ(theme.colors.value(QStringLiteral("hlink")), 0xFF0563C1u);
  EXPECT_EQ(theme.colors.value(QStringLiteral("custom1")), 0xFFFF0000u);
  // An empty typeface counts as none given, so the default heading font stays.
  EXPECT_EQ(theme.majorFont, QStringLiteral("Calibri Light"));
  EXPECT_EQ(theme.minorFont, QStringLiteral("Body Sans"));
  // The solidFill without a colour is kept too, so a fill has the same position here as in the
  // file.
  ASSERT_EQ(theme.backgroundFills.size(), 3u);
  EXPECT_STREQ(theme.backgroundFills[1].name(), "a:gradFill");

  EXPECT_EQ(theme.resolveFont(QStringLiteral("+mj-lt")), QStringLiteral("Calibri Light"));
  EXPECT_EQ(theme.resolveFont(QStringLiteral("+mn-lt")), QStringLiteral("Body Sans"));
  // A theme reference that can't be resolved gives none; it doesn't pass through as a font name
  // the way Arial does.
  EXPECT_EQ(theme.resolveFont(QStringLiteral("+mj-ea")), std::nullopt);
  EXPECT_EQ(theme.resolveFont(QString()), std::nullopt);
  EXPECT_EQ(theme.resolveFont(std::nullopt), std::nullopt);
  EXPECT_EQ(theme.resolveFont(QStringLiteral("Arial")), QStringLiteral("Arial"));
  EXPECT_EQ(PptxTheme::defaultTheme().colors.size(), 12);
  EXPECT_EQ(PptxTheme::defaultTheme().minorFont, QStringLiteral("Calibri"));
}

TEST(PptxTheme, ReadsColourMapsAndOverrides) {
  // Background and text are swapped, and tx2 is left out so that it has to come from the default
  // map.
  const auto master = parse(R"(<sldMaster><clrMap bg1="dk1" tx1="lt1" extra="accent2"/></sldMaster>)");
  const PptxColorMap map = readColorMap(master->document_element());
  EXPECT_EQ(map.value(QStringLiteral("bg1")), QStringLiteral("dk1"));
  EXPECT_EQ(map.value(QStringLiteral("tx2")), QStringLiteral("dk2"));
  EXPECT_EQ(map.value(QStringLiteral("extra")), QStringLiteral("accent2"));
  // A null node, as for an absent master, gives the default map.
  EXPECT_EQ(readColorMap({}), defaultColorMap());

  const auto keep = parse(R"(<sld><clrMapOvr><masterClrMapping/></clrMapOvr></sld>)");
  EXPECT_EQ(applyColorMapOverride(map, keep->document_element()), map);
  // An override replaces just the names it lists: tx1 changes, while bg1 stays dk1 from the master
  // and doesn't return to the default lt1.
  const auto over = parse(R"(<sld><clrMapOvr><overrideClrMapping tx1="dk2"/></clrMapOvr></sld>)");
  EXPECT_EQ(applyColorMapOverride(map, over->document_element()).value(QStringLiteral("tx1")), QStringLiteral("dk2"));
  EXPECT_EQ(applyColorMapOverride(map, over->document_element()).value(QStringLiteral("bg1")), QStringLiteral("dk1"));
}

class PptxSlideContextTest : public ::testing::Test {
 protected:
  // Replaces the package, slide and loader on each call, so one test can load several decks
  // without parts of an earlier one being reused. The slide document is a member because the
  // element passed to the loader is merely a handle into it.
  PptxSlideContext load(const test::TestDeck& deck) {
    package_.emplace(PptxPackage::open(deck.write(dir_)));
    slide_ = package_->readXml(QStringLiteral("ppt/slides/slide1.xml"));
    loader_.emplace(*package_, pugi::xml_node());
    return loader_->load(QStringLiteral("ppt/slides/slide1.xml"), slide_->document_element());
  }
  // Depends on both the map and the theme of the context, so a wrong link in either shows up in
  // one value.
  std::optional<quint32> textColor(const PptxSlideContext& context) {
    const auto doc = parse(R"(<schemeClr val="tx1"/>)");
    return resolveColorOrNull(doc->document_element(), *context.theme, context.colorMap);
  }

  // Members are destroyed in reverse order: the loader goes before the package it was built from,
  // and the directory with the files goes last.
  QTemporaryDir dir_;
  std::optional<PptxPackage> package_;
  pptx_xml::Document slide_;
  std::optional<PptxContextLoader> loader_;
};

TEST_F(PptxSlideContextTest, LinksTheSlideToLayoutMasterAndTheme) {
  const PptxSlideContext context = load(test::makeDeck());
  EXPECT_EQ(context.slidePath, QStringLiteral("ppt/slides/slide1.xml"));
  EXPECT_EQ(context.layoutPath, QStringLiteral("ppt/slideLayouts/slideLayout1.xml"));
  EXPECT_EQ(context.masterPath, QStringLiteral("ppt/slideMasters/slideMaster1.xml"));
  EXPECT_EQ(pptx_xml::localName(context.layout), "sldLayout");
  EXPECT_EQ(pptx_xml::localName(context.master), "sldMaster");
  // Differs from the built-in accent1, 4472C4, which proves that the deck's own theme was read.
  EXPECT_EQ(context.theme->colors.value(QStringLiteral("accent1")), 0xFF4F81BDu);
  EXPECT_EQ(context.theme->majorFont, QStringLiteral("Heading Sans"));
  EXPECT_EQ(textColor(context), 0xFF000000u);
  // Parts are read once per deck.
  EXPECT_EQ(loader_->document(QStringLiteral("ppt/slideMasters/slideMaster1.xml")).get(),
            loader_->document(QStringLiteral("ppt/slideMasters/slideMaster1.xml")).get());
}

TEST_F(PptxSlideContextTest, AppliesLayoutThenSlideColourMapOverrides) {
  test::DeckOptions options;
  options.layoutExtra = R"(<p:clrMapOvr><a:overrideClrMapping tx1="dk2" bg1="lt2"/></p:clrMapOvr>)";
  // The deck's dk2, reached through the layout's override; the built-in dk2 would be 44546A.
  EXPECT_EQ(textColor(load(test::makeDeck(options))), 0xFF1F497Du);
  options.slideExtra = R"(<p:clrMapOvr><a:overrideClrMapping tx1="lt1"/></p:clrMapOvr>)";
  const PptxSlideContext context = load(test::makeDeck(options));
  EXPECT_EQ(textColor(context), 0xFFFFFFFFu);
  // The slide's override doesn't mention bg1, so the layout's choice survives beneath it.
  EXPECT_EQ(context.colorMap.value(QStringLiteral("bg1")), QStringLiteral("lt2"));
}

TEST_F(PptxSlideContextTest, FallsBackWhenLayoutMasterOrThemeIsMissing) {
  test::DeckOptions options;
  options.slideExtra = R"(<p:clrMapOvr><a:overrideClrMapping tx1="accent6"/></p:clrMapOvr>)";
  test::TestDeck noLayout = test::makeDeck(options);
  // Without its relationships the slide has no way to the layout, and so none to the master or
  // theme either.
  noLayout.remove(QStringLiteral("ppt/slides/_rels/slide1.xml.rels"));
  PptxSlideContext context = load(noLayout);
  EXPECT_FALSE(context.layout);
  EXPECT_EQ(context.layoutPath, std::nullopt);
  EXPECT_FALSE(context.master);
  EXPECT_EQ(context.theme->colors, defaultColorScheme());
  EXPECT_EQ(textColor(context), 0xFF70AD47u);  // the default scheme's accent6 through the slide's own override
  EXPECT_EQ(context.colorMap.value(QStringLiteral("bg1")), QStringLiteral("lt1"));

  test::TestDeck brokenMaster = test::makeDeck();
  // The part exists but isn't well-formed. It is treated as absent, path included, and the theme
  // behind it is lost with it, while the layout stays.
  brokenMaster.set(QStringLiteral("ppt/slideMasters/slideMaster1.xml"), "<p:sldMaster><unclosed>");
  context = load(brokenMaster);
  EXPECT_TRUE(context.layout);
  EXPECT_FALSE(context.master);
  EXPECT_EQ(context.masterPath, std::nullopt);
  EXPECT_EQ(context.theme->majorFont, QStringLiteral("Calibri Light"));

  test::TestDeck noTheme = test::makeDeck();
  // Just the colours fall back here; the master itself still loads.
  noTheme.remove(QStringLiteral("ppt/theme/theme1.xml"));
  context = load(noTheme);
  EXPECT_TRUE(context.master);
  EXPECT_EQ(context.theme->colors, defaultColorScheme());
}

}  // namespace
}  // namespace tivro
