/*
 * Assembles a minimal presentation package in memory as a map from part names to XML, and zips it
 * on request. makeDeck splices the raw XML fragments of the options into fixed wrappers without
 * escaping or parsing them, so a fragment reaches its part exactly as given. Parts find each other
 * through relationship ids, so each r:id written in a part has to match an id in that part's .rels
 * file. The returned deck can still be changed with set and remove before write or bytes turns it
 * into an archive.
 */
#include "pptx/deck_fixture.h"

#include <QFile>
#include <stdexcept>

namespace tivro::test {

namespace {

// Ends in a slash because the type is appended directly: "slide" becomes
// ".../relationships/slide".
const QByteArray relNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The target is relative to the folder of the part that owns the .rels file: the presentation says
// "slides/slide1.xml", while a slide says "../slideLayouts/slideLayout1.xml".
QByteArray relationship(const QByteArray& id, const QByteArray& type, const QByteArray& target) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + relNs + type + "\" Target=\"" + target + "\"/>";
}

QByteArray relationships(const QByteArray& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
         body + "</Relationships>";
}

QByteArray xmlHead() { return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"; }

// The root group takes shape id 1, so shapes in the body need other ids to stay unique. The body
// comes after the group's own properties, which the schema wants first.
QByteArray shapeTree(const QByteArray& body) {
  return "<p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
         "<p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/>"
         "<a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr>" +
         body + "</p:spTree>";
}

// Fills all twelve slots of a colour scheme. The default colour map of the master points at these
// slot names, so a replacement scheme has to define each slot that the test's shapes use.
const QByteArray defaultThemeColors =
    R"(<a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1><a:lt1><a:sysClr val="window" lastClr="FFFFFF"/></a:lt1>)"
    R"(<a:dk2><a:srgbClr val="1F497D"/></a:dk2><a:lt2><a:srgbClr val="EEECE1"/></a:lt2>)"
    R"(<a:accent1><a:srgbClr val="4F81BD"/></a:accent1><a:accent2><a:srgbClr val="C0504D"/></a:accent2>)"
    R"(<a:accent3><a:srgbClr val="9BBB59"/></a:accent3><a:accent4><a:srgbClr val="8064A2"/></a:accent4>)"
    R"(<a:accent5><a:srgbClr val="4BACC6"/></a:accent5><a:accent6><a:srgbClr val="F79646"/></a:accent6>)"
    R"(<a:hlink><a:srgbClr val="0000FF"/></a:hlink><a:folHlink><a:srgbClr val="800080"/></a:folHlink>)";

// The heading and body typefaces differ, so a resolved font name shows which of the two was
// picked.
const QByteArray defaultThemeFonts =
    R"(<a:majorFont><a:latin typeface="Heading Sans"/><a:ea typeface=""/><a:cs typeface=""/></a:majorFont>)"
    R"(<a:minorFont><a:latin typeface="Body Sans"/><a:ea typeface=""/><a:cs typeface=""/></a:minorFont>)";

QByteArray themeXml(const DeckOptions& o) {
  // phClr is a placeholder: the shape that refers to the style supplies the real colour.
  const QByteArray solid = R"(<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>)";
  // At 12,700 EMU per point, 9525 is a line of 0.75 pt.
  const QByteArray line = R"(<a:ln w="9525"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln>)";
  const QByteArray effect = "<a:effectStyle><a:effectLst/></a:effectStyle>";
  // An empty option selects the default, so a scheme with no children cannot be asked for this
  // way. Each style list gets three entries because the schema requires at least three.
  return xmlHead() + R"(<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Test">)" +
         "<a:themeElements><a:clrScheme name=\"Test\">" + (o.themeColors.isEmpty() ? defaultThemeColors : o.themeColors) +
         "</a:clrScheme><a:fontScheme name=\"Test\">" + (o.themeFonts.isEmpty() ? defaultThemeFonts : o.themeFonts) +
         "</a:fontScheme><a:fmtScheme name=\"Test\"><a:fillStyleLst>" + solid + solid + solid +
         "</a:fillStyleLst><a:lnStyleLst>" + line + line + line + "</a:lnStyleLst><a:effectStyleLst>" + effect +
         effect + effect + "</a:effectStyleLst><a:bgFillStyleLst>" + solid + solid + solid +
         "</a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>";
}

}  // namespace

TestDeck makeDeck(const DeckOptions& o) {
  TestDeck deck;
  const int slideCount = int(o.slideBodies.size());
  QByteArray overrides;
  QByteArray slideIds;
  // Slides get the prefix rIdSlide below, which keeps their ids apart from these two.
  QByteArray presentationRels = relationship("rId1", "slideMaster", "slideMasters/slideMaster1.xml") +
                                relationship("rIdTheme", "theme", "theme/theme1.xml");
  // Part names count from 1 and slideBodies from 0, hence the i - 1 below. With no bodies the loop
  // is skipped and the slide list stays empty.
  for (int i = 1; i <= slideCount; ++i) {
    const QByteArray n = QByteArray::number(i);
    overrides += "<Override PartName=\"/ppt/slides/slide" + n +
                 ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slide+xml\"/>";
    // Slide ids may not be below 256, so slide 1 gets 256 and slide 3 gets 258.
    slideIds += "<p:sldId id=\"" + QByteArray::number(255 + i) + "\" r:id=\"rIdSlide" + n + "\"/>";
    presentationRels += relationship("rIdSlide" + n, "slide", "slides/slide" + n + ".xml");
    // A given slideExtra replaces the colour map override instead of joining it; a test that wants
    // both has to include the override in its own XML.
    const QByteArray extra = o.slideExtra.isEmpty() ? "<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>" : o.slideExtra;
    deck.set("ppt/slides/slide" + n + ".xml", xmlHead() + "<p:sld " + pptxNamespaces + "><p:cSld>" +
                                                shapeTree(o.slideBodies[size_t(i - 1)]) + "</p:cSld>" + extra +
                                                "</p:sld>");
    deck.set("ppt/slides/_rels/slide" + n + ".xml.rels",
             relationships(relationship("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml")));
  }
  // An Override wins over the Default for its extension. The png default lets a test add a picture
  // with set alone, without rewriting this part.
  deck.set("[Content_Types].xml",
           xmlHead() + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                       "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                       "<Override PartName=\"/ppt/presentation.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml\"/>"
                       "<Override PartName=\"/ppt/slideMasters/slideMaster1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml\"/>"
                       "<Override PartName=\"/ppt/slideLayouts/slideLayout1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml\"/>"
                       "<Override PartName=\"/ppt/theme/theme1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>" +
                       overrides + "</Types>");
  deck.set("_rels/.rels", relationships(relationship("rId1", "officeDocument", "ppt/presentation.xml")));
  // The children follow the order of the schema: masters, slides, slide size, notes size, text
  // style. Master ids start at 2147483648, and the layout takes the next number because both share
  // one range.
  deck.set("ppt/presentation.xml",
           xmlHead() + "<p:presentation " + pptxNamespaces +
               "><p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/></p:sldMasterIdLst>"
               "<p:sldIdLst>" + slideIds + "</p:sldIdLst>" + o.slideSize +
               "<p:notesSz cx=\"6858000\" cy=\"9144000\"/>" + o.defaultTextStyle + "</p:presentation>");
  // Written after the loop, which adds one relationship per slide.
  deck.set("ppt/_rels/presentation.xml.rels", relationships(presentationRels));
  deck.set("ppt/slideLayouts/slideLayout1.xml",
           xmlHead() + "<p:sldLayout " + pptxNamespaces + " preserve=\"1\"><p:cSld name=\"Test\">" +
               shapeTree(o.layoutBody) + "</p:cSld>" + o.layoutExtra + "</p:sldLayout>");
  deck.set("ppt/slideLayouts/_rels/slideLayout1.xml.rels",
           relationships(relationship("rId1", "slideMaster", "../slideMasters/slideMaster1.xml")));
  const QByteArray txStyles = o.masterTxStyles.isEmpty()
                                  ? QByteArray("<p:titleStyle/><p:bodyStyle/><p:otherStyle/>")
                                  : o.masterTxStyles;
  // The colour map has to stand between cSld and the layout list. The layout's rId1 is resolved by
  // the master's .rels part below.
  deck.set("ppt/slideMasters/slideMaster1.xml",
           xmlHead() + "<p:sldMaster " + pptxNamespaces + "><p:cSld>" + shapeTree(o.masterBody) + "</p:cSld>" +
               o.masterClrMap +
               "<p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" r:id=\"rId1\"/></p:sldLayoutIdLst>"
               "<p:txStyles>" + txStyles + "</p:txStyles></p:sldMaster>");
  deck.set("ppt/slideMasters/_rels/slideMaster1.xml.rels",
           relationships(relationship("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml") +
                         relationship("rId2", "theme", "../theme/theme1.xml")));
  deck.set("ppt/theme/theme1.xml", themeXml(o));
  return deck;
}

// The map iterates in name order, so "[Content_Types].xml" comes before "_rels/.rels" and the
// "ppt/" parts whatever order they were set in. The same name in the same directory gives the same
// path again.
QString TestDeck::write(const QTemporaryDir& dir, const QString& fileName) const {
  std::vector<ZipPart> parts;
  for (const auto& [name, part] : parts_) parts.push_back({name, part.bytes, part.stored});
  const QString path = dir.filePath(fileName);
  writeZip(path, parts);
  return path;
}

QByteArray TestDeck::bytes() const {
  // Declared before the file, so the file is closed first and the directory is deleted afterwards.
  // The returned bytes are already in memory by then.
  QTemporaryDir dir;
  QFile file(write(dir));
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

}  // namespace tivro::test
