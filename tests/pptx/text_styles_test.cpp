/*
 * Checks how text formatting reaches a run on a slide: which layout and master placeholders a
 * shape inherits from, which level properties apply, and how they merge into one run style. The
 * fixture writes a one-slide deck to a temporary directory, opens it and loads the slide's
 * context, and the tests then pick shapes by name. Values in the deck differ from source to
 * source, so a result shows where it came from. For run styles, small XML fragments stand for the
 * run, the paragraph and the shape's list style.
 */
#include "pptx/deck_fixture.h"
#include "tivro_pptx/src/styles/pptx_text_styles.h"

#include <gtest/gtest.h>

namespace tivro {
namespace {

// Every shape built here has the same id, so the tests tell shapes apart by name alone. Without a
// txBody the shape carries no list style of its own.
QByteArray placeholderShape(const QByteArray& name, const QByteArray& phAttributes, const QByteArray& txBody = {}) {
  return "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"" + name + "\"/><p:cNvSpPr/><p:nvPr><p:ph " + phAttributes +
         "/></p:nvPr></p:nvSpPr><p:spPr/>" + txBody + "</p:sp>";
}

QByteArray listStyleBody(const QByteArray& levels) {
  return "<p:txBody><a:bodyPr/><a:lstStyle>" + levels + "</a:lstStyle><a:p/></p:txBody>";
}

// An empty node gives an empty name, which the lookup test relies on to express that no
// placeholder was found.
QString nameOf(pugi::xml_node shape) {
  return pptx_xml::attrText(pptx_xml::child(pptx_xml::child(shape, "nvSpPr"), "cNvPr"), "name");
}

// Master: title, body, an untyped placeholder and a date. Layout: title, two bodies (idx 1
// and 2), and a placeholder without type. Slide shapes pick from these.
class PptxTextStylesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::DeckOptions o;
    // The untyped placeholder comes first on purpose of order: a search that accepted the first
    // untyped master shape would return it instead of the body. The italic flag is set nowhere
    // else in the deck.
    o.masterBody = placeholderShape("master untyped", R"(idx="10")") + placeholderShape("master title", R"(type="title")") +
                   placeholderShape("master body", R"(type="body" idx="1")",
                                    listStyleBody(R"(<a:lvl1pPr><a:defRPr i="1"/></a:lvl1pPr>)")) +
                   placeholderShape("master date", R"(type="dt" idx="11")");
    // Body 1 precedes body 2, so a lookup by type alone would stop at body 1. Just body 2 switches
    // bold off, which makes its contribution visible in the resolved style.
    o.layoutBody = placeholderShape("layout title", R"(type="title")") +
                   placeholderShape("layout body 1", R"(type="body" idx="1")") +
                   placeholderShape("layout body 2", R"(type="body" idx="2")",
                                    listStyleBody(R"(<a:lvl1pPr><a:defRPr b="0"/></a:lvl1pPr>)")) +
                   placeholderShape("layout object", R"(idx="3")");
    // Sizes are in hundredths of a point, so 4400, 2800 and 1000 mean 44, 28 and 10 pt, and each
    // identifies its style. Level 9 exists in the body style but not in the title or other style.
    o.masterTxStyles =
        R"(<p:titleStyle><a:lvl1pPr><a:defRPr sz="4400"><a:latin typeface="+mj-lt"/></a:defRPr></a:lvl1pPr></p:titleStyle>)"
        R"(<p:bodyStyle><a:lvl1pPr><a:defRPr sz="2800" b="1" u="sng"><a:solidFill><a:schemeClr val="tx1"/></a:solidFill>)"
        R"(<a:latin typeface="+mn-lt"/></a:defRPr></a:lvl1pPr><a:lvl9pPr marL="9"/></p:bodyStyle>)"
        R"(<p:otherStyle><a:lvl1pPr><a:defRPr sz="1000"/></a:lvl1pPr></p:otherStyle>)";
    // The green colour and 18 pt size should be overridden for body text; seeing either in a body
    // run would mean the deck default was applied too late.
    o.defaultTextStyle =
        R"(<p:defaultTextStyle><a:lvl1pPr marL="1"><a:defRPr sz="1800"><a:solidFill><a:srgbClr val="00FF00"/></a:solidFill>)"
        R"(</a:defRPr></a:lvl1pPr><a:lvl9pPr marL="9"/></p:defaultTextStyle>)";
    // The last shape has no ph element and sits inside a group, so it is reached by searching
    // descendants, not direct children.
    o.slideBodies = {placeholderShape("slide body 2", R"(type="body" idx="2")") +
                     placeholderShape("slide body 7", R"(type="body" idx="7")") +
                     placeholderShape("slide centre title", R"(type="ctrTitle")") +
                     placeholderShape("slide subtitle", R"(type="subTitle" idx="1")") +
                     placeholderShape("slide untyped", R"(idx="40")") +
                     placeholderShape("slide footer", R"(type="ftr" idx="12")") +
                     "<p:grpSp><p:sp><p:nvSpPr><p:cNvPr id=\"9\" name=\"plain\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr></p:sp></p:grpSp>"};
    // The order matters: the documents are read from the open package, the loader takes the
    // package and a node of the presentation, and the context is loaded last from the slide's root
    // element.
    package_.emplace(PptxPackage::open(test::makeDeck(o).write(dir_)));
    slide_ = package_->readXml(QStringLiteral("ppt/slides/slide1.xml"));
    presentation_ = package_->readXml(QStringLiteral("ppt/presentation.xml"));
    loader_.emplace(*package_, pptx_xml::child(presentation_->document_element(), "defaultTextStyle"));
    context_ = loader_->load(QStringLiteral("ppt/slides/slide1.xml"), slide_->document_element());
  }

  // A missing name is reported as a failure without stopping the test; the empty node returned
  // lets the caller carry on.
  pugi::xml_node slideShape(const QString& name) {
    for (const pugi::xml_node shape : pptx_xml::descendants(context_.slide, "sp"))
      if (nameOf(shape) == name) return shape;
    ADD_FAILURE() << "no shape " << name.toStdString();
    return {};
  }
  // Keeps the order in which the shapes are returned, which the tests expect to be layout first,
  // then master.
  QStringList inherited(const QString& name) {
    QStringList names;
    for (const pugi::xml_node shape : inheritedPlaceholderShapes(context_, phOf(slideShape(name))))
      names << nameOf(shape);
    return names;
  }
  // Resolves at level 0. An empty fragment is replaced by an empty element, so each argument can
  // be left out to test the others alone. The fragments need no namespace prefix because elements
  // are looked up by local name.
  PptxRunStyle style(const QString& shape, const QByteArray& runProperties = {}, const QByteArray& paragraph = {},
                     std::optional<quint32> fontRef = std::nullopt, const QByteArray& shapeListStyle = {}) {
    // The parsed documents are kept in members because pugixml nodes are mere handles into them.
    // Each call replaces the previous three, so no node from an earlier call may be used
    // afterwards.
    runDoc_ = parsePptxXml(runProperties.isEmpty() ? "<rPr/>" : runProperties, QStringLiteral("r"), 32);
    paragraphDoc_ = parsePptxXml(paragraph.isEmpty() ? "<pPr/>" : paragraph, QStringLiteral("p"), 32);
    listDoc_ = parsePptxXml(shapeListStyle.isEmpty() ? "<lstStyle/>" : shapeListStyle, QStringLiteral("l"), 32);
    // An empty shape name means text outside any placeholder.
    const pugi::xml_node ph = shape.isEmpty() ? pugi::xml_node() : phOf(slideShape(shape));
    return resolveRunStyle(context_, fontRef, 0, paragraphDoc_->document_element(), ph, runDoc_->document_element(),
                           listDoc_->document_element());
  }

  // Members are destroyed in reverse order: the context and loader go before the documents and the
  // package they were built from, and the directory holding the deck goes last.
  QTemporaryDir dir_;
  std::optional<PptxPackage> package_;
  pptx_xml::Document slide_, presentation_, runDoc_, paragraphDoc_, listDoc_;
  std::optional<PptxContextLoader> loader_;
  PptxSlideContext context_;
};

TEST_F(PptxTextStylesTest, FindsThePlaceholdersASlideShapeInheritsFrom) {
  // The slide has seven shapes, but the plain one in the group has no ph element and is not
  // counted.
  EXPECT_EQ(placeholders(context_.slide).size(), 6u);
  EXPECT_FALSE(phOf(slideShape(QStringLiteral("plain"))));
  // The idx decides before an earlier layout placeholder of the same type.
  EXPECT_EQ(inherited(QStringLiteral("slide body 2")), QStringList({"layout body 2", "master body"}));
  // No idx match: the first layout placeholder of the same type.
  EXPECT_EQ(inherited(QStringLiteral("slide body 7")), QStringList({"layout body 1", "master body"}));
  // A centred title has no counterpart of its own type here and is matched with the ordinary title
  // on both levels.
  EXPECT_EQ(inherited(QStringLiteral("slide centre title")), QStringList({"layout title", "master title"}));
  // idx 1 matches the layout body; the master is found by the layout shape's type.
  EXPECT_EQ(inherited(QStringLiteral("slide subtitle")), QStringList({"layout body 1", "master body"}));
  // An untyped placeholder meets the layout's untyped one by type and the master's body,
  // never the master's untyped placeholder.
  EXPECT_EQ(inherited(QStringLiteral("slide untyped")), QStringList({"layout object", "master body"}));
  // Neither the layout nor the master has a footer placeholder, and idx 12 matches nothing, so the
  // list is empty.
  EXPECT_EQ(inherited(QStringLiteral("slide footer")), QStringList());
  EXPECT_EQ(nameOf(masterPlaceholder(context_.master, QStringLiteral("sldNum"))), QString());
  EXPECT_EQ(nameOf(masterPlaceholder(context_.master, QStringLiteral("dt"))), QStringLiteral("master date"));
}

TEST_F(PptxTextStylesTest, CollectsLevelPropertiesLeastSpecificFirst) {
  const pugi::xml_node body2 = phOf(slideShape(QStringLiteral("slide body 2")));
  const auto sources = levelPropertySources(context_, 0, body2);
  // Deck default, master body style, master body placeholder, layout body 2 placeholder.
  ASSERT_EQ(sources.size(), 4u);
  // Each check reads a value found in one source: the default's margin, the body style's size, the
  // master shape's italic and the layout shape's bold. Swapping two sources would therefore fail.
  EXPECT_EQ(pptx_xml::attrText(sources[0], "marL"), QStringLiteral("1"));
  EXPECT_EQ(pptx_xml::attrText(pptx_xml::child(sources[1], "defRPr"), "sz"), QStringLiteral("2800"));
  EXPECT_EQ(pptx_xml::attrText(pptx_xml::child(sources[2], "defRPr"), "i"), QStringLiteral("1"));
  EXPECT_EQ(pptx_xml::attrText(pptx_xml::child(sources[3], "defRPr"), "b"), QStringLiteral("0"));

  // Levels count from 0, so 8 is lvl9pPr, and 12 is clamped to the same. The deck default and the
  // body style define it; the two placeholders do not and are skipped, leaving two sources.
  for (const int level : {8, 12}) {
    const auto deep = levelPropertySources(context_, level, body2);
    ASSERT_EQ(deep.size(), 2u) << level;
    EXPECT_EQ(pptx_xml::localName(deep[0]), "lvl9pPr");
  }
  // Negative levels are clamped to the first one.
  EXPECT_EQ(pptx_xml::localName(levelPropertySources(context_, -3, body2)[0]), "lvl1pPr");
  // A shape that is no placeholder reads the deck default and the master's other style.
  const auto other = levelPropertySources(context_, 0, {});
  ASSERT_EQ(other.size(), 2u);
  EXPECT_EQ(pptx_xml::attrText(pptx_xml::child(other[1], "defRPr"), "sz"), QStringLiteral("1000"));
}

TEST_F(PptxTextStylesTest, ResolvesRunStylesThroughTheChain) {
  const QString body = QStringLiteral("slide body 7");
  // Master body level: 28 pt, bold, underlined, tx1 and the minor font; the run says b="0".
  EXPECT_EQ(style(body, R"(<rPr b="0"/>)"),
            (PptxRunStyle{QStringLiteral("Body Sans"), 28.0, false, true, true, 0xFF000000u}));
  // The layout's body 2 placeholder turns bold off.
  EXPECT_FALSE(style(QStringLiteral("slide body 2")).bold);
  // A size of zero or one that is no number counts as absent, so the inherited 28 pt stays.
  EXPECT_EQ(style(body, R"(<rPr sz="0"/>)").sizePt, 28.0);
  EXPECT_EQ(style(body, R"(<rPr sz="big"/>)").sizePt, 28.0);
  EXPECT_EQ(style(body, R"(<rPr sz="1250"/>)").sizePt, 12.5);
  EXPECT_FALSE(style(body, R"(<rPr u="none"/>)").underline);
  // The inherited underline is already on; a double one is kept as a plain yes, since the style
  // has a single flag.
  EXPECT_TRUE(style(body, R"(<rPr u="dbl"/>)").underline);
  EXPECT_FALSE(style(body, R"(<rPr i="false"/>)").italic);
  EXPECT_TRUE(style(body, R"(<rPr i="maybe"/>)").italic);  // an unknown flag leaves the inherited one
  // A name such as +mj-lt is a reference to the theme's heading font. An empty name or the East
  // Asian reference leaves the inherited font in place, while any other name here is used
  // literally.
  EXPECT_EQ(style(body, R"(<rPr><latin typeface="+mj-lt"/></rPr>)").font, QStringLiteral("Heading Sans"));
  EXPECT_EQ(style(body, R"(<rPr><latin typeface=""/></rPr>)").font, QStringLiteral("Body Sans"));
  EXPECT_EQ(style(body, R"(<rPr><latin typeface="+mj-ea"/></rPr>)").font, QStringLiteral("Body Sans"));
  EXPECT_EQ(style(body, R"(<rPr><latin typeface="Serif One"/></rPr>)").font, QStringLiteral("Serif One"));
  // The centred title takes its font and its 4400 size from the master's title style, not from the
  // body style.
  EXPECT_EQ(style(QStringLiteral("slide centre title")).font, QStringLiteral("Heading Sans"));
  EXPECT_EQ(style(QStringLiteral("slide centre title")).sizePt, 44.0);
}

TEST_F(PptxTextStylesTest, OrdersColourSources) {
  const QString body = QStringLiteral("slide body 7");
  // The style's font reference colour beats the master's body colour...
  EXPECT_EQ(style(body, {}, {}, 0xFF0000FFu).color, 0xFF0000FFu);
  // ...and loses to the paragraph defaults, the shape's list style and the run.
  EXPECT_EQ(style(body, {}, R"(<pPr><defRPr><solidFill><srgbClr val="FF0000"/></solidFill></defRPr></pPr>)", 0xFF0000FFu).color,
            0xFFFF0000u);
  // The list style has two lvl1pPr elements, the first one empty. The expected cyan comes from the
  // second, so an empty first entry must not hide it.
  EXPECT_EQ(style(body, {}, {}, 0xFF0000FFu,
                  R"(<lstStyle><lvl1pPr/><lvl1pPr><defRPr><solidFill><srgbClr val="00FFFF"/></solidFill></defRPr></lvl1pPr></lstStyle>)")
                .color,
            0xFF00FFFFu);
  // The run is the most specific source, so its yellow replaces the black inherited through tx1.
  EXPECT_EQ(style(body, R"(<rPr><solidFill><srgbClr val="FFFF00"/></solidFill></rPr>)").color, 0xFFFFFF00u);
  // Other text fills leave the colour alone.
  EXPECT_EQ(style(body, R"(<rPr><gradFill/></rPr>)").color, 0xFF000000u);
}

TEST_F(PptxTextStylesTest, AShapeWithoutAnyFormattingHasAnEmptyStyle) {
  // With the deck default and the master cleared, and no placeholder, font reference or fragment
  // given, no source is left to set a value.
  context_.defaultTextStyle = {};
  context_.master = {};
  // Font, size and colour stay unset, which differs from a zero or black value and prints as null,
  // while the three flags start as false.
  EXPECT_EQ(style(QString()), PptxRunStyle{});
  EXPECT_EQ(style(QString()).toString(),
            QStringLiteral("PptxRunStyle(null, null pt, bold: false, italic: false, underline: false, color: null)"));
}

}  // namespace
}  // namespace tivro
