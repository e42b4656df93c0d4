// Importing a generated 50-slide PowerPoint deck end to end: read, map, paint the distinct
// drawings, copy the distinct pictures into the media library, write the presentation. Also the
// longest pause of the event loop while it runs. The deck is left at
// $TMPDIR/tivro-bench-50-slides.pptx so that `soffice --headless --convert-to pdf` can be timed
// on the same file.
//
// Run: build/relwithdebinfo/bench/pptx/pptx_import_bench
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include "features/content/data/sql_content_repository.h"
#include "features/document_import/services/document_slide_import_service.h"
#include "features/slides/data/sql_slides_repository.h"
#include "pptx/deck_fixture.h"

#include "../support/stall_probe.h"

using namespace tivro;

namespace {

constexpr int kSlides = 50;
const QByteArray kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// A point is 12,700 EMU, so emu(960) gives 12192000, the slide width set further down. A fraction
// of an EMU is cut off, as the format wants whole numbers.
QByteArray emu(double points) { return QByteArray::number(qint64(points * 12700)); }
// Position and size in points. The string ends with the closing xfrm tag, which the group in
// writeBenchDeck replaces to add its child coordinates.
QByteArray frame(double x, double y, double w, double h) {
  return "<a:xfrm><a:off x=\"" + emu(x) + "\" y=\"" + emu(y) + "\"/><a:ext cx=\"" + emu(w) + "\" cy=\"" + emu(h) +
         "\"/></a:xfrm>";
}
// spPr goes in as it stands, so the caller joins its parts in the order the schema asks for:
// frame, geometry, fill, line. The id has to differ from the other ids on the same slide.
QByteArray shape(int id, const QByteArray& spPr, const QByteArray& txBody = {}, const QByteArray& ph = {}) {
  return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + QByteArray::number(id) + "\" name=\"s\"/><p:cNvSpPr/><p:nvPr>" + ph +
         "</p:nvPr></p:nvSpPr><p:spPr>" + spPr + "</p:spPr>" + txBody + "</p:sp>";
}
QByteArray solid(const QByteArray& hex) { return "<a:solidFill><a:srgbClr val=\"" + hex + "\"/></a:solidFill>"; }

// Paints 90 stripes of 8 pixels, each one hue degree further on. The index shifts the starting hue
// by 50, so pictures 0 to 4 start at 0, 50, 100, 150 and 200 and their bytes differ, which keeps
// them five distinct pictures.
QByteArray photo(int index) {
  QImage image(1280, 720, QImage::Format_RGB32);
  QPainter painter(&image);
  for (int y = 0; y < 720; y += 8)
    painter.fillRect(0, y, 1280, 8, QColor::fromHsv((index * 50 + y / 8) % 360, 140, 200));
  // The painter has to let go of the image before it is saved.
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// 960 x 540 points; per slide a title, a bulleted body in two styles, a picture (five distinct),
// a rounded rectangle, a grouped arrow (five distinct sizes) and a solid background.
QString writeBenchDeck() {
  std::vector<QByteArray> bodies;
  for (int i = 0; i < kSlides; ++i) {
    const QByteArray n = QByteArray::number(i + 1);
    const QByteArray title = shape(2, frame(40, 20, 880, 80),
                                   "<p:txBody><a:bodyPr><a:normAutofit/></a:bodyPr><a:p><a:r><a:rPr sz=\"4000\" b=\"1\"/>"
                                   "<a:t>Week " + n + ": Grace that leads us home</a:t></a:r></a:p></p:txBody>",
                                   "<p:ph type=\"title\"/>");
    QByteArray paragraphs;
    for (int p = 0; p < 4; ++p)
      paragraphs += "<a:p><a:pPr><a:buAutoNum type=\"arabicPeriod\"/></a:pPr><a:r><a:rPr sz=\"2400\"/><a:t>Amazing grace, "
                    "how sweet the sound</a:t></a:r><a:r><a:rPr sz=\"2400\" i=\"1\"/><a:t> that saved</a:t></a:r></a:p>";
    const QByteArray body = shape(3, frame(40, 120, 480, 360) + solid("F2F2F2"), "<p:txBody><a:bodyPr/>" + paragraphs +
                                                                                  "</p:txBody>");
    // rIdPic is resolved through the slide's relationships part, written below. The crop is in
    // thousandths of a percent: 5000 takes 5% off the left and the right, leaving 1152 of 1280
    // pixels.
    const QByteArray picture = "<p:pic><p:nvPicPr><p:cNvPr id=\"4\" name=\"p\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr>"
                               "<p:blipFill><a:blip r:embed=\"rIdPic\"/><a:srcRect l=\"5000\" r=\"5000\"/></p:blipFill>"
                               "<p:spPr>" + frame(560, 120, 360, 202) + "</p:spPr></p:pic>";
    const QByteArray rounded = shape(5, frame(560, 340, 360, 60) + "<a:prstGeom prst=\"roundRect\"/>" + solid("4472C4"));
    // Widths run 120, 140, 160, 180, 200 and then repeat, so slides 1 and 6 hold the same arrow
    // and only five sizes are distinct.
    const double arrowWidth = 120 + 20 * (i % 5);
    const QByteArray group =
        "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"6\" name=\"g\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr>" +
        frame(560, 420, 360, 100).replace("</a:xfrm>", "<a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"" + emu(360) +
                                                            "\" cy=\"" + emu(100) + "\"/></a:xfrm>") +
        "</p:grpSpPr>" + shape(7, frame(0, 0, arrowWidth, 80) + "<a:prstGeom prst=\"rightArrow\"/>" + solid("C00000") +
                               "<a:ln w=\"19050\">" + solid("600000") + "</a:ln>") +
        "</p:grpSp>";
    bodies.push_back(title + body + picture + rounded + group);
  }
  // 12192000 by 6858000 EMU is 960 by 540 points, the space the frames above are laid out in.
  test::TestDeck deck = test::makeDeck(test::DeckOptions{
      .slideBodies = bodies, .slideSize = R"(<p:sldSz cx="12192000" cy="6858000"/>)"});
  for (int i = 0; i < kSlides; ++i) {
    const QByteArray n = QByteArray::number(i + 1);
    // Part names count from 1 while the picture follows i, so slide7 (i = 6) points at photo1. The
    // layout relationship is listed too, because this part holds all the links of the slide.
    deck.set("ppt/slides/_rels/slide" + n + ".xml.rels",
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
             "Id=\"rId1\" Type=\"" + kRelNs + "slideLayout\" Target=\"../slideLayouts/slideLayout1.xml\"/><Relationship "
             "Id=\"rIdPic\" Type=\"" + kRelNs + "image\" Target=\"../media/photo" + QByteArray::number(i % 5) +
             ".png\"/></Relationships>");
  }
  for (int p = 0; p < 5; ++p) deck.set("ppt/media/photo" + QByteArray::number(p) + ".png", photo(p), true);
  // Static, so the folder lasts until the program ends and is not deleted while the deck is being
  // copied out of it.
  static QTemporaryDir keep;  // the fixture writes into a folder; the copy below stays for soffice
  const QString written = deck.write(keep);
  const QString path = QDir::temp().filePath(QStringLiteral("tivro-bench-50-slides.pptx"));
  // QFile::copy refuses to overwrite, so a deck left by an earlier run has to go first or that old
  // one would stay in place.
  QFile::remove(path);
  QFile::copy(written, path);
  return path;
}

void BM_ImportPptx50Slides(benchmark::State& state) {
  // Static, so the deck is built once, however often the library calls this function, and before
  // the timed loop starts.
  static const QString deck = writeBenchDeck();
  double stall = 0;
  for (auto _ : state) {
    // Each pass gets its own empty folder, database and media storage, so no pass can find
    // pictures that an earlier one stored. Setting these up is kept out of the time. The folder is
    // declared first and so destroyed last, after the objects that use it.
    state.PauseTiming();
    QTemporaryDir dir;
    auto db = std::shared_ptr<TivroDatabase>(TivroDatabase::openAtPath(dir.filePath("tivro.db"), [] {}));
    // One repository object serves as both the presentations and the playlist entries of the
    // creator, on the same database as the slides and the media.
    auto content = std::make_shared<SqlContentRepository>(db, QString());
    auto creator = std::make_shared<ImportedPresentationCreator>(ImportedPresentationCreator::Dependencies{
        .database = db,
        .workspaceId = std::nullopt,
        .presentations = content,
        .playlistEntries = content,
        .slides = std::make_shared<SqlSlidesRepository>(db, QString())});
    auto importer = std::make_shared<DocumentSlideImporter>(DocumentSlideImporter::Dependencies{
        .database = db,
        .media = std::make_shared<MediaImportService>(MediaImportService::Dependencies{
            .database = db, .storage = std::make_shared<MediaStorageService>(dir.filePath("data"))}),
        .creator = creator,
        .rasterizer = std::make_shared<PdfRenderSlideRasterizer>(popplerRasterOperations())});
    // The default library is set up before the clock runs again, so its cost is not counted as
    // import time.
    QCoro::waitFor(db->ensureDefaultLibrary());
    state.ResumeTiming();
    // Created just before the import and read right after it, so the setup above and the closing
    // of the database below stay out of the longest pause.
    bench::StallProbe probe;
    const DocumentImportResult result = QCoro::waitFor(importer->importDocument({}, {.filePath = deck}));
    // Keeps the worst pause of all passes rather than the last: pauses of 12, 30 and 18 ms would
    // be reported as 30.
    stall = std::max(stall, probe.longestMs());
    // An import that lost slides would look fast, so it is reported as an error. The rest of the
    // body still runs, and the database is closed in this case too.
    if (result.slideCount != kSlides) state.SkipWithError("not every slide was imported");
    state.PauseTiming();
    QCoro::waitFor(db->close());
    // The timer has to be running again when the body ends, since the next pass begins by pausing
    // it.
    state.ResumeTiming();
  }
  state.counters["longest_stall_ms"] = stall;
}
// Wall time also counts waiting and work on other threads, which the CPU time of the main thread
// would leave out. Three passes are fixed because one import is long.
BENCHMARK(BM_ImportPptx50Slides)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
