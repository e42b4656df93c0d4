// PowerPoint decks imported end to end into a real database and media folder.
#include <QBuffer>
#include <QImage>

#include "document_import_fixture.h"
#include "pptx/deck_fixture.h"
#include "tivro_pptx/src/render/pptx_drawing_renderer.h"

namespace tivro {
namespace {

using Stage = DocumentImportStage;
using test::DeckOptions;
using test::TestDeck;

const QByteArray kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Every slide needs its layout link, so it is added here under rId1; the ids in `body` must differ
// from that.
QByteArray relsOf(const QByteArray& body) {
  return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + kRelNs + "slideLayout\" Target=\"../slideLayouts/slideLayout1.xml\"/>" +
         body + "</Relationships>";
}
// The target is relative to ppt/slides, hence the "../media/" in the callers.
QByteArray imageRel(const QByteArray& id, const QByteArray& target) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + kRelNs + "image\" Target=\"" + target + "\"/>";
}
// Takes raw EMU, where 914400 is one inch.
QByteArray xfrmOf(int x, int y, int cx, int cy) {
  return "<a:xfrm><a:off x=\"" + QByteArray::number(x) + "\" y=\"" + QByteArray::number(y) + "\"/><a:ext cx=\"" +
         QByteArray::number(cx) + "\" cy=\"" + QByteArray::number(cy) + "\"/></a:xfrm>";
}
// The id is resolved through the relationships of the slide the picture is on, so the same id may
// stand on several slides.
QByteArray picture(const QByteArray& rId) {
  return "<p:pic><p:nvPicPr><p:cNvPr id=\"3\" name=\"p\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill>"
         "<a:blip r:embed=\"" + rId + "\"/></p:blipFill><p:spPr>" + xfrmOf(100, 100, 914400, 914400) + "</p:spPr></p:pic>";
}
// Gives the same shape on every call. That sameness lets the first test check that one painting
// serves two slides.
QByteArray arrow() {
  return "<p:sp><p:nvSpPr><p:cNvPr id=\"4\" name=\"a\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr>" +
         xfrmOf(2000000, 2000000, 1828800, 914400) +
         "<a:prstGeom prst=\"rightArrow\"/><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></p:spPr></p:sp>";
}
// A title placeholder, because the importer takes the slide's name from it: "Welcome" here is
// expected as the name of the first slide.
QByteArray title(const QByteArray& text) {
  return "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"t\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"title\"/></p:nvPr></p:nvSpPr>"
         "<p:spPr>" + xfrmOf(0, 0, 9144000, 900000) + "</p:spPr><p:txBody><a:bodyPr/><a:p><a:r><a:rPr sz=\"4000\"/><a:t>" +
         text + "</a:t></a:r></a:p></p:txBody></p:sp>";
}
QByteArray backgroundPicture(const QByteArray& rId) {
  return "<p:bg><p:bgPr><a:blipFill><a:blip r:embed=\"" + rId + "\"/></a:blipFill></p:bgPr></p:bg>";
}

// Different colours give different bytes, so pictures made with different colours are distinct
// contents to the importer.
QByteArray pngOf(QColor color) {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Writes the slide part whole, so an earlier body is gone, while its relationships are a separate
// part that the caller sets. The root attributes need a leading space, as in ' show="0"' for a
// hidden slide. The background must come before the shape tree.
void setSlide(TestDeck& deck, int n, const QByteArray& body, const QByteArray& background = {},
              const QByteArray& rootAttrs = {}) {
  deck.set("ppt/slides/slide" + QByteArray::number(n) + ".xml",
           "<p:sld " + QByteArray(test::pptxNamespaces) + rootAttrs + "><p:cSld>" + background +
               "<p:spTree>" + body + "</p:spTree></p:cSld></p:sld>");
}

// Breaks the deflated data of one entry so that it cannot be inflated.
QByteArray damaged(QByteArray zip, const QByteArray& entryName) {
  // Finds the first place the name occurs, which is the entry's local header, as the central
  // directory with its second copy stands at the end of a ZIP. The entry has to exist in the
  // archive.
  const qsizetype at = zip.indexOf(entryName);
  // The two bytes just before the name hold the length of the extra field, low byte first. They
  // are read as unsigned so that a byte of 0x80 or more does not turn negative.
  const int extra = quint8(zip[at - 2]) | (quint8(zip[at - 1]) << 8);
  // The data begins after the name and the extra field. A first byte of 0xFF announces a deflate
  // block type that does not exist, so inflating fails at once, while the directory stays intact
  // and the archive still opens.
  for (qsizetype i = at + entryName.size() + extra, end = i + 8; i < end; ++i) zip[i] = char(0xFF);
  return zip;
}

// Four slide entries: the logo on three, the same arrow on two, a background picture on one and
// slide 3 hidden.
TestDeck serviceDeck() {
  // The empty bodies only fix the number of slides; the calls below fill them.
  TestDeck deck = test::makeDeck(DeckOptions{.slideBodies = {"", "", "", ""}});
  setSlide(deck, 1, title("Welcome") + picture("rIdLogo") + arrow());
  setSlide(deck, 2, picture("rIdLogo") + arrow(), backgroundPicture("rIdBg"));
  setSlide(deck, 3, picture("rIdLogo"), {}, " show=\"0\"");
  setSlide(deck, 4, picture("rIdLogo") + title("Bye"));
  // Every slide gets both relationships, although only slide 2 uses the background one.
  for (int n = 1; n <= 4; ++n)
    deck.set("ppt/slides/_rels/slide" + QByteArray::number(n) + ".xml.rels",
             relsOf(imageRel("rIdLogo", "../media/logo.png") + imageRel("rIdBg", "../media/bg.png")));
  deck.set("ppt/media/logo.png", pngOf(Qt::blue));
  deck.set("ppt/media/bg.png", pngOf(Qt::green));
  return deck;
}

// Runs the real importer against the fixture's database and media folder, and wraps only the
// painting of drawings so that a test can count it or make it fail.
class PptxImport : public test::DocumentImportFixture {
 protected:
  QList<DocumentImportProgress> progress;
  // Counts attempts, including those that then fail.
  int paintings = 0;
  // Looked at when a drawing is painted, so it can be set before or after the importer is built.
  bool paintFails = false;

  // Appends to `progress`, so a test that imports twice has to clear the list in between. The
  // callback holds a pointer to the fixture and must not outlive it.
  DocumentImportProgressCallback recorder() {
    return [this](const DocumentImportProgress& p) { progress << p; };
  }
  // Builds a new importer on each call, so anything reused between two imports must come from the
  // database and the media folder. Without an argument the fixture's own creator is used.
  std::shared_ptr<DocumentSlideImporter> importer(std::shared_ptr<ImportedPresentationCreator> creatorToUse = nullptr) {
    return std::make_shared<DocumentSlideImporter>(DocumentSlideImporter::Dependencies{
        .database = db_,
        .media = container_->read(mediaImportServiceProvider),
        .creator = creatorToUse ? creatorToUse : creator(),
        .rasterizer = container_->read(pdfSlideRasterizerProvider),
        .paintDrawing = [this](std::shared_ptr<const PptxDrawing> drawing, int w, int h) -> QCoro::Task<QByteArray> {
          ++paintings;
          if (paintFails) throw std::invalid_argument("A drawing needs a box with an area.");
          return renderPptxDrawingPng(std::move(drawing), w, h);
        }});
  }
  // The file name matters: the presentation's title is taken from it, "service" by default, and
  // writing a changed deck under the same name keeps its path.
  QString write(const TestDeck& deck, const QString& name = QStringLiteral("service.pptx")) {
    return writeFile(name, deck.bytes());
  }
  // ASSERT cannot be used in a function that returns a value. A missing deck is recorded as a
  // failure and an empty one returned, which the callers' slide count check then stops on.
  SlideDeck deckOf(const DocumentImportResult& result) {
    const std::optional<SlideDeck> deck = test::await(slides()->getDeck(result.presentation.deckId));
    EXPECT_TRUE(deck);
    return deck.value_or(SlideDeck{});
  }
  // Keeps the order of the elements and passes over those that are not images, such as titles.
  static QStringList imagePaths(const Slide& slide) {
    QStringList paths;
    for (const SlideElement& element : slide.elements)
      if (const auto* image = element.as<ImageSlideElement>()) paths << image->filePath;
    return paths;
  }
};

// Three imports of the same path in one test, because each step depends on the media the one
// before has left: a first import, a repeat that reuses everything, and a changed deck that fails
// late.
TEST_F(PptxImport, ADeckBecomesEditableSlidesWithSharedMediaImportedOnce) {
  const QString path = write(serviceDeck());
  const DocumentImportResult result = test::await(importer()->importDocument(recorder(), {.filePath = path}));
  // The totals count distinct media, not uses: the arrow stands on two slides but is one drawing,
  // and the logo and the background make two pictures. The hidden slide is not among the 3
  // imported.
  const QList<DocumentImportProgress> expected{
      {Stage::preparing, "Preparing import…", 0, 0},
      {Stage::readingPowerPoint, "Reading PowerPoint…", 0, 0},
      {Stage::drawingShapes, "Drawing shapes 1 of 1…", 1, 1},
      {Stage::copyingPictures, "Copying pictures 1 of 2…", 1, 2},
      {Stage::copyingPictures, "Copying pictures 2 of 2…", 2, 2},
      {Stage::creatingPresentation, "Creating presentation…", 0, 0},
      {Stage::completed, "Imported 3 slides.", 3, 3},
  };
  EXPECT_EQ(progress, expected);
  EXPECT_EQ(paintings, 1);
  EXPECT_EQ(result.slideCount, 3);
  EXPECT_EQ(result.pictureCount, 3);  // the two pictures and the drawn shape
  EXPECT_EQ(result.presentation.title, QStringLiteral("service"));
  EXPECT_EQ(result.reportTitle, QStringLiteral("Imported from PowerPoint"));
  // Here uses are counted: one painting, but two shapes on the slides.
  EXPECT_EQ(result.reportLines, (QStringList{"2 shapes came in as pictures (move and resize only)",
                                             "1 slide was hidden and was skipped"}));

  // Ordered by id, so the rows show the order of import: the drawn shape first, then the pictures.
  const SqlResult rows = test::await(db_->select(QStringLiteral(
      "SELECT display_name, source_path, file_path, media_key FROM media_items ORDER BY id")));
  ASSERT_EQ(rows.rowCount(), 3);
  EXPECT_EQ(rows.value(0, 0).text(), QStringLiteral("rightArrow shape"));
  EXPECT_TRUE(rows.value(0, 1).text().startsWith("pptx:" + path + "#shape@r1-"));
  EXPECT_EQ(rows.value(1, 0).text(), QStringLiteral("logo.png"));
  EXPECT_TRUE(rows.value(1, 1).text().startsWith("pptx:" + path + "#ppt/media/logo.png@"));
  EXPECT_EQ(rows.value(2, 0).text(), QStringLiteral("bg.png"));

  const SlideDeck deck = deckOf(result);
  ASSERT_EQ(deck.slides.size(), 3);
  EXPECT_EQ(deck.slides[0].name, QStringLiteral("Welcome"));
  // The third imported slide is the fourth in the file, since the hidden one leaves no gap.
  EXPECT_EQ(deck.slides[2].name, QStringLiteral("Bye"));
  const QString arrowFile = rows.value(0, 2).text(), logoFile = rows.value(1, 2).text();
  // The order on the slide follows the file, logo before arrow, although the arrow was the first
  // to be imported.
  EXPECT_EQ(imagePaths(deck.slides[0]), (QStringList{logoFile, arrowFile}));
  EXPECT_EQ(imagePaths(deck.slides[1]), (QStringList{logoFile, arrowFile}));
  EXPECT_EQ(imagePaths(deck.slides[2]), QStringList{logoFile});
  EXPECT_EQ(deck.slides[1].background.imagePath, rows.value(2, 2).text());
  EXPECT_EQ(deck.slides[1].background.imageMediaKey, rows.value(2, 3).text());
  // The arrow is 1828800 EMU wide, a fifth of a slide 9144000 wide: 384 of 1920 pixels, doubled to
  // 768.
  EXPECT_EQ(QImage(arrowFile).size(), QSize(768, 384));  // twice its size on a 1920 x 1080 slide
  EXPECT_TRUE(deck.slides[0].elements[0].is<TextSlideElement>());
  EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();

  // Again: nothing painted, the earlier media items reused.
  progress.clear();
  const DocumentImportResult again = test::await(importer()->importDocument(recorder(), {.filePath = path}));
  EXPECT_EQ(paintings, 1);
  EXPECT_EQ(count("media_items"), 3);
  EXPECT_EQ(imagePaths(deckOf(again).slides[0]), (QStringList{logoFile, arrowFile}));
  // The first import already holds the title "service", so the second one gets a number.
  EXPECT_EQ(again.presentation.title, QStringLiteral("service 2"));

  // A later failure takes out only what that import added: a new picture goes, reused ones stay.
  TestDeck changed = serviceDeck();
  // Slide 4 loses its title and gains a picture that no earlier import has seen; the other media
  // are unchanged.
  setSlide(changed, 4, picture("rIdLogo") + picture("rIdNew"));
  changed.set("ppt/slides/_rels/slide4.xml.rels",
              relsOf(imageRel("rIdLogo", "../media/logo.png") + imageRel("rIdNew", "../media/new.png")));
  changed.set("ppt/media/new.png", pngOf(Qt::yellow));
  write(changed);
  const QStringList filesBefore = mediaFiles();
  // The playlist entry is what fails here, at a point where the new picture has already been
  // imported, so there is something to take back. It needs a playlist id in the request, or no
  // entry would be asked for.
  auto failingCreator = std::make_shared<ImportedPresentationCreator>(ImportedPresentationCreator::Dependencies{
      .database = db_,
      .workspaceId = workspace(),
      .presentations = content(),
      .playlistEntries = std::make_shared<test::FailingEntries>(),
      .slides = slides()});
  const test::ImportFailure failure = test::importFailureOf(
      importer(failingCreator)->importDocument({}, {.filePath = path, .playlistId = QStringLiteral("playlist_x")}));
  EXPECT_EQ(failure.message, QStringLiteral("The document could not be imported. playlist is gone"));
  // The same three rows as before: had the clean-up also removed reused media, the presentations
  // of the first two imports would lose their pictures.
  EXPECT_EQ(count("media_items"), 3);
  EXPECT_EQ(mediaFiles(), filesBefore);
  EXPECT_TRUE(leftovers().isEmpty());
}

// Covers the three things that can drop out, an ordinary picture, a background picture and a
// drawing. The import still succeeds, with both slides kept.
TEST_F(PptxImport, UnreadablePicturesAndFailedDrawingsDropOutAndAreReported) {
  TestDeck source = test::makeDeck(DeckOptions{.slideBodies = {"", ""}});
  setSlide(source, 1, picture("rIdBad") + arrow());
  setSlide(source, 2, title("Two"), backgroundPicture("rIdBadBg"));
  for (int n = 1; n <= 2; ++n)
    source.set("ppt/slides/_rels/slide" + QByteArray::number(n) + ".xml.rels",
               relsOf(imageRel("rIdBad", "../media/bad.png") + imageRel("rIdBadBg", "../media/badbg.png")));
  source.set("ppt/media/bad.png", pngOf(Qt::red));
  source.set("ppt/media/badbg.png", pngOf(Qt::cyan));
  // The damage is applied to the finished archive, once for each picture; the slides and their
  // relationships stay readable.
  const QString path =
      writeFile("broken.pptx", damaged(damaged(source.bytes(), "ppt/media/bad.png"), "ppt/media/badbg.png"));
  paintFails = true;
  const DocumentImportResult result = test::await(importer()->importDocument({}, {.filePath = path}));
  EXPECT_EQ(result.pictureCount, 0);
  // The ordinary and the background picture are added up in one line.
  EXPECT_EQ(result.reportLines, (QStringList{"1 shape couldn't be drawn", "2 pictures couldn't be read"}));
  const SlideDeck deck = deckOf(result);
  ASSERT_EQ(deck.slides.size(), 2);
  // Slide 1 held only the bad picture and the arrow, so it is left empty but not removed.
  EXPECT_TRUE(deck.slides[0].elements.isEmpty());
  // Without its picture the background falls back to opaque white.
  EXPECT_EQ(deck.slides[1].background.colorValue, 0xFFFFFFFF);
  EXPECT_EQ(deck.slides[1].background.imagePath, std::nullopt);
  EXPECT_EQ(count("media_items"), 0);
  EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(PptxImport, RefusedDecksFailAtReadingWithTheirMessage) {
  TestDeck hidden = test::makeDeck(DeckOptions{.slideBodies = {"", ""}});
  setSlide(hidden, 1, {}, {}, " show=\"0\"");
  // "0" and "false" are both valid spellings of an XML boolean, and both have to hide the slide.
  setSlide(hidden, 2, {}, {}, " show=\"false\"");
  const struct {
    QString path;
    test::ImportFailure failure;
  } cases[] = {
      {write(hidden, "hidden.pptx"), {"The selected document did not contain any importable slides.", Stage::readingPowerPoint}},
      {writeFile("locked.pptx", QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(512, '\0')),
       {"This PowerPoint is password-protected. Remove the password in PowerPoint, then import it.",
        Stage::readingPowerPoint}},
  };
  for (const auto& c : cases) {
    // Compares the message together with the stage, so an import that fails with the right text at
    // the wrong step is also caught.
    EXPECT_EQ(test::importFailureOf(importer()->importDocument({}, {.filePath = c.path})), c.failure)
        << c.path.toStdString();
    EXPECT_TRUE(leftovers().isEmpty());
  }
  // Checked after all the cases: none of them may leave a presentation behind.
  EXPECT_EQ(count("presentations"), 0);
}

}  // namespace
}  // namespace tivro
