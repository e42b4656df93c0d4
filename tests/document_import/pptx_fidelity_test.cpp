// How close imported PowerPoint slides look to LibreOffice's rendering of the same decks. Each
// deck is imported end to end, every slide drawn as a thumbnail and compared with the page
// LibreOffice exports for it. Text is set in Liberation Sans, which both sides have. Skipped
// without LibreOffice; the figures are recorded as test properties.
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include "document_import_fixture.h"
#include "features/slides/ui/canvas/slide_canvas_media.h"
#include "features/slides/ui/canvas/slide_thumbnail_renderer.h"
#include "pptx/deck_fixture.h"
#include "pptx/libreoffice.h"

namespace tivro {
namespace {

// Both figures keep the 16:9 shape of the 960 x 540 point decks below, so a pixel is 1.5 points
// and neither renderer has to stretch. The thumbnails, the pdftoppm call and the loops in
// compare() all rely on this one size.
constexpr int kWidthPx = 640, kHeightPx = 360;
// Ends in a slash because the last word of the relationship type, such as "image" or
// "slideLayout", is appended to it.
const QByteArray kFidelityRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// One point is 12700 EMU, so emuOf(540) gives 6858000, the full slide height. The cast drops any
// fraction of an EMU.
QByteArray emuOf(double points) { return QByteArray::number(qint64(points * 12700)); }
// Takes points, not EMU. The attributes land directly behind the tag name, so they have to bring
// their own leading space.
QByteArray at(double x, double y, double w, double h, const QByteArray& attrs = {}) {
  return "<a:xfrm" + attrs + "><a:off x=\"" + emuOf(x) + "\" y=\"" + emuOf(y) + "\"/><a:ext cx=\"" + emuOf(w) +
         "\" cy=\"" + emuOf(h) + "\"/></a:xfrm>";
}
QByteArray fill(const QByteArray& hex) { return "<a:solidFill><a:srgbClr val=\"" + hex + "\"/></a:solidFill>"; }
// With an empty spPr the shape has no position of its own and depends on the layout placeholder
// that `ph` points to; the "layout places" deck uses it that way. With an empty `ph` it is an
// ordinary shape.
QByteArray spOf(const QByteArray& spPr, const QByteArray& txBody = {}, const QByteArray& ph = {}) {
  return "<p:sp><p:nvSpPr><p:cNvPr id=\"9\" name=\"s\"/><p:cNvSpPr/><p:nvPr>" + ph + "</p:nvPr></p:nvSpPr><p:spPr>" +
         spPr + "</p:spPr>" + txBody + "</p:sp>";
}
// The default body wraps text at the width of the box, so line breaks depend on the box given in
// at().
QByteArray textOf(const QByteArray& paragraphs, const QByteArray& bodyPr = "<a:bodyPr wrap=\"square\"/>") {
  return "<p:txBody>" + bodyPr + "<a:lstStyle/>" + paragraphs + "</p:txBody>";
}
// The size is in points while sz counts hundredths, so 40 is written as 4000. Extra attributes
// follow a closing quote and need a leading space, as in the bold title. The fill stands before
// the typeface because the schema fixes that order. The text goes in unescaped, so callers pass
// only characters that are legal in XML.
QByteArray run(const QByteArray& text, int size, const QByteArray& color, const QByteArray& extra = {}) {
  return "<a:r><a:rPr lang=\"en-GB\" sz=\"" + QByteArray::number(size * 100) + "\"" + extra + ">" + fill(color) +
         "<a:latin typeface=\"Liberation Sans\"/></a:rPr><a:t>" + text + "</a:t></a:r>";
}
// The empty avLst leaves the preset at its default proportions. The outline is switched off
// explicitly unless a caller passes one, so that no line style is left for either side to choose.
QByteArray preset(const char* name, double x, double y, double w, double h, const QByteArray& color,
                  const QByteArray& line = "<a:ln><a:noFill/></a:ln>") {
  return spOf(at(x, y, w, h) + "<a:prstGeom prst=\"" + name + "\"><a:avLst/></a:prstGeom>" + fill(color) + line);
}
// Paints four quarters: `b` at the top left and bottom right, `a` in the other two. A mirrored or
// wrongly cropped picture therefore shows up as large areas of the wrong colour, which a single
// flat colour would hide.
QByteArray pngBytes(QColor a, QColor b) {
  QImage image(320, 180, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.fillRect(image.rect(), a);
  painter.fillRect(QRect(0, 0, 160, 90), b);
  painter.fillRect(QRect(160, 90, 160, 90), b);
  // The painter has to finish with the image before the image is encoded.
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The name serves three purposes: the file name of the deck, with spaces turned into underscores,
// the key of the recorded figures and the label on a failure. Decks pushed with only two values
// keep the default bounds.
struct FidelityDeck {
  const char* name;
  test::TestDeck deck;
  // Bounds a bit above what was measured: text is set by two different engines, so its glyph
  // edges differ; shapes, pictures and backgrounds must land where LibreOffice puts them.
  double maxOffShare = 0.05;
  // On a scale of 0 to 255, averaged over the whole slide including its blank parts.
  double maxMeanDifference = 3;
};

// Builds every deck in memory; nothing is written until the test calls write() on it. Each block
// covers one kind of content, so a figure that gets worse points at the feature behind it.
std::vector<FidelityDeck> fidelityDecks() {
  // compare() leaves out pixels that are pure white in both pictures, so on this background the
  // off share is measured over what is drawn and not over empty slide.
  const QByteArray bg = "<p:bg><p:bgPr>" + fill("FFFFFF") + "</p:bgPr></p:bg>";
  std::vector<FidelityDeck> decks;
  {  // text: sizes, colours, alignment, bullets and numbering
    // The first body paragraph has a bullet and the next two are numbered, so they should read 1.
    // and 2.: the count starts after the bulleted line.
    const QByteArray slide1 =
        spOf(at(40, 30, 880, 80), textOf("<a:p><a:pPr algn=\"ctr\"/>" + run("Welcome to worship", 40, "1F3864", " b=\"1\"") +
                                         "</a:p>")) +
        spOf(at(60, 140, 840, 360),
             textOf("<a:p><a:pPr marL=\"0\" indent=\"0\"><a:buChar char=\"•\"/></a:pPr>" + run("Songs of praise", 28, "000000") +
                    "</a:p><a:p><a:pPr><a:buAutoNum type=\"arabicPeriod\"/></a:pPr>" + run("Scripture reading", 28, "000000") +
                    "</a:p><a:p><a:pPr><a:buAutoNum type=\"arabicPeriod\"/></a:pPr>" + run("Sermon", 28, "000000") + "</a:p>"));
    // The box has a fill as well as text, so its whole area counts as covered and the glyphs are a
    // smaller part of the share than on the first slide.
    const QByteArray slide2 = spOf(at(100, 100, 760, 340) + fill("D9E2F3"),
                                   textOf("<a:p><a:pPr algn=\"r\"/>" + run("Amazing grace, how sweet the sound", 32, "C00000") +
                                          "</a:p>"));
    // Up to half of the covered pixels may be off here, since on a white slide with nothing but
    // text nearly all covered pixels belong to glyphs.
    decks.push_back({"text", test::makeDeck({.slideBodies = {slide1, slide2}, .slideSize = R"(<p:sldSz cx="12192000" cy="6858000"/>)"}),
                     0.5, 10});
  }
  {  // shapes: native rectangles and ellipses, drawn presets and an arrow connector
    // 38100 EMU is 3 points, which comes to 2 pixels at the comparison size.
    const QByteArray line = "<a:ln w=\"38100\">" + fill("000000") + "</a:ln>";
    // Only the ellipse gets the outline; the other five keep the default of none.
    const QByteArray slide1 = preset("rect", 40, 40, 240, 140, "4472C4") + preset("ellipse", 340, 40, 240, 140, "ED7D31", line) +
                              preset("roundRect", 640, 40, 260, 140, "70AD47") + preset("rightArrow", 40, 260, 260, 140, "FFC000") +
                              preset("star5", 360, 230, 200, 200, "7030A0") + preset("heart", 660, 240, 200, 180, "FF0000");
    const QByteArray connector = "<p:cxnSp><p:nvCxnSpPr><p:cNvPr id=\"8\" name=\"c\"/><p:cNvCxnSpPr/><p:nvPr/></p:nvCxnSpPr>"
                                 "<p:spPr>" + at(100, 270, 700, 0) + "<a:prstGeom prst=\"straightConnector1\"><a:avLst/>"
                                 "</a:prstGeom><a:ln w=\"50800\">" + fill("000000") + "<a:tailEnd type=\"triangle\"/></a:ln>"
                                 "</p:spPr></p:cxnSp>";
    const QByteArray slide2 = preset("chevron", 100, 60, 300, 160, "2F5597") + preset("cloud", 520, 60, 320, 180, "A5A5A5") +
                              connector + preset("flowChartMagneticDisk", 380, 330, 200, 160, "ED7D31", line);
    // No bounds are given, so the strict defaults of 0.05 and 3 apply.
    decks.push_back({"shapes", test::makeDeck({.slideBodies = {bg + slide1, bg + slide2}, .slideSize = R"(<p:sldSz cx="12192000" cy="6858000"/>)"})});
  }
  {  // pictures and backgrounds: a cropped picture, a background picture, a coloured background, a group
    // srcRect counts in thousandths of a percent, so 10000 cuts 10% off the left and the right.
    // That leaves 256 of the 320 pixels of width, stretched over 400 x 250 points.
    const QByteArray pic = "<p:pic><p:nvPicPr><p:cNvPr id=\"4\" name=\"p\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill>"
                           "<a:blip r:embed=\"rIdA\"/><a:srcRect l=\"10000\" r=\"10000\"/><a:stretch><a:fillRect/></a:stretch>"
                           "</p:blipFill><p:spPr>" + at(80, 80, 400, 250) + "<a:prstGeom prst=\"rect\"/></p:spPr></p:pic>";
    // The children use a 180 x 180 space that the group shows at 360 x 360, so they are doubled
    // and then moved. The ellipse at (100, 100) with size 80 lands at (540 + 200, 100 + 200),
    // which is (740, 300), with size 160.
    const QByteArray group = "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"6\" name=\"g\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
                             "<p:grpSpPr><a:xfrm><a:off x=\"" + emuOf(540) + "\" y=\"" + emuOf(100) + "\"/><a:ext cx=\"" +
                             emuOf(360) + "\" cy=\"" + emuOf(360) + "\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"" +
                             emuOf(180) + "\" cy=\"" + emuOf(180) + "\"/></a:xfrm></p:grpSpPr>" +
                             preset("rect", 0, 0, 80, 80, "00B0F0") + preset("ellipse", 100, 100, 80, 80, "FFFFFF") + "</p:grpSp>";
    const QByteArray slide1 = "<p:bg><p:bgPr>" + fill("203864") + "</p:bgPr></p:bg>" + pic + group;
    // The picture is 16:9 like the slide, so filling the slide with it does not distort it.
    const QByteArray slide2 = "<p:bg><p:bgPr><a:blipFill><a:blip r:embed=\"rIdB\"/><a:stretch><a:fillRect/></a:stretch>"
                              "</a:blipFill></p:bgPr></p:bg>" + preset("rect", 300, 200, 360, 140, "FFFFFF");
    test::TestDeck deck = test::makeDeck({.slideBodies = {slide1, slide2}, .slideSize = R"(<p:sldSz cx="12192000" cy="6858000"/>)"});
    // Both slides get the same relationships although each uses just one picture. The part is
    // written whole, so the link to the layout has to be repeated beside the pictures.
    for (const char* n : {"1", "2"})
      deck.set(QStringLiteral("ppt/slides/_rels/slide%1.xml.rels").arg(n),
               "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
               "Type=\"" + kFidelityRelNs + "slideLayout\" Target=\"../slideLayouts/slideLayout1.xml\"/><Relationship Id=\"rIdA\" Type=\"" +
               kFidelityRelNs + "image\" Target=\"../media/a.png\"/><Relationship Id=\"rIdB\" Type=\"" + kFidelityRelNs +
               "image\" Target=\"../media/b.png\"/></Relationships>");
    deck.set("ppt/media/a.png", pngBytes(Qt::darkGreen, Qt::yellow));
    deck.set("ppt/media/b.png", pngBytes(QColor(90, 40, 120), QColor(250, 200, 220)));
    decks.push_back({"pictures and backgrounds", std::move(deck)});
  }
  {  // a body placed by its layout (whose footers share its number), and pictures with outlines
    // Unlike the picture in the block above, this one is not cropped. The outline goes after the
    // geometry, as the schema orders them.
    const auto pic = [](double x, double y, const QByteArray& line) {
      return "<p:pic><p:nvPicPr><p:cNvPr id=\"4\" name=\"p\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill>"
             "<a:blip r:embed=\"rIdA\"/><a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr>" +
             at(x, y, 320, 200) + "<a:prstGeom prst=\"rect\"/>" + line + "</p:spPr></p:pic>";
    };
    // The outlines are 6 and 2 points wide, about 4 and 1.3 pixels at the comparison size.
    const QByteArray slide1 = bg + pic(80, 80, "<a:ln w=\"76200\">" + fill("C00000") + "</a:ln>") +
                              pic(520, 280, "<a:ln w=\"25400\">" + fill("000000") + "</a:ln>");
    // The shape carries no position, so it can only be placed through the layout.
    const QByteArray slide2 = bg + spOf({}, textOf("<a:p>" + run("Welcome to worship", 32, "000000") + "</a:p>"),
                                        "<p:ph type=\"body\" idx=\"1\"/>");
    // The layout's body has no idx while its date footer has idx 1, the number the slide's body
    // asks for. Matching by number alone would put the text into the 300 x 40 box at the bottom;
    // the type has to decide, which gives the 840 x 120 box at the top.
    const QByteArray layout = spOf(at(60, 40, 840, 120), {}, "<p:ph type=\"body\"/>") +
                              spOf(at(60, 480, 300, 40), {}, "<p:ph type=\"dt\" idx=\"1\"/>");
    decks.push_back({"layout places",
                     test::makeDeck({.slideBodies = {slide2}, .layoutBody = layout, .slideSize = R"(<p:sldSz cx="12192000" cy="6858000"/>)"}),
                     0.5, 10});
    test::TestDeck deck = test::makeDeck({.slideBodies = {slide1}, .slideSize = R"(<p:sldSz cx="12192000" cy="6858000"/>)"});
    deck.set("ppt/slides/_rels/slide1.xml.rels",
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
             "Type=\"" + kFidelityRelNs + "slideLayout\" Target=\"../slideLayouts/slideLayout1.xml\"/><Relationship Id=\"rIdA\" Type=\"" +
             kFidelityRelNs + "image\" Target=\"../media/a.png\"/></Relationships>");
    deck.set("ppt/media/a.png", pngBytes(Qt::darkGreen, Qt::yellow));
    decks.push_back({"picture outlines", std::move(deck)});
  }
  return decks;
}

// LibreOffice's pages of `pdf` at the comparison size, through pdftoppm.
QList<QImage> pagesOf(const QString& pdf, const QString& folder) {
  QProcess process;
  // Giving both scales forces exactly 640 x 360 whatever the page size of the PDF, which compare()
  // needs because it reads both pictures by the same coordinates.
  process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-scale-to-x"), QString::number(kWidthPx),
                                             QStringLiteral("-scale-to-y"), QString::number(kHeightPx), pdf,
                                             QDir(folder).filePath(QStringLiteral("page"))});
  // Waits up to two minutes. If pdftoppm is not there or fails, pages are missing from the list
  // and the caller's page count check reports it.
  process.waitForFinished(120'000);
  QList<QImage> pages;
  // Sorting by name gives page order because pdftoppm pads the page numbers to equal length. The
  // folder belongs to one deck, so no pages of another deck can slip in.
  QStringList files = QDir(folder).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
  for (const QString& file : files) pages << QImage(QDir(folder).filePath(file)).convertToFormat(QImage::Format_RGB32);
  return pages;
}

// The two figures complement each other. A small shape in the wrong place hardly moves the mean
// over the whole slide but raises the share of covered pixels; a slight tint over a large area
// does the reverse. Identical pictures give 0 for both.
struct Likeness {
  double offShare = 0;       // covered pixels with no near colour within one pixel in the other picture
  double meanDifference = 0;  // of the largest channel difference, 0..255, over the slide
};

// Both pictures must be at least kWidthPx by kHeightPx and opaque. The share forgives a shift of
// one pixel and the mean does not: a black line one pixel wide and as high as the slide, moved
// sideways by one pixel on white, gives a share of 0 but a mean of 2 x 255 / 640, about 0.8.
Likeness compare(const QImage& ours, const QImage& theirs) {
  // The largest difference in any one channel: (200, 40, 0) against (180, 100, 10) gives 60, which
  // still counts as near under the limit of 64.
  const auto distance = [](QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
  };
  qint64 covered = 0, off = 0, sum = 0;
  for (int y = 0; y < kHeightPx; ++y)
    for (int x = 0; x < kWidthPx; ++x) {
      const QRgb mine = ours.pixel(x, y);
      sum += distance(mine, theirs.pixel(x, y));
      // Skips only what is white on both sides. A shape missing from one picture still counts,
      // because the other side is not white there, and on a coloured background the whole slide is
      // covered.
      if (mine == theirs.pixel(x, y) && mine == 0xFFFFFFFFu) continue;
      ++covered;
      bool near = false;
      // Searches the 3 x 3 pixels around the same spot and stops at the first near one. At the
      // borders the coordinates are clamped, so edge pixels are simply looked at again.
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx)
          near = distance(mine, theirs.pixel(std::clamp(x + dx, 0, kWidthPx - 1), std::clamp(y + dy, 0, kHeightPx - 1))) <= 64;
      off += near ? 0 : 1;
    }
  // Two entirely white pictures have no covered pixels; the share is then 0 instead of a division
  // by zero.
  return {covered ? double(off) / double(covered) : 0, double(sum) / (kWidthPx * kHeightPx)};
}

class PptxFidelity : public test::DocumentImportFixture {};

// Each deck is written once and that same file goes both ways: through the importer, the database
// and the thumbnail renderer, and through LibreOffice, PDF and pdftoppm. The slides are read back
// by deck id, so what is compared is what was stored.
TEST_F(PptxFidelity, ImportedSlidesLookLikeLibreOfficesPages) {
  if (!test::haveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  // Each slide is drawn once and compared at once, so pictures have to be decoded during the draw
  // and shown at full strength. With background decoding or a fade the comparison could catch them
  // absent or half transparent.
  SlideCanvasMedia media(SlideCanvasServices::createDefault(),
                         {.decode = PictureDecode::synchronous, .fadeIn = false, .playVideo = false});
  for (const FidelityDeck& d : fidelityDecks()) {
    // Made anew for each deck and deleted at the end of the round, together with the deck, the PDF
    // and the page images in it.
    QTemporaryDir work;
    const QString path = d.deck.write(work, QString::fromUtf8(d.name).replace(u' ', u'_') + QStringLiteral(".pptx"));
    const DocumentImportResult result = test::await(documents()->importDocument({}, {.filePath = path}));
    const std::optional<SlideDeck> deck = test::await(slides()->getDeck(result.presentation.deckId));
    ASSERT_TRUE(deck);
    const auto pdf = test::convertWithLibreOffice(path, QStringLiteral("pdf"), QStringLiteral(".pdf"), work.path());
    ASSERT_TRUE(pdf) << d.name;
    const QList<QImage> pages = pagesOf(*pdf, work.path());
    // Has to stop the test here, since the loop below uses the page number as an index into the
    // imported slides.
    ASSERT_EQ(pages.size(), deck->slides.size()) << d.name;
    for (qsizetype i = 0; i < pages.size(); ++i) {
      // Converted to the same format as the pages, so that alpha is 0xFF on both sides and white
      // compares equal to 0xFFFFFFFF.
      const QImage ours =
          SlideThumbnailRenderer::draw(deck->slides[i], QSize(kWidthPx, kHeightPx), media).convertToFormat(QImage::Format_RGB32);
      const Likeness likeness = compare(ours, pages[i]);
      const std::string key = std::string(d.name) + " slide " + std::to_string(i + 1);
      // Recorded ahead of the checks, so a slide that misses its bounds still leaves its figures
      // behind.
      RecordProperty(key + " off share", QString::number(likeness.offShare, 'f', 4).toStdString());
      RecordProperty(key + " mean difference", QString::number(likeness.meanDifference, 'f', 2).toStdString());
      std::printf("%s: off share %.4f, mean difference %.2f\n", key.c_str(), likeness.offShare, likeness.meanDifference);
      // The fixture's temporary folder goes with it: the renders are kept in the folder named.
      if (const QString keep = qEnvironmentVariable("TIVRO_KEEP_RENDERS"); !keep.isEmpty()) {
        // For the first text slide this gives text_slide_1_ours.png, with
        // text_slide_1_libreoffice.png next to it.
        ours.save(QDir(keep).filePath(QString::fromStdString(key + " ours.png").replace(u' ', u'_')));
        pages[i].save(QDir(keep).filePath(QString::fromStdString(key + " libreoffice.png").replace(u' ', u'_')));
      }
      // These checks do not stop the test, so one poor slide does not hide the figures of the
      // slides and decks after it.
      EXPECT_LE(likeness.offShare, d.maxOffShare) << key;
      EXPECT_LE(likeness.meanDifference, d.maxMeanDifference) << key;
    }
  }
}

}  // namespace
}  // namespace tivro
