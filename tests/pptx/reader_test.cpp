/*
 * Checks what the PowerPoint reader makes of small decks whose XML is put together here from
 * strings. Helper functions nest from the inside out: a frame and a fill go into a shape, shapes
 * go into a slide body, and slide bodies go into a deck, whose single parts a case can then
 * replace by name. The deck is written to a temporary directory and read back with readPptx, and
 * the assertions look at the slides, their flat element lists and the warnings. Warnings are
 * compared as text and in order, so a warning too many, too few or out of place fails a case.
 * Sizes in the XML are EMU, while the rectangles read back are fractions of the slide.
 */
#include "pptx/deck_fixture.h"
#include "tivro_pptx/src/reader/pptx_deck_reader.h"
#include "tivro_pptx/src/reader/pptx_slide_reader.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace tivro {
namespace {

using test::DeckOptions;
using test::makeDeck;
using test::TestDeck;

// rel appends the short type name to this prefix, so it has to end in a slash: "image" becomes the
// full relationship type URI.
const QByteArray kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The fixture's slide size: 9,144,000 x 5,143,500 EMU.
constexpr double kW = 9144000, kH = 5143500;

// Wraps finished relationship elements in the root of a .rels part. The body is not checked, so
// ids have to be unique within one call.
QByteArray rels(const QByteArray& body) {
  return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + body +
         "</Relationships>";
}
// An external target is marked with TargetMode, which makes it an address outside the package
// instead of a path to a part. Targets are relative to the part that owns the relationships, hence
// the "../" in the callers.
QByteArray rel(const QByteArray& id, const QByteArray& type, const QByteArray& target, bool external = false) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + kRelNs + type + "\" Target=\"" + target + "\"" +
         (external ? " TargetMode=\"External\"" : "") + "/>";
}
// A case that sets a slide's .rels part supplies the whole part, so the link to the layout is put
// in here. Without it the slide would lose its layout and master. The extra relationships must not
// use rId1 again.
QByteArray slideRels(const QByteArray& extra) {
  return rels(rel("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml") + extra);
}

// The attributes are joined straight onto the tag name, so a non-empty value has to begin with a
// space, as in " rot=\"-5400000\"". Offsets and extents are whole EMU, and 12,700 of them make a
// point.
QByteArray xfrm(int x, int y, int cx, int cy, const QByteArray& attrs = {}) {
  return "<a:xfrm" + attrs + "><a:off x=\"" + QByteArray::number(x) + "\" y=\"" + QByteArray::number(y) +
         "\"/><a:ext cx=\"" + QByteArray::number(cx) + "\" cy=\"" + QByteArray::number(cy) + "\"/></a:xfrm>";
}
// The placeholder element goes inside nvPr, where it gives the shape its role. The extra
// attributes land on cNvPr and need a leading space too; " hidden=\"1\"" is passed this way.
QByteArray nv(const QByteArray& ph = {}, const QByteArray& cNvPrAttrs = {}) {
  return "<p:nvSpPr><p:cNvPr id=\"2\" name=\"s\"" + cNvPrAttrs + "/><p:cNvSpPr/><p:nvPr>" + ph + "</p:nvPr></p:nvSpPr>";
}
// A shape with its spPr children and an optional text body.
QByteArray sp(const QByteArray& spPr, const QByteArray& txBody = {}, const QByteArray& ph = {},
              const QByteArray& style = {}, const QByteArray& cNvPrAttrs = {}) {
  // The pieces are written in the order the format asks for: properties, then style, then text.
  // The parameters come in a different order, so a call that needs only a style passes empty
  // values for the text and the placeholder.
  return "<p:sp>" + nv(ph, cNvPrAttrs) + "<p:spPr>" + spPr + "</p:spPr>" + style + txBody + "</p:sp>";
}
// The box is 914,400 by 457,200 EMU, that is 72 by 36 points, at the slide's origin. A geometry
// passed in replaces the rectangle and keeps the frame.
QByteArray box(const QByteArray& geometry = "<a:prstGeom prst=\"rect\"/>") { return xfrm(0, 0, 914400, 457200) + geometry; }
// The list style is written as an empty element on purpose: the line spacing case finds exactly
// this text and replaces it with a filled one.
QByteArray body(const QByteArray& paragraphs, const QByteArray& bodyPr = "<a:bodyPr/>") {
  return "<p:txBody>" + bodyPr + "<a:lstStyle/>" + paragraphs + "</p:txBody>";
}
// Makes a paragraph of a single run. The text goes into the XML without escaping, so it must not
// hold characters such as < or &.
QByteArray para(const QByteArray& text, const QByteArray& pPr = {}, const QByteArray& rPr = {}) {
  return "<a:p>" + pPr + "<a:r>" + rPr + "<a:t>" + text + "</a:t></a:r></a:p>";
}
// Takes six hex digits without alpha. The reader returns the colour as opaque ARGB, so "FF0000" is
// expected back as 0xFFFF0000.
QByteArray solid(const QByteArray& hex) { return "<a:solidFill><a:srgbClr val=\"" + hex + "\"/></a:solidFill>"; }

// Encodes a tiny real image at run time, so that picture parts can be recognised as PNG. The
// buffer writes into bytes, which is declared first and therefore outlives it.
QByteArray png() {
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The temporary directory is removed when this returns, so the file is gone by the time the caller
// looks at the deck. Whatever a case checks has to be in the returned value.
PptxDeck read(const TestDeck& deck) {
  QTemporaryDir dir;
  return readPptx(deck.write(dir));
}
PptxDeck read(const DeckOptions& options) { return read(makeDeck(options)); }
// Shortcut for a deck of one slide, so warnings from these cases speak of "Slide 1".
PptxDeck readSlide(const QByteArray& slideBody) { return read(DeckOptions{.slideBodies = {slideBody}}); }

// Shared, so the elements outlive a deck read in the same expression.
template <class T>
std::vector<std::shared_ptr<const T>> all(const PptxSlide& slide) {
  // Keeps the elements' drawing order and looks only at the slide's own list, without descending
  // into anything. A shape that was written inside a group is found here only because the reader
  // puts group children directly into that list.
  std::vector<std::shared_ptr<const T>> out;
  for (const PptxElementPtr& element : slide.elements)
    if (auto e = std::dynamic_pointer_cast<const T>(element)) out.push_back(std::move(e));
  return out;
}

// Turns each warning into its kind and detail, for instance
// "PptxWarning(PptxWarningKind.hiddenSlide, Slide 2)". Comparing the lists checks count and order
// along with the wording.
QStringList warningTexts(const PptxDeck& deck) {
  QStringList out;
  for (const PptxWarning& w : deck.warnings) out << w.toString();
  return out;
}

// The values are fractions of the slide: x and w of its width, y and h of its height. The
// tolerance of 1e-9 is about 0.009 EMU on a slide 9,144,000 wide, so an error of a single EMU is
// caught.
void expectRect(const PptxRect& got, double x, double y, double w, double h) {
  EXPECT_NEAR(got.x, x, 1e-9);
  EXPECT_NEAR(got.y, y, 1e-9);
  EXPECT_NEAR(got.w, w, 1e-9);
  EXPECT_NEAR(got.h, h, 1e-9);
}

// The sizes are a missing element, a zero width, a missing height, and widths that parse as a
// number but are not usable. Width and height fall back together: a width of 9,144,000 without a
// height gives 12,192,000 by 6,858,000, not a mix of the two.
TEST(PptxDeckReader, SlideSizeFallsBackToSixteenByNine) {
  const QByteArray sizes[] = {"", R"(<p:sldSz cx="0" cy="6858000"/>)", R"(<p:sldSz cx="9144000"/>)",
                              R"(<p:sldSz cx="NaN" cy="6858000"/>)", R"(<p:sldSz cx="inf" cy="6858000"/>)"};
  for (const QByteArray& size : sizes) {
    const PptxDeck deck = read(DeckOptions{.slideSize = size});
    EXPECT_EQ(deck.widthEmu, 12192000) << size.constData();
    EXPECT_EQ(deck.heightEmu, 6858000) << size.constData();
  }
  // A complete size is taken as it stands, even when its shape is 4:3.
  EXPECT_EQ(read(DeckOptions{.slideSize = R"(<p:sldSz cx="9144000" cy="6858000"/>)"}).widthEmu, 9144000);
}

// A hidden slide is left out of the list, but the slides after it keep the number they have in the
// presentation. The index in slides is therefore not the slide number: index 1 holds slide 3 here.
TEST(PptxDeckReader, HiddenSlidesKeepTheirNumbersAndWarn) {
  TestDeck deck = makeDeck(DeckOptions{.slideBodies = {"", "", ""}});
  deck.set("ppt/slides/slide2.xml", "<p:sld " + QByteArray(test::pptxNamespaces) +
                                        " show=\"0\"><p:cSld><p:spTree/></p:cSld></p:sld>");
  const PptxDeck read2 = read(deck);
  ASSERT_EQ(read2.slides.size(), 2);
  EXPECT_EQ(read2.slides[0].number, 1);
  EXPECT_EQ(read2.slides[1].number, 3);
  EXPECT_EQ(warningTexts(read2), QStringList{"PptxWarning(PptxWarningKind.hiddenSlide, Slide 2)"});
}

TEST(PptxDeckReader, RefusesMoreThanAThousandSlides) {
  const auto deckOf = [](int slides) {
    TestDeck deck = makeDeck();
    QByteArray ids;
    // The same slide is listed over and over under different ids, which keeps the package small
    // however long the list gets. The ids start at 256, the lowest value the format allows for a
    // slide id.
    for (int i = 0; i < slides; ++i) ids += "<p:sldId id=\"" + QByteArray::number(256 + i) + "\" r:id=\"rIdSlide1\"/>";
    deck.set("ppt/presentation.xml", "<p:presentation " + QByteArray(test::pptxNamespaces) + "><p:sldIdLst>" + ids +
                                         "</p:sldIdLst></p:presentation>");
    return deck;
  };
  // Exactly 1000 is still accepted. That 1000 slides come back also shows that repeated references
  // to one slide part are counted and read each time, not merged.
  EXPECT_EQ(read(deckOf(1000)).slides.size(), 1000);
  // The exception is caught by hand because its message is checked word for word, which
  // EXPECT_THROW alone would not do.
  try {
    read(deckOf(1001));
    FAIL() << "a deck of 1001 slides was read";
  } catch (const PptxFormatException& e) {
    EXPECT_EQ(e.message(), QStringLiteral("This PowerPoint has more than 1000 slides, which is too many to import. "
                                          "Split it up or export a PDF."));
  }
}

// A Cancel or a close during the read: it ends at the next slide rather than reading them all.
TEST(PptxDeckReader, AStoppedReadEndsAtTheNextSlide) {
  TestDeck deck = makeDeck(DeckOptions{.slideBodies = {"", ""}});
  QTemporaryDir dir;
  // The file is written once and read twice, so the stop request is the only difference between
  // the two reads. The directory has to stay alive in this scope for the second one.
  const QString path = deck.write(dir);
  WorkerStop stop;
  EXPECT_EQ(readPptx(path, &stop).slides.size(), 2);
  stop.stop();
  // A stopped read throws instead of returning the slides it has so far, so a caller can't mistake
  // part of a deck for the whole.
  EXPECT_THROW(readPptx(path, &stop), OperationCancelled);
}

TEST(PptxDeckReader, TitlesAndNotes) {
  const QByteArray title = "<p:ph type=\"title\"/>";
  const QByteArray ctrTitle = "<p:ph type=\"ctrTitle\"/>";
  struct Case {
    QByteArray slide;
    std::optional<QString> title;
  };
  // Paragraphs of a title are joined by a space, so "Good" and "News" give "Good News". The first
  // title placeholder decides even when it is empty: the later "Later" is not used in its place. A
  // title inside a group counts, the text of a field such as the slide number is joined to the
  // runs around it, and a placeholder without a type is no title.
  const Case cases[] = {
      {sp(box(), body(para("Good") + para("News")), title), QStringLiteral("Good News")},
      {sp(box(), body("<a:p/>"), title) + sp(box(), body(para("Later")), ctrTitle), std::nullopt},
      {"<p:grpSp><p:nvGrpSpPr/><p:grpSpPr/>" + sp(box(), body(para("Grouped")), ctrTitle) + "</p:grpSp>",
       QStringLiteral("Grouped")},
      {sp(box(), body("<a:p><a:r><a:t>Page </a:t></a:r><a:fld type=\"slidenum\"><a:t>7</a:t></a:fld></a:p>"), title),
       QStringLiteral("Page 7")},
      {sp(box(), body(para("Body")), "<p:ph/>"), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(readSlide(c.slide).slides[0].title, c.title) << c.slide.constData();

  TestDeck deck = makeDeck(DeckOptions{.slideBodies = {"", ""}});
  // Only the first slide is linked to notes, so the second one shows what a slide without notes
  // returns.
  deck.set("ppt/slides/_rels/slide1.xml.rels", slideRels(rel("rId2", "notesSlide", "../notesSlides/notesSlide1.xml")));
  // The notes page also holds the slide image placeholder, here with text in it to show that it is
  // passed over. Notes come from the body placeholder.
  deck.set("ppt/notesSlides/notesSlide1.xml",
           "<p:notes " + QByteArray(test::pptxNamespaces) + "><p:cSld><p:spTree>" +
               sp(box(), body(para("slide image")), "<p:ph type=\"sldImg\"/>") +
               sp(box(), body(para("Welcome") + para(" everyone")), "<p:ph type=\"body\" idx=\"1\"/>") +
               "</p:spTree></p:cSld></p:notes>");
  const PptxDeck withNotes = read(deck);
  // Paragraphs of notes are joined by a line break, unlike those of a title, and the blank at the
  // start of the second one is kept.
  EXPECT_EQ(withNotes.slides[0].notes, QStringLiteral("Welcome\n everyone"));
  EXPECT_EQ(withNotes.slides[1].notes, QString());
}

TEST(PptxSlideWalker, LayersHiddenShapesAndPlaceholders) {
  const QByteArray red = sp(box() + solid("FF0000"));
  const QByteArray master = sp(box() + solid("0000FF"));
  const QByteArray layoutTitle = sp(xfrm(100, 200, 300, 400), {}, "<p:ph type=\"title\"/>");
  // Returns the fill colours of the slide's shapes in drawing order. The master's shape is blue
  // and those of layout and slide are red, so the list shows which layers were drawn.
  const auto elementsOf = [&](const QByteArray& slideRootAttrs, const QByteArray& layoutAttrs) {
    TestDeck deck = makeDeck(DeckOptions{.slideBodies = {red}, .layoutBody = red + layoutTitle, .masterBody = master});
    // When root attributes are wanted, the part is written again with the same shapes, so nothing
    // but the attributes differs from the plain deck.
    if (!slideRootAttrs.isEmpty())
      deck.set("ppt/slides/slide1.xml", "<p:sld " + QByteArray(test::pptxNamespaces) + slideRootAttrs +
                                            "><p:cSld><p:spTree>" + red + "</p:spTree></p:cSld></p:sld>");
    if (!layoutAttrs.isEmpty())
      deck.set("ppt/slideLayouts/slideLayout1.xml", "<p:sldLayout " + QByteArray(test::pptxNamespaces) + layoutAttrs +
                                                        "><p:cSld><p:spTree>" + red + layoutTitle +
                                                        "</p:spTree></p:cSld></p:sldLayout>");
    QList<quint32> fills;
    // A shape without a fill is listed as 0 instead of being dropped, so an unexpected one would
    // make the comparison fail.
    for (const auto& shape : all<PptxShape>(read(deck).slides[0])) fills << shape->fill.value_or(0);
    return fills;
  };
  // Master, layout, slide; layout placeholders never show.
  EXPECT_EQ(elementsOf({}, {}), (QList<quint32>{0xFF0000FF, 0xFFFF0000, 0xFFFF0000}));
  // Switched off on the slide, the setting hides the layout's shapes along with the master's: only
  // the slide's own red is left.
  EXPECT_EQ(elementsOf(" showMasterSp=\"0\"", {}), QList<quint32>{0xFFFF0000});
  // Switched off on the layout, it hides the master's shapes alone, so two reds remain. The case
  // also covers the other spelling of a false value.
  EXPECT_EQ(elementsOf({}, " showMasterSp=\"false\""), (QList<quint32>{0xFFFF0000, 0xFFFF0000}));

  // A slide placeholder without xfrm takes the layout's frame; footers and hidden shapes are skipped.
  const PptxDeck deck = read(DeckOptions{
      .slideBodies = {sp({}, body(para("Hello")), "<p:ph type=\"title\"/>") +
                      sp(box(), body(para("Footer")), "<p:ph type=\"ftr\" idx=\"3\"/>") +
                      sp(box() + solid("00FF00"), {}, {}, {}, " hidden=\"1\"")},
      .layoutBody = layoutTitle});
  const auto texts = all<PptxText>(deck.slides[0]);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text, QStringLiteral("Hello"));
  expectRect(texts[0]->rect, 100 / kW, 200 / kH, 300 / kW, 400 / kH);
  // The green shape is hidden, and the title has neither fill nor outline, so no shape is left
  // beside the text.
  EXPECT_TRUE(all<PptxShape>(deck.slides[0]).empty());
}

TEST(PptxSlideWalker, SharedLayoutIsWalkedOncePerColourMapAndWarnsOnce) {
  const QByteArray gradient = sp(box() + "<a:gradFill><a:gsLst><a:gs pos=\"0\"><a:srgbClr val=\"112233\"/></a:gs>"
                                         "</a:gsLst></a:gradFill>");
  // The slides are empty, so the first element of each one comes from the layout. The third slide
  // swaps the light and dark colours in its colour map.
  TestDeck deck = makeDeck(DeckOptions{.slideBodies = {"", "", ""}, .layoutBody = gradient});
  deck.set("ppt/slides/slide3.xml",
           "<p:sld " + QByteArray(test::pptxNamespaces) + "><p:cSld><p:spTree/></p:cSld><p:clrMapOvr>"
           "<a:overrideClrMapping bg1=\"dk1\" tx1=\"lt1\" bg2=\"dk2\" tx2=\"lt2\" accent1=\"accent1\"/></p:clrMapOvr></p:sld>");
  const PptxDeck read3 = read(deck);
  ASSERT_EQ(read3.slides.size(), 3);
  EXPECT_EQ(read3.slides[0].elements[0], read3.slides[1].elements[0]);  // the very same value
  // These compare pointers, not contents. The shapes look alike, since their colour is a fixed
  // one, yet the third slide gets a walk of its own: what is shared depends on the colour map and
  // not on whether the layout uses a mapped colour. The warning still appears once, although the
  // layout was walked twice.
  EXPECT_NE(read3.slides[0].elements[0], read3.slides[2].elements[0]);
  EXPECT_EQ(warningTexts(read3),
            QStringList{"PptxWarning(PptxWarningKind.simplified, Slide layout shape gradient)"});
}

TEST(PptxSlideWalker, GroupsScaleTheirChildrenAndDoNotRotateThem) {
  const QByteArray child = sp(xfrm(10, 10, 20, 20) + "<a:prstGeom prst=\"rect\"/>" + solid("FF0000"));
  // The rotation is in 60,000ths of a degree, so 2,700,000 is 45 degrees. The child space of 100
  // by 100 units is stretched over 500 by 500 EMU, a factor of 5.
  const QByteArray group =
      "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"5\" name=\"g\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr>"
      "<a:xfrm rot=\"2700000\"><a:off x=\"1000\" y=\"2000\"/><a:ext cx=\"500\" cy=\"500\"/><a:chOff x=\"0\" y=\"0\"/>"
      "<a:chExt cx=\"100\" cy=\"100\"/></a:xfrm></p:grpSpPr>" +
      child + "</p:grpSp>";
  const PptxDeck deck = readSlide(group);
  const auto shapes = all<PptxShape>(deck.slides[0]);
  ASSERT_EQ(shapes.size(), 1u);
  // The child's offset of 10 becomes 1000 + 10 x 5 = 1050 and 2000 + 10 x 5 = 2050, and its size
  // of 20 becomes 100. The group's 45 degrees are not passed on to the child; the warning reports
  // them instead.
  expectRect(shapes[0]->rect, 1050 / kW, 2050 / kH, 100 / kW, 100 / kH);
  EXPECT_EQ(shapes[0]->rotation, 0);
  EXPECT_EQ(warningTexts(deck), QStringList{"PptxWarning(PptxWarningKind.simplified, Slide 1 rotated group)"});

  // Deep nesting stops with one warning instead of walking on; far deeper parts are refused whole.
  const auto nestedIn = [&](int levels) {
    // Two shapes sit at the bottom, so a warning given per lost shape would show up twice. The
    // groups have no frame of their own and leave the shapes where they are.
    QByteArray nested = child + child;
    for (int i = 0; i < levels; ++i) nested = "<p:grpSp><p:nvGrpSpPr/><p:grpSpPr/>" + nested + "</p:grpSp>";
    return nested;
  };
  const PptxDeck deep = readSlide(nestedIn(100));
  // At 100 levels the content is dropped but the slide is still read. At 60 levels both shapes
  // arrive, so the limit lies between the two.
  EXPECT_TRUE(deep.slides[0].elements.isEmpty());
  EXPECT_EQ(warningTexts(deep), QStringList{"PptxWarning(PptxWarningKind.simplified, Slide 1 deeply nested group)"});
  EXPECT_EQ(all<PptxShape>(readSlide(nestedIn(60)).slides[0]).size(), 2u);
  // At 2000 levels the read fails as a whole with the format exception, the same type as for too
  // many slides, so a caller handles both in one place.
  EXPECT_THROW(readSlide(nestedIn(2000)), PptxFormatException);
}

TEST(PptxSlideWalker, GraphicFramesAlternateContentEffectsAndRotation) {
  // The frames differ only in their URI, so that alone decides which kind of warning is given.
  const auto frame = [](const QByteArray& uri) {
    return "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"4\" name=\"f\"/></p:nvGraphicFramePr>"
           "<a:graphic><a:graphicData uri=\"" + uri + "\"/></a:graphic></p:graphicFrame>";
  };
  // The alternate content offers a red ellipse as its choice and a green rectangle as its
  // fallback. Only one may be drawn: reading both would add a second shape.
  const QByteArray slide =
      frame("http://schemas.openxmlformats.org/drawingml/2006/table") +
      frame("http://schemas.openxmlformats.org/drawingml/2006/chart") +
      frame("http://schemas.openxmlformats.org/drawingml/2006/diagram") +
      frame("http://schemas.openxmlformats.org/presentationml/2006/ole") +
      "<mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"><mc:Choice>" +
      sp(xfrm(0, 0, 10, 10, " rot=\"-5400000\"") + "<a:prstGeom prst=\"ellipse\"/>" + solid("FF0000")) +
      "</mc:Choice><mc:Fallback>" + sp(box() + solid("00FF00")) + "</mc:Fallback></mc:AlternateContent>";
  // A transition and a timing tree on one slide together give a single animation warning, listed
  // after those of the slide's contents.
  const PptxDeck deck = read(DeckOptions{
      .slideBodies = {slide},
      .slideExtra = "<p:transition/><p:timing><p:tnLst/></p:timing>"});
  EXPECT_EQ(warningTexts(deck), (QStringList{"PptxWarning(PptxWarningKind.table, Slide 1)",
                                             "PptxWarning(PptxWarningKind.chart, Slide 1)",
                                             "PptxWarning(PptxWarningKind.smartArt, Slide 1)",
                                             "PptxWarning(PptxWarningKind.embeddedObject, Slide 1)",
                                             "PptxWarning(PptxWarningKind.animation, Slide 1)"}));
  const auto shapes = all<PptxShape>(deck.slides[0]);
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0]->kind, PptxShapeKind::ellipse);
  // A rotation of -5,400,000 is -90 degrees and comes back as 270, brought into the range of a
  // full turn.
  EXPECT_EQ(shapes[0]->rotation, 270);
}

TEST(PptxTextReading, NumberingAndBullets) {
  // The extra attributes follow the tag name directly, so a level is passed as " lvl=\"1\"" with
  // its leading space.
  const auto num = [](const QByteArray& type, const QByteArray& extra = {}) {
    return "<a:pPr" + extra + "><a:buAutoNum type=\"" + type + "\"/></a:pPr>";
  };
  struct Case {
    QByteArray paragraphs;
    QString text;
  };
  const QByteArray arabic = num("arabicPeriod");
  // Counting is kept per level: two items on level 1 take 1 and 2, and the next item on level 0
  // goes on with 2. A paragraph without numbering ends the list, so the next item is 1 again,
  // while an empty paragraph neither ends it nor uses up a number. A start of 14 gives XIV, and
  // one too large for Roman numerals is written in digits. A bullet character of "-" becomes the
  // same round bullet. Blank paragraphs are dropped at the end but kept in the middle.
  const Case cases[] = {
      {para("a", arabic) + para("b", arabic) + para("c", arabic), "1. a\n2. b\n3. c"},
      {para("a", num("arabicPeriod", "")) .replace("<a:buAutoNum type=\"arabicPeriod\"/>",
                                                   "<a:buAutoNum type=\"arabicPeriod\" startAt=\"4\"/>"),
       "4. a"},
      {para("x", num("alphaLcParenR")) + para("y", num("alphaLcParenR")), "a) x\nb) y"},
      {para("x", "<a:pPr><a:buAutoNum type=\"romanUcPeriod\" startAt=\"14\"/></a:pPr>"), "XIV. x"},
      {para("x", "<a:pPr><a:buAutoNum type=\"romanUcPeriod\" startAt=\"2147483647\"/></a:pPr>"), "2147483647. x"},
      {para("x", num("arabicParenBoth")), "(1) x"},
      {para("a", arabic) + para("b", num("arabicPeriod", " lvl=\"1\"")) + para("c", num("arabicPeriod", " lvl=\"1\"")) +
           para("d", arabic),
       "1. a\n1. b\n2. c\n2. d"},
      {para("a", arabic) + para("b", "<a:pPr><a:buNone/></a:pPr>") + para("c", arabic), "1. a\nb\n1. c"},
      {para("a", arabic) + "<a:p/>" + para("b", arabic), "1. a\n\n2. b"},
      {para("item", "<a:pPr><a:buChar char=\"-\"/></a:pPr>"), "\u2022 item"},
      {para("one") + "<a:p/>" + para("three") + "<a:p/><a:p><a:r><a:t> </a:t></a:r></a:p>", "one\n\nthree"},
      {"<a:p><a:r><a:t>line</a:t></a:r><a:br/><a:r><a:t>break</a:t></a:r></a:p>", "line\nbreak"},
  };
  // Each case is read as a deck of its own, so no count carries over from the one before.
  for (const Case& c : cases) {
    const auto texts = all<PptxText>(readSlide(sp(box(), body(c.paragraphs))).slides[0]);
    ASSERT_EQ(texts.size(), 1u) << c.paragraphs.constData();
    EXPECT_EQ(texts[0]->text, c.text) << c.paragraphs.constData();
  }
  // Letters run on as in spreadsheet columns: after z comes aa for 27, the a series ends with az
  // at 52, and 53 starts ba.
  EXPECT_EQ(pptxAlpha(27), QStringLiteral("aa"));
  EXPECT_EQ(pptxAlpha(52), QStringLiteral("az"));
  EXPECT_EQ(pptxAlpha(53), QStringLiteral("ba"));
  // 3999 is the largest number that plain Roman letters can write, and zero has no Roman form, so
  // it gives an empty string.
  EXPECT_EQ(pptxRoman(3999), QStringLiteral("MMMCMXCIX"));
  EXPECT_EQ(pptxRoman(0), QString());
  // Only empty runs: no text box at all.
  EXPECT_TRUE(all<PptxText>(readSlide(sp(box(), body("<a:p/><a:p><a:r><a:t>  </a:t></a:r></a:p>"))).slides[0]).empty());
}

TEST(PptxTextReading, DominantStyleAlignmentSpacingAndShrinking) {
  // Sizes are hundredths of a point, so 2000 is 20 points, and spacing is in thousandths of a
  // percent, so 90000 is 0.9. The first run has 2 + 5 + 1 = 8 characters, as many as the second.
  // If blanks were not counted it would have 5, and the bold 30 point style would win.
  const QByteArray mixed = "<a:p><a:pPr algn=\"ctr\"><a:lnSpc><a:spcPct val=\"90000\"/></a:lnSpc></a:pPr>"
                           "<a:r><a:rPr sz=\"2000\"/><a:t>  AAAAA </a:t></a:r>"  // 8 with its blanks
                           "<a:r><a:rPr sz=\"3000\" b=\"1\"/><a:t>BBBBBBBB</a:t></a:r></a:p>";
  const PptxDeck deck = readSlide(sp(box(), body(mixed, "<a:bodyPr><a:normAutofit/></a:bodyPr>")));
  const auto texts = all<PptxText>(deck.slides[0]);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->style.sizePt, 20.0);  // equal counts: the first style met
  EXPECT_FALSE(texts[0]->style.bold);
  EXPECT_EQ(texts[0]->align, PptxAlign::center);
  EXPECT_EQ(texts[0]->lineSpacing, 0.9);
  EXPECT_TRUE(texts[0]->shrinkOnOverflow);
  // A text box has one style, so the run that lost its own is reported.
  EXPECT_EQ(warningTexts(deck), QStringList{"PptxWarning(PptxWarningKind.mixedStyles, Slide 1 text box)"});

  // Point spacing on the paragraph wins over an inherited percentage and gives none; an
  // empty own bodyPr inherits the layout placeholder's autofit.
  const QByteArray layout = sp(box(), body("<a:p/>", "<a:bodyPr><a:normAutofit/></a:bodyPr>").replace(
                                          "<a:lstStyle/>", "<a:lstStyle><a:lvl1pPr><a:lnSpc><a:spcPct val=\"150000\"/>"
                                                           "</a:lnSpc></a:lvl1pPr></a:lstStyle>"),
                               "<p:ph type=\"body\" idx=\"1\"/>");
  // 2400 is 24 points. A fixed distance can't be given as a multiple of the line height, so the
  // result is no line spacing at all.
  const QByteArray own = para("x", "<a:pPr><a:lnSpc><a:spcPts val=\"2400\"/></a:lnSpc></a:pPr>");
  // Both placeholders name only an index of 1 and so inherit from the layout's body of that index.
  // The first sets its own spacing and the second sets none, which shows the override and the
  // inheritance side by side.
  const auto inherited = all<PptxText>(
      read(DeckOptions{.slideBodies = {sp(box(), body(own), "<p:ph idx=\"1\"/>") +
                                       sp(box(), body(para("y")), "<p:ph idx=\"1\"/>")},
                       .layoutBody = layout})
          .slides[0]);
  ASSERT_EQ(inherited.size(), 2u);
  EXPECT_EQ(inherited[0]->lineSpacing, std::nullopt);
  // With no spacing of its own, the second box takes the layout's 150 %. Had the first one's point
  // spacing been skipped as unusable, it would read 1.5 as well.
  EXPECT_EQ(inherited[1]->lineSpacing, 1.5);
  EXPECT_TRUE(inherited[0]->shrinkOnOverflow);
}

// What a picture's outline, a picture cut to a shape and shapes filled with a picture or a
// pattern become: the outline is drawn over the picture where PowerPoint draws it, the rest is
// said in the report.
TEST(PptxPictures, OutlinesShapesAndPictureOrPatternFills) {
  // Each picture has the same frame and the same relationship id, so the cases differ only in the
  // geometry and outline passed in.
  const auto pic = [](const QByteArray& spPrExtra) {
    return "<p:pic><p:nvPicPr><p:cNvPr id=\"3\" name=\"p\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill>"
           "<a:blip r:embed=\"rIdP\"/><a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr>" +
           xfrm(914400, 457200, 1828800, 914400) + spPrExtra + "</p:spPr></p:pic>";
  };
  // 38,100 EMU at 12,700 to the point is an outline of 3 points.
  const QByteArray outline = "<a:ln w=\"38100\">" + solid("1F3864") + "</a:ln>";
  // The first slide has an outlined rectangular picture, the second two pictures cut to an ellipse
  // of which only the latter has an outline, and the third a shape filled with a picture and one
  // filled with a pattern.
  TestDeck deck = makeDeck(DeckOptions{
      .slideBodies = {pic("<a:prstGeom prst=\"rect\"/>" + outline),
                      pic("<a:prstGeom prst=\"ellipse\"/>") + pic("<a:prstGeom prst=\"ellipse\"/>" + outline),
                      sp(box() + "<a:blipFill><a:blip r:embed=\"rIdP\"/><a:stretch/></a:blipFill>") +
                          sp(box() + "<a:pattFill prst=\"dkDnDiag\"><a:fgClr><a:srgbClr val=\"00FF00\"/></a:fgClr>"
                                     "<a:bgClr><a:srgbClr val=\"FFFFFF\"/></a:bgClr></a:pattFill>")}});
  deck.set("ppt/media/image1.png", png());
  // Relationship ids hold only within the part that owns them, so each slide needs its own entry
  // for the shared image.
  for (const char* slide : {"slide1", "slide2", "slide3"})
    deck.set(QStringLiteral("ppt/slides/_rels/%1.xml.rels").arg(QLatin1String(slide)),
             slideRels(rel("rIdP", "image", "../media/image1.png")));
  const PptxDeck read1 = read(deck);

  const auto framed = all<PptxShape>(read1.slides[0]);
  ASSERT_EQ(framed.size(), 1u);
  ASSERT_EQ(all<PptxPicture>(read1.slides[0]).size(), 1u);
  EXPECT_EQ(framed[0]->kind, PptxShapeKind::rectangle);
  // The frame is drawn after the picture and covers its area, so a fill here would hide the
  // picture.
  EXPECT_EQ(framed[0]->fill, std::nullopt);
  EXPECT_EQ(framed[0]->stroke, 0xFF1F3864u);
  EXPECT_EQ(framed[0]->strokeWidthPt, 3.0);
  // Round the picture: 3 points, 38,100 EMU, all of it outside.
  expectRect(framed[0]->rect, (914400 - 38100) / kW, (457200 - 38100) / kH, (1828800 + 76200) / kW, (914400 + 76200) / kH);
  EXPECT_EQ(read1.slides[0].elements.back().get(), static_cast<const PptxElement*>(framed[0].get()));  // over the picture

  // Only the outlined picture adds a shape, while both pictures are kept. Each of them is
  // reported, with or without an outline.
  const auto ellipses = all<PptxShape>(read1.slides[1]);
  ASSERT_EQ(ellipses.size(), 1u);
  EXPECT_EQ(ellipses[0]->kind, PptxShapeKind::ellipse);
  EXPECT_EQ(all<PptxPicture>(read1.slides[1]).size(), 2u);

  const auto fills = all<PptxShape>(read1.slides[2]);
  ASSERT_EQ(fills.size(), 1u);  // the picture-filled shape has nothing left to draw
  // Of the pattern's two colours the foreground is taken as the plain fill; the white background
  // is lost, which the warning tells the user.
  EXPECT_EQ(fills[0]->fill, 0xFF00FF00u);
  EXPECT_EQ(warningTexts(read1), (QStringList{"PptxWarning(PptxWarningKind.pictureShape, Slide 2 ellipse)",
                                              "PptxWarning(PptxWarningKind.pictureShape, Slide 2 ellipse)",
                                              "PptxWarning(PptxWarningKind.pictureFill, Slide 3 shape picture fill)",
                                              "PptxWarning(PptxWarningKind.patternFill, Slide 3 shape pattern)"}));
}

// LibreOffice numbers its layouts' footers 1 to 3, the number PowerPoint gives a slide's first
// body: the body takes the layout body's place, at the top, not the date's at the bottom.
TEST(PptxSlideWalker, ABodyTakesTheLayoutBodysPlaceNotAFootersOfItsNumber) {
  // The layout's body has no index, while the date has index 1. Matching by index alone would put
  // the text at 4,800,000 of 5,143,500 EMU, right at the bottom of the slide.
  const QByteArray layout = sp(xfrm(100, 200, 300, 400), {}, "<p:ph type=\"body\"/>") +
                            sp(xfrm(100, 4800000, 300, 100), {}, "<p:ph type=\"dt\" idx=\"1\"/>");
  // The slide's body may state its type or leave it out, and both forms have to find the layout's
  // body.
  for (const QByteArray& ph : {QByteArray("<p:ph type=\"body\" idx=\"1\"/>"), QByteArray("<p:ph idx=\"1\"/>")}) {
    const PptxDeck deck = read(DeckOptions{.slideBodies = {sp({}, body(para("Point one")), ph)}, .layoutBody = layout});
    const auto texts = all<PptxText>(deck.slides[0]);
    ASSERT_EQ(texts.size(), 1u) << ph.constData();
    expectRect(texts[0]->rect, 100 / kW, 200 / kH, 300 / kW, 400 / kH);
  }
}

TEST(PptxPictures, CropOpacityAndUnreadableReferences) {
  const auto pic = [](const QByteArray& rId, const QByteArray& blipExtra = {}, const QByteArray& srcRect = {},
                      const QByteArray& nvPrBody = {}) {
    return "<p:pic><p:nvPicPr><p:cNvPr id=\"3\" name=\"p\"/><p:cNvPicPr/><p:nvPr>" + nvPrBody +
           "</p:nvPr></p:nvPicPr><p:blipFill><a:blip r:embed=\"" + rId + "\">" + blipExtra + "</a:blip>" + srcRect +
           "</p:blipFill><p:spPr>" + xfrm(0, 0, 914400, 914400) + "</p:spPr></p:pic>";
  };
  // The six pictures are a cropped one, one with too much opacity, a metafile, a web address, a
  // part that is not there, and a video with a poster picture. Only the first two may arrive as
  // pictures.
  TestDeck deck = makeDeck(DeckOptions{
      .slideBodies = {pic("rIdP", "<a:alphaModFix amt=\"50000\"/>", "<a:srcRect l=\"60000\" r=\"60000\" t=\"-10000\"/>") +
                      pic("rIdP", "<a:alphaModFix amt=\"150000\"/>") + pic("rIdEmf") + pic("rIdWeb") + pic("rIdGone") +
                      pic("rIdP", {}, {}, "<a:videoFile r:link=\"rIdWeb\"/>")}});
  deck.set("ppt/media/image1.png", png());
  deck.set("ppt/media/image2.emf", "EMF");
  // The relationship for the missing image is declared although no such part is added, so the
  // failure comes when the part is looked up, not when the id is.
  deck.set("ppt/slides/_rels/slide1.xml.rels",
           slideRels(rel("rIdP", "image", "../media/image1.png") + rel("rIdEmf", "image", "../media/image2.emf") +
                     rel("rIdWeb", "image", "https://example.org/a.png", true) +
                     rel("rIdGone", "image", "../media/missing.png")));
  const PptxDeck read1 = read(deck);
  const auto pictures = all<PptxPicture>(read1.slides[0]);
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0]->partName, QStringLiteral("ppt/media/image1.png"));
  EXPECT_NE(pictures[0]->crc32, 0u);
  // Cropping 60 % from both sides would take 120 % of the width. The result is 0.475 on each side,
  // which leaves 5 % of the picture to show. The negative crop at the top becomes 0.
  EXPECT_EQ(pictures[0]->crop, (PptxCrop{0.475, 0, 0.475, 0}));
  EXPECT_EQ(pictures[0]->opacity, 0.5);
  // An amount of 150 % is held at full opacity.
  EXPECT_EQ(pictures[1]->opacity, 1);
  // The warnings follow the order of the pictures: metafile, web address, missing part, and last
  // the video, which is reported as media and leaves no picture.
  EXPECT_EQ(warningTexts(read1), (QStringList{"PptxWarning(PptxWarningKind.unreadablePicture, Slide 1)",
                                              "PptxWarning(PptxWarningKind.unreadablePicture, Slide 1)",
                                              "PptxWarning(PptxWarningKind.unreadablePicture, Slide 1)",
                                              "PptxWarning(PptxWarningKind.media, Slide 1)"}));
}

TEST(PptxFillsAndOutlines, ResolveToOneColourEach) {
  // The style asks for a green outline through the theme's second line style, while its fill
  // reference of 0 means no fill. Cases alter the index in a copy, since replace changes the array
  // it is called on.
  const QByteArray lnRef2 = "<p:style><a:lnRef idx=\"2\"><a:srgbClr val=\"00FF00\"/></a:lnRef>"
                            "<a:fillRef idx=\"0\"><a:srgbClr val=\"0000FF\"/></a:fillRef></p:style>";
  struct Case {
    QByteArray spPr;
    QByteArray style;
    std::optional<quint32> fill, stroke;
    double width;
    // The reader gives a corner radius for plain rectangles too, so this default is compared for
    // those cases as well.
    double corner = 0.16667;
  };
  // The stops are written out of order. The fill comes from the stop at position 0, blue, and not
  // from the red one that is written first.
  const QByteArray grad = "<a:gradFill><a:gsLst><a:gs pos=\"100000\"><a:srgbClr val=\"FF0000\"/></a:gs>"
                          "<a:gs pos=\"0\"><a:srgbClr val=\"0000FF\"/></a:gs></a:gsLst></a:gradFill>";
  // The shape's own outline beats the style: noFill removes it, and an empty element leaves colour
  // and width to the style. A width of 25,400 is 2 points and replaces the style's 1.5 but not its
  // colour. A style index of 7 still gives a line, of 2.25 points, and an index of 0 gives none.
  // An outline of width 0 keeps its colour and stays an outline. A corner of 80 % is held at 0.5,
  // where the rounding meets in the middle of the side.
  const Case cases[] = {
      {box() + grad, {}, 0xFF0000FF, std::nullopt, 0},
      {box() + solid("FF0000") + "<a:ln><a:noFill/></a:ln>", lnRef2, 0xFFFF0000, std::nullopt, 0},
      {box() + solid("FF0000") + "<a:ln/>", lnRef2, 0xFFFF0000, 0xFF00FF00, 1.5},
      {box() + solid("FF0000") + "<a:ln w=\"25400\"/>", lnRef2, 0xFFFF0000, 0xFF00FF00, 2},
      {box() + solid("FF0000"), QByteArray(lnRef2).replace("idx=\"2\"", "idx=\"7\""), 0xFFFF0000, 0xFF00FF00, 2.25},
      {box() + solid("FF0000"), QByteArray(lnRef2).replace("idx=\"2\"", "idx=\"0\""), 0xFFFF0000, std::nullopt, 0},
      {box() + "<a:ln w=\"0\">" + solid("00FF00") + "</a:ln>", {}, std::nullopt, 0xFF00FF00, 0},
      {box("<a:prstGeom prst=\"roundRect\"><a:avLst><a:gd name=\"adj\" fmla=\"val 80000\"/></a:avLst></a:prstGeom>") +
           solid("FF0000"),
       {}, 0xFFFF0000, std::nullopt, 0, 0.5},
  };
  for (const Case& c : cases) {
    const auto shapes = all<PptxShape>(readSlide(sp(c.spPr, {}, {}, c.style)).slides[0]);
    ASSERT_EQ(shapes.size(), 1u) << c.spPr.constData();
    EXPECT_EQ(shapes[0]->fill, c.fill) << c.spPr.constData();
    EXPECT_EQ(shapes[0]->stroke, c.stroke) << c.spPr.constData();
    EXPECT_EQ(shapes[0]->strokeWidthPt, c.width) << c.spPr.constData();
    EXPECT_EQ(shapes[0]->cornerRadius, c.corner) << c.spPr.constData();
  }
  // Neither fill nor outline: no shape, but its text still comes.
  const PptxDeck bare = readSlide(sp(box(), body(para("text"))));
  // An invisible shape is dropped as a shape only; its text is an element of its own and does not
  // depend on it.
  EXPECT_TRUE(all<PptxShape>(bare.slides[0]).empty());
  EXPECT_EQ(all<PptxText>(bare.slides[0]).size(), 1u);
}

TEST(PptxShapeDrawings, ConnectorsPresetsFlipsAndFailures) {
  // The line is level, so its frame has no height at all. Its outline is 12,700 EMU, one point
  // wide.
  const QByteArray connector = "<p:cxnSp><p:nvCxnSpPr><p:cNvPr id=\"7\" name=\"c\"/></p:nvCxnSpPr><p:spPr>" +
                               xfrm(0, 0, 914400, 0) + "<a:prstGeom prst=\"straightConnector1\"/><a:ln w=\"12700\">" +
                               solid("000000") + "</a:ln></p:spPr></p:cxnSp>";
  PptxDeck deck = readSlide(connector);
  auto drawings = all<PptxDrawing>(deck.slides[0]);
  ASSERT_EQ(drawings.size(), 1u);
  EXPECT_EQ(drawings[0]->kind, QStringLiteral("line"));
  // The drawing's box gets a margin of 25,400 EMU on each side: 914,400 + 50,800 = 965,200 wide
  // and 0 + 50,800 high. Without it a level line would have a box of no height and nowhere to draw
  // its stroke.
  EXPECT_DOUBLE_EQ(drawings[0]->boxWidthEmu, 965200);
  EXPECT_DOUBLE_EQ(drawings[0]->boxHeightEmu, 50800);
  // The margin moves the origin to -25,400 EMU. The rectangle may start outside the slide and is
  // not cut at its edge, so the line itself stays at 0.
  expectRect(drawings[0]->rect, -25400 / kW, -25400 / kH, 965200 / kW, 50800 / kH);
  EXPECT_EQ(warningTexts(deck), QStringList{"PptxWarning(PptxWarningKind.drawnAsPicture, Slide 1 line)"});

  // Without an outline colour the connector shows nothing and leaves no warning.
  deck = readSlide(QByteArray(connector).replace(solid("000000"), "<a:noFill/>"));
  // A connector that can't be seen loses nothing by being left out, so the report stays empty as
  // well.
  EXPECT_TRUE(deck.slides[0].elements.isEmpty());
  EXPECT_TRUE(deck.warnings.isEmpty());

  deck = readSlide(sp(box("<a:prstGeom prst=\"heart\"/>") + solid("FF0000")));
  drawings = all<PptxDrawing>(deck.slides[0]);
  ASSERT_EQ(drawings.size(), 1u);
  // With a fill and no outline the box keeps the exact size of the shape, without the margin the
  // connector gets.
  EXPECT_EQ(drawings[0]->boxWidthEmu, 914400);
  EXPECT_EQ(drawings[0]->label, QStringLiteral("Slide 1 heart"));

  // Adjust values: "val" with any blanks; other operators leave the preset default.
  const auto star = [](const QByteArray& fmla) {
    // The hash stands for the finished drawing, so two formulas that give the same star give the
    // same hash. It is copied out before the temporary deck goes away.
    return all<PptxDrawing>(readSlide(sp(box("<a:prstGeom prst=\"star5\"><a:avLst><a:gd name=\"adj\" fmla=\"" + fmla +
                                             "\"/></a:avLst></a:prstGeom>") +
                                         solid("FF0000")))
                                .slides[0])[0]
        ->hash;
  };
  EXPECT_EQ(star("val 25000"), star("  val   25000 "));
  EXPECT_NE(star("val 25000"), star("*/ 1 25000 1"));
  EXPECT_EQ(star("*/ 1 25000 1"), star("val 19098"));  // star5's default

  struct Broken {
    QByteArray spPr;
    QStringList warnings;
  };
  // An unknown preset is reported under the name the file gives it. A freeform with an empty path
  // list has nothing to draw and so nothing to report. One unknown path command rejects the whole
  // freeform, even though the move before it is valid.
  const Broken broken[] = {
      {box("<a:prstGeom prst=\"hart\"/>") + solid("FF0000"), {"PptxWarning(PptxWarningKind.unsupportedShape, Slide 1 hart)"}},
      {box("<a:custGeom><a:pathLst/></a:custGeom>") + solid("FF0000"), {}},
      {box("<a:custGeom><a:pathLst><a:path w=\"10\" h=\"10\"><a:moveTo><a:pt x=\"0\" y=\"0\"/></a:moveTo><a:wobble/>"
           "</a:path></a:pathLst></a:custGeom>") +
           solid("FF0000"),
       {"PptxWarning(PptxWarningKind.unsupportedShape, Slide 1 freeform)"}},
  };
  for (const Broken& b : broken) {
    deck = readSlide(sp(b.spPr));
    EXPECT_TRUE(deck.slides[0].elements.isEmpty()) << b.spPr.constData();
    EXPECT_EQ(warningTexts(deck), b.warnings) << b.spPr.constData();
  }

  // flipH mirrors a drawn arrow: the tip moves from the right edge to the left.
  const auto tipX = [](const QByteArray& attrs) {
    // The frame is 914,400 by 457,200, so the tip lies at the middle height of 228,600. The
    // shaft's corners are at 114,300 and 342,900 and the head's at 0 and 457,200, which leaves the
    // tip as the only point the height filter lets through.
    const PptxDeck d = readSlide(sp(xfrm(0, 0, 914400, 457200, attrs) + "<a:prstGeom prst=\"rightArrow\"/>" + solid("FF0000")));
    const auto arrow = all<PptxDrawing>(d.slides[0])[0];
    double minX = 1e18;
    std::pair<double, double> tip{0, 0};
    for (const ResolvedPath& path : arrow->paths)
      for (const PathOp& op : path.ops)
        for (const auto& p : pointsOf(op))
          if (std::abs(p.second - 228600) < 1 && (attrs.isEmpty() ? p.first > tip.first : p.first < minX)) {
            tip = p;
            minX = p.first;
          }
    EXPECT_TRUE(d.warnings.size() == 1) << "no flipped-shape warning for drawn shapes";
    return tip.first;
  };
  // The points are in EMU within the shape's own box, so the mirrored tip at x becomes 914,400 -
  // x, here 0.
  EXPECT_NEAR(tipX({}), 914400, 1);
  EXPECT_NEAR(tipX(" flipH=\"1\""), 0, 1);
}

TEST(PptxBackgrounds, LayersReferencesAndPictures) {
  const auto bg = [](const QByteArray& inner) { return "<p:bg>" + inner + "</p:bg>"; };
  // Builds a deck with a background of choice on each of the three layers, where an empty value
  // leaves that layer without one. The same slide background is used for as many slides as asked
  // for.
  const auto withBackgrounds = [&](const QByteArray& slideBg, const QByteArray& layoutBg, const QByteArray& masterBg,
                                   int slides = 1) {
    TestDeck deck = makeDeck(DeckOptions{.slideBodies = std::vector<QByteArray>(size_t(slides))});
    const QByteArray ns(test::pptxNamespaces);
    for (int i = 1; i <= slides; ++i)
      deck.set("ppt/slides/slide" + QByteArray::number(i) + ".xml",
               "<p:sld " + ns + "><p:cSld>" + slideBg + "<p:spTree/></p:cSld></p:sld>");
    deck.set("ppt/slideLayouts/slideLayout1.xml",
             "<p:sldLayout " + ns + "><p:cSld>" + layoutBg + "<p:spTree/></p:cSld></p:sldLayout>");
    // The master's XML is edited instead of written anew, so the rest of it, which the fixture
    // made, stays as it was. The bytes are kept in a variable before the part is set again.
    const QByteArray master = deck.parts().at("ppt/slideMasters/slideMaster1.xml").bytes;
    // The background has to be the first child of cSld, so it is put in right behind the opening
    // tag.
    deck.set("ppt/slideMasters/slideMaster1.xml", QByteArray(master).replace("<p:cSld>", "<p:cSld>" + masterBg));
    deck.set("ppt/media/bg.png", png());
    deck.set("ppt/media/bg.emf", "EMF");
    // Setting this part replaces the links the fixture made, so layout and theme are listed again
    // beside the picture. A picture id is looked up in the part that uses it, which is why rIdBg
    // is declared for the master and for the slides.
    deck.set("ppt/slideMasters/_rels/slideMaster1.xml.rels",
             rels(rel("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml") +
                  rel("rId2", "theme", "../theme/theme1.xml") + rel("rIdBg", "image", "../media/bg.png")));
    for (int i = 1; i <= slides; ++i)
      deck.set("ppt/slides/_rels/slide" + QByteArray::number(i) + ".xml.rels",
               slideRels(rel("rIdBg", "image", "../media/bg.png") + rel("rIdEmf", "image", "../media/bg.emf")));
    return read(deck);
  };
  const QByteArray masterPicture = bg("<p:bgPr><a:blipFill><a:blip r:embed=\"rIdBg\"/></a:blipFill></p:bgPr>");
  const QByteArray red = bg("<p:bgPr>" + solid("FF0000") + "</p:bgPr>");
  // The stop at position 0 is green and is written in the middle, so taking the first or the last
  // stop of the list would give a wrong colour.
  const QByteArray gradient = bg("<p:bgPr><a:gradFill><a:gsLst><a:gs pos=\"100000\"><a:srgbClr val=\"000000\"/></a:gs>"
                                 "<a:gs pos=\"0\"><a:srgbClr val=\"00FF00\"/></a:gs><a:gs pos=\"50000\">"
                                 "<a:srgbClr val=\"0000FF\"/></a:gs></a:gsLst></a:gradFill></p:bgPr>");
  // A background reference picks a fill from the theme by its index and brings its own colour
  // along for it, here 123456.
  const auto ref = [&](int idx) {
    return bg("<p:bgRef idx=\"" + QByteArray::number(idx) + "\"><a:srgbClr val=\"123456\"/></p:bgRef>");
  };
  struct Case {
    QByteArray slide, layout, master;
    std::optional<PptxBackground> expected;
    int warnings = 0;
  };
  // The nearest layer that has a background decides, even when the result is nothing: noFill or a
  // reference of 0 on the slide keeps the master's picture or red from showing. A slide picture
  // that can't be read also ends the search, so the result is no background and one warning, not
  // the master's red. The layout's red hides the master's picture, and the master's is used when
  // the two layers above it have none.
  const Case cases[] = {
      {bg("<p:bgPr><a:noFill/></p:bgPr>"), {}, masterPicture, std::nullopt},
      {{}, red, masterPicture, PptxBackground{.color = 0xFFFF0000}},
      {{}, {}, red, PptxBackground{.color = 0xFFFF0000}},
      {ref(0), {}, red, std::nullopt},
      {ref(1001), {}, {}, PptxBackground{.color = 0xFF123456}},  // the theme's phClr fill takes the reference's colour
      {ref(2), {}, {}, PptxBackground{.color = 0xFF123456}},
      {gradient, {}, {}, PptxBackground{.color = 0xFF00FF00}, 1},
      {bg("<p:bgPr><a:blipFill><a:blip r:embed=\"rIdEmf\"/></a:blipFill></p:bgPr>"), {}, red, std::nullopt, 1},
  };
  for (const Case& c : cases) {
    const PptxDeck deck = withBackgrounds(c.slide, c.layout, c.master);
    EXPECT_EQ(deck.slides[0].background, c.expected) << c.slide.constData() << c.layout.constData();
    EXPECT_EQ(deck.warnings.size(), c.warnings) << c.slide.constData();
  }
  const PptxDeck picture = withBackgrounds({}, {}, masterPicture);
  // Both optionals are checked before they are read below; the fatal form ends the case here
  // instead of letting it dereference an empty one.
  ASSERT_TRUE(picture.slides[0].background && picture.slides[0].background->picture);
  EXPECT_EQ(*picture.slides[0].background->picture, QStringLiteral("ppt/media/bg.png"));
  // A background is a colour or a picture, so a picture leaves the colour empty.
  EXPECT_EQ(picture.slides[0].background->color, std::nullopt);
  EXPECT_NE(picture.slides[0].background->pictureCrc32.value_or(0), 0u);

  // A layout gradient shared by ten slides warns once; the slides' own gradients once each.
  EXPECT_EQ(withBackgrounds({}, gradient, {}, 10).warnings.size(), 1);
  // Slide backgrounds are not shared, so ten slides with the same gradient are ten warnings.
  EXPECT_EQ(withBackgrounds(gradient, {}, {}, 10).warnings.size(), 10);
  // A warning about a layout names no slide number, which fits with its being given once for the
  // slides that share the layout.
  EXPECT_EQ(withBackgrounds({}, gradient, {}, 1).warnings[0].detail, QStringLiteral("Slide layout background gradient"));
}

}  // namespace
}  // namespace tivro
