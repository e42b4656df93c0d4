/*
 * Checks the PPTX style reader against a deck written by LibreOffice instead of by the test
 * fixtures. A small flat ODF document goes to disk, soffice converts it, and the result is opened
 * as a package. The slide's relationships, theme, colour map and placeholder chain are then read
 * in that order, and the title's run style is resolved from them at the end. The test skips where
 * soffice is absent.
 */
#include "pptx/deck_fixture.h"
#include "pptx/libreoffice.h"
#include "tivro_pptx/src/styles/pptx_text_styles.h"

#include <gtest/gtest.h>

namespace tivro {
namespace {

// A flat presentation with a title placeholder and a red arrow: LibreOffice turns it into a
// .pptx with its own masters, layouts and theme.
const QByteArray titleSlideFodp = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:automatic-styles>
  <style:page-layout style:name="PM1"><style:page-layout-properties fo:page-width="25.4cm" fo:page-height="14.288cm"/></style:page-layout>
  <style:style style:name="gr1" style:family="graphic"><style:graphic-properties draw:fill="solid" draw:fill-color="#ff0000" draw:stroke="none"/></style:style>
  <style:style style:name="pr1" style:family="presentation"/>
 </office:automatic-styles>
 <office:master-styles><style:master-page style:name="Default" style:page-layout-name="PM1"/></office:master-styles>
 <office:body><office:presentation>
  <draw:page draw:name="One" draw:master-page-name="Default">
   <draw:frame presentation:style-name="pr1" presentation:class="title" presentation:user-transformed="true"
     svg:x="2cm" svg:y="1cm" svg:width="20cm" svg:height="3cm"><draw:text-box><text:p>Amazing grace</text:p></draw:text-box></draw:frame>
   <draw:custom-shape draw:style-name="gr1" svg:x="5cm" svg:y="6cm" svg:width="6cm" svg:height="4cm">
     <draw:enhanced-geometry draw:type="right-arrow" svg:viewBox="0 0 21600 21600"/></draw:custom-shape>
  </draw:page>
 </office:presentation></office:body>
</office:document>
)";

TEST(PptxLibreOfficeDeck, ReadsThemeContextAndPlaceholdersOfAConvertedDeck) {
  if (!test::haveLibreOffice()) GTEST_SKIP() << "soffice is not installed";
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("title.fodp"));
  test::writeFile(source, titleSlideFodp);
  const auto converted = test::convertWithLibreOffice(source, QStringLiteral("pptx"), QStringLiteral(".pptx"), dir.path());
  ASSERT_TRUE(converted.has_value());

  PptxPackage package = PptxPackage::open(*converted);
  const auto presentation = package.readXml(QStringLiteral("ppt/presentation.xml"));
  ASSERT_NE(presentation, nullptr);
  const auto slideRels = package.relationships(QStringLiteral("ppt/slides/slide1.xml"));
  // Stops the test here on an empty list, since the lines below index element 0.
  ASSERT_FALSE(slideRels.isEmpty());
  // The type is a full URI, so only its last segment is compared.
  EXPECT_TRUE(slideRels[0].type.endsWith(QStringLiteral("/slideLayout")));
  EXPECT_TRUE(package.has(slideRels[0].target));

  const auto slide = package.readXml(QStringLiteral("ppt/slides/slide1.xml"));
  PptxContextLoader loader(package, pptx_xml::child(presentation->document_element(), "defaultTextStyle"));
  const PptxSlideContext context = loader.load(QStringLiteral("ppt/slides/slide1.xml"), slide->document_element());
  // The loader has to find the layout by itself and arrive at the same part as the slide's first
  // relationship.
  EXPECT_EQ(context.layoutPath, slideRels[0].target);
  ASSERT_TRUE(context.master);
  // Colours are 0xAARRGGBB, so the leading FF means opaque.
  EXPECT_EQ(context.theme->colors.value(QStringLiteral("accent1")), 0xFF4F81BDu);
  EXPECT_EQ(context.theme->colors.value(QStringLiteral("lt1")), 0xFFFFFFFFu);
  EXPECT_FALSE(context.theme->majorFont.isEmpty());
  // Text colour takes two steps: the map turns `tx1` into the slot `dk1`, and the theme gives that
  // slot its colour.
  EXPECT_EQ(context.colorMap.value(QStringLiteral("tx1")), QStringLiteral("dk1"));

  const auto shapes = placeholders(context.slide);
  // The source slide has two shapes, but the arrow is a plain one; only the title frame counts as
  // a placeholder.
  ASSERT_EQ(shapes.size(), 1u);
  const pugi::xml_node ph = phOf(shapes[0]);
  EXPECT_EQ(normalisedPlaceholderType(ph), QStringLiteral("title"));
  const auto inherited = inheritedPlaceholderShapes(context, ph);
  ASSERT_EQ(inherited.size(), 2u);
  EXPECT_EQ(normalisedPlaceholderType(phOf(inherited[0])), QStringLiteral("title"));
  // Climbs three parents from the shape, through the shape tree and `cSld`, to the root. The
  // master's shape must come last, after the nearer match.
  EXPECT_TRUE(pptx_xml::is(inherited[1].parent().parent().parent(), "sldMaster"));

  const pugi::xml_node paragraph = pptx_xml::child(pptx_xml::child(shapes[0], "txBody"), "p");
  const pugi::xml_node run = pptx_xml::child(paragraph, "r");
  const PptxRunStyle style = resolveRunStyle(context, std::nullopt, 0, pptx_xml::child(paragraph, "pPr"), ph,
                                             pptx_xml::child(run, "rPr"), listStyleOf(shapes[0]));
  // The source names no size, weight or colour for the title, so 44 pt, not bold and opaque black
  // all come from what the conversion wrote.
  EXPECT_EQ(style.sizePt, 44.0);
  EXPECT_EQ(style.color, 0xFF000000u);
  EXPECT_FALSE(style.bold);
  EXPECT_TRUE(style.font.has_value());
}

}  // namespace
}  // namespace tivro
