// PDF files imported as one picture slide per page.
#include <QImage>

#include "document_import_fixture.h"

namespace tivro {
namespace {

using Stage = DocumentImportStage;

// Pages are drawn at two pixels a point: 595.28 gives 1190.56, rounded to 1191. A page 2000 points
// wide would need 4000 pixels, so it is scaled down to 2560 with its shape kept. No side falls
// below one pixel, as 0.2 points would otherwise round to 0.
TEST(PdfPages, PixelSizesAndFileNames) {
  const struct {
    QSizeF points;
    QSize pixels;
  } cases[] = {
      {{612, 792}, {1224, 1584}},     {{595.28, 841.89}, {1191, 1684}}, {{960, 540}, {1920, 1080}},
      {{2000, 1000}, {2560, 1280}},   {{20000, 10}, {2560, 1}},         {{0.2, 0.2}, {1, 1}},
      {{0.25, 0.75}, {1, 2}},  // halves round away from zero
  };
  for (const auto& c : cases) EXPECT_EQ(pdfPagePixelSize(c.points), c.pixels) << c.points.width() << "x" << c.points.height();
  // The page number is padded to four digits, and a longer number is written in full, not cut.
  EXPECT_EQ(pdfPageFileName("Sunday_Week_3", 7), QStringLiteral("Sunday_Week_3_0007.png"));
  EXPECT_EQ(pdfPageFileName("Sunday_Week_3", 12345), QStringLiteral("Sunday_Week_3_12345.png"));
}

TEST(DocumentRequests, KindsTitlesAndBaseNames) {
  // The kind comes from the extension of the last path part, whatever its case, so a folder named
  // like a PDF has no say.
  EXPECT_EQ(DocumentSlideImportService::detectSourceType("/a/b.Pdf"), DocumentImportSourceType::pdf);
  EXPECT_EQ(DocumentSlideImportService::detectSourceType("/a.pdf/b.PPTX"), DocumentImportSourceType::pptx);
  // A blank title gives way to the file name up to its last dot. When nothing stands before that
  // dot the whole name is used, and when just blanks do, a fixed title is. In the base name a run
  // of unfit characters becomes one underscore, so the colon and space in "Sunday: Week 3" leave a
  // single one, while dots are kept.
  const struct {
    DocumentImportRequest request;
    QString title;
    QString base;
  } cases[] = {
      {{.filePath = "/x/a.pdf", .title = "Sunday: Week 3"}, "Sunday: Week 3", "Sunday_Week_3"},
      {{.filePath = "/x/psalm 23.final.pdf"}, "psalm 23.final", "psalm_23.final"},
      {{.filePath = "/x/a.pdf", .title = "***"}, "***", "_"},
      {{.filePath = "/x/Notes.pdf", .title = " \t "}, "Notes", "Notes"},
      {{.filePath = "/x/.pdf"}, ".pdf", ".pdf"},
      {{.filePath = "/x/ .pdf"}, "Imported Presentation", "Imported_Presentation"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ImportedPresentationCreator::resolvedPresentationTitle(c.request), c.title) << c.request.filePath.toStdString();
    EXPECT_EQ(DocumentSlideImportService::safeBaseFileName(c.request), c.base) << c.request.filePath.toStdString();
  }
}

// Writes the pages as plain pictures, leaving out the file of `missingPage`.
class PictureRasterizer final : public PdfSlideRasterizer {
 public:
  int pages = 3;
  // Page numbers start at 1, so 0 leaves no page out.
  int missingPage = 0;
  QCoro::Task<QList<RasterizedDocumentPage>> rasterize(QString base, PdfPageCallback onPage, QString folder, QString,
                                                       std::function<bool()>) override {
    QDir().mkpath(folder);
    QList<RasterizedDocumentPage> out;
    for (int page = 1; page <= pages; ++page) {
      const QString path = QDir(folder).filePath(pdfPageFileName(base, page));
      if (page != missingPage) {
        QImage image(64, 36, QImage::Format_RGB32);
        // The hue moves with the page number so that the pictures differ. It must stay below 360,
        // which holds up to page 8 with a hue of 320.
        image.fill(QColor::fromHsv(page * 40, 200, 200));
        image.save(path, "PNG");
      }
      // The page is listed even when its picture was not written, so the failure shows up later,
      // when the importer takes the page into the library.
      out << RasterizedDocumentPage{page, path};
      onPage(page, pages);
    }
    co_return out;
  }
};

class PdfImport : public test::DocumentImportFixture {
 protected:
  // Reports pile up here across imports, so a test that checks a second import has to clear the
  // list first.
  QList<DocumentImportProgress> progress;
  // The callback holds a pointer to the fixture and must not outlive it.
  DocumentImportProgressCallback recorder() {
    return [this](const DocumentImportProgress& p) { progress << p; };
  }
  // Joins a chosen rasterizer to the fixture's real database, media service and creator. Each call
  // builds a new importer, and the caller's pointer can be the one that keeps it alive.
  std::shared_ptr<DocumentSlideImporter> importerWith(std::shared_ptr<PdfSlideRasterizer> rasterizer) {
    return std::make_shared<DocumentSlideImporter>(DocumentSlideImporter::Dependencies{
        .database = db_,
        .media = container_->read(mediaImportServiceProvider),
        .creator = creator(),
        .rasterizer = std::move(rasterizer)});
  }
};

TEST_F(PdfImport, PagesBecomeExactlySizedPicturesOnWhite) {
  const QString path = pdf("sizes.pdf", {{612, 792}, {960, 540}, {2000, 1000}});
  PdfRenderSlideRasterizer rasterizer(popplerRasterOperations());
  QList<QPair<int, int>> calls;
  // Nothing here makes this nested folder, so the rasterizer has to create it.
  const QString out = files_.filePath("pages/nested");
  // The output folder comes before the source path. Both are plain strings, so swapping them would
  // still compile.
  const QList<RasterizedDocumentPage> pages = test::await(
      rasterizer.rasterize("Sunday_Week_3", [&](int page, int count) { calls << qMakePair(page, count); }, out, path));
  ASSERT_EQ(pages.size(), 3);
  const QList<QSize> sizes{{1224, 1584}, {1920, 1080}, {2560, 1280}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pages[i].pageNumber, i + 1);
    EXPECT_EQ(pages[i].filePath, QDir(out).filePath(QStringLiteral("Sunday_Week_3_000%1.png").arg(i + 1)));
    const QImage image(pages[i].filePath);
    EXPECT_EQ(image.size(), sizes[i]) << i;
    // Pixels per point for this page: 1224 / 612 and 1920 / 960 give 2, 2560 / 2000 gives 1.28.
    // The point 10,10 is therefore looked up at pixel 20 on the first two pages and at 12 on the
    // third.
    const double scale = sizes[i].width() / (i == 0 ? 612.0 : i == 1 ? 960.0 : 2000.0);
    EXPECT_EQ(image.pixelColor(int(10 * scale), int(10 * scale)), QColor(Qt::red)) << i;
    // Nothing is drawn in this corner, so it shows that the page is laid on white and not left
    // transparent or black.
    EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2), QColor(Qt::white)) << i;
  }
  EXPECT_EQ(calls, (QList<QPair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
}

TEST_F(PdfImport, APdfBecomesAPresentationOfPagePictures) {
  const QString path = pdf("service.pdf", {{960, 540}, {960, 540}, {612, 792}});
  const ContentPlaylist playlist = test::await(content()->createPlaylist(QStringLiteral("Sunday")));
  // The path is padded with blanks on purpose; the import must trim it, and the stored source path
  // below is compared with the trimmed one.
  const DocumentImportResult result = test::await(documents()->importDocument(
      recorder(), {.filePath = QStringLiteral("  ") + path + u' ', .playlistId = playlist.id, .title = "Sunday: Week 3"}));

  // The whole sequence is compared, so an extra, missing or reordered report fails the test. Steps
  // without a known total report 0 of 0.
  const QList<DocumentImportProgress> expected{
      {Stage::preparing, "Preparing import…", 0, 0},
      {Stage::rasterizingPages, "Rendering document pages…", 0, 0},
      {Stage::rasterizingPages, "Rendering page 1 of 3…", 1, 3},
      {Stage::rasterizingPages, "Rendering page 2 of 3…", 2, 3},
      {Stage::rasterizingPages, "Rendering page 3 of 3…", 3, 3},
      {Stage::importingPageAssets, "Importing page 1 of 3…", 1, 3},
      {Stage::importingPageAssets, "Importing page 2 of 3…", 2, 3},
      {Stage::importingPageAssets, "Importing page 3 of 3…", 3, 3},
      {Stage::creatingPresentation, "Creating presentation…", 0, 0},
      {Stage::completed, "Imported 3 slides.", 3, 3},
  };
  EXPECT_EQ(progress, expected);
  EXPECT_EQ(result.presentation.title, QStringLiteral("Sunday: Week 3"));
  EXPECT_EQ(result.slideCount, 3);
  EXPECT_EQ(result.pictureCount, 3);
  ASSERT_TRUE(result.playlistEntry);

  // Reading by id puts the rows in page order, since the loop below matches row i with slide i.
  const SqlResult rows = test::await(db_->select(QStringLiteral(
      "SELECT display_name, source_path, file_path, media_key FROM media_items ORDER BY id")));
  ASSERT_EQ(rows.rowCount(), 3);
  const std::optional<SlideDeck> deck = test::await(slides()->getDeck(result.presentation.deckId));
  ASSERT_TRUE(deck);
  ASSERT_EQ(deck->slides.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rows.value(i, 0).text(), QStringLiteral("Sunday: Week 3 Page %1").arg(i + 1));
    // The source path names the PDF the user chose, not the page picture made on the way.
    EXPECT_EQ(rows.value(i, 1).text(), path);
    EXPECT_TRUE(rows.value(i, 2).text().endsWith(QStringLiteral(".png")));
    const Slide& slide = deck->slides[i];
    // The page picture is the slide's background; no element is put on top of it.
    EXPECT_TRUE(slide.elements.isEmpty());
    EXPECT_EQ(slide.name, QStringLiteral("Item %1").arg(i + 1));
    // The slide and the media row share this key, which ties the background to the library item.
    EXPECT_EQ(slide.background.imageMediaKey, rows.value(i, 3).text());
    ASSERT_TRUE(slide.background.imagePath);
    EXPECT_EQ(QImage(*slide.background.imagePath).size(), i < 2 ? QSize(1920, 1080) : QSize(1224, 1584));
  }
  EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();

  progress.clear();
  const DocumentImportResult single =
      test::await(documents()->importDocument(recorder(), {.filePath = pdf("one.pdf", {{612, 792}})}));
  EXPECT_EQ(single.presentation.title, QStringLiteral("one"));
  // A single page is worded in the singular.
  EXPECT_EQ(progress.last(), (DocumentImportProgress{Stage::completed, "Imported 1 slide.", 1, 1}));
}

TEST_F(PdfImport, RefusalsAndUnreadableFilesFailWithTheirMessageAndLeaveNothing) {
  const QString good = pdf("good.pdf", {{612, 792}});
  QFile source(good);
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray bytes = source.readAll();
  const QString locked = encrypted(good, "locked.pdf", "user", "owner");
  ASSERT_FALSE(locked.isEmpty()) << "qpdf is needed";
  const QString cannotOpen = QStringLiteral("Failed to rasterize the imported document. ");
  // The first four cases are refused while preparing, before any page work. The upper-case PPTX
  // passes the check of the kind and fails in its own stage. The last three get as far as opening
  // the document, so they carry the rasterizing lead followed by the reason.
  const struct {
    QString path;
    test::ImportFailure failure;
  } cases[] = {
      {" \t", {"Select a PDF or PowerPoint file to import.", Stage::preparing}},
      {files_.filePath("gone.pdf"), {"The selected document is no longer available.", Stage::preparing}},
      {writeFile("old.ppt", "x"), {"Only PDF and PPTX files are supported.", Stage::preparing}},
      {writeFile("talk.key", "x"), {"Only PDF and PPTX files are supported.", Stage::preparing}},
      {writeFile("deck.PPTX", "PK"),
       {"Open it in PowerPoint or Keynote and save as .pptx, or export a PDF.", Stage::readingPowerPoint}},
      {writeFile("garbage.pdf", "this is not a PDF at all"),
       {cannotOpen + "The file is damaged or is not a PDF document.", Stage::rasterizingPages}},
      {writeFile("truncated.pdf", bytes.left(bytes.size() / 3)),
       {cannotOpen + "The file is damaged or is not a PDF document.", Stage::rasterizingPages}},
      {locked, {cannotOpen + "The document is protected by a password.", Stage::rasterizingPages}},
  };
  for (const auto& c : cases) {
    // The progress callback is left empty here, so the importer has to cope with having no
    // listener.
    EXPECT_EQ(test::importFailureOf(documents()->importDocument({}, {.filePath = c.path})), c.failure) << c.path.toStdString();
    EXPECT_TRUE(leftovers().isEmpty()) << c.path.toStdString();
  }
  EXPECT_EQ(count("media_items"), 0);
  EXPECT_TRUE(mediaFiles().isEmpty());

  // Only an owner password: anyone may open and print it.
  const QString restricted = encrypted(good, "restricted.pdf", "", "owner");
  ASSERT_FALSE(restricted.isEmpty());
  EXPECT_EQ(test::await(documents()->importDocument({}, {.filePath = restricted})).slideCount, 1);
}

TEST_F(PdfImport, TheBuiltModuleOpensOnItsOwnAndDrawsPages) {
  const PdfRuntimeLoad load = pdfRuntimeModule().open(QStringLiteral(TIVRO_PDF_RUNTIME_MODULE));
  ASSERT_NE(load.runtime, nullptr) << load.error.toStdString();
  // Its own copy of the code, not the one this test binary links.
  EXPECT_NE(load.runtime, pdfRuntimeModule().load().runtime);
  load.runtime->quietDiagnostics();
  QString error;
  const std::unique_ptr<PdfRasterDocument> document = load.runtime->openDocument(pdf("two.pdf", {{612, 792}, {960, 540}}), error);
  ASSERT_NE(document, nullptr) << error.toStdString();
  EXPECT_EQ(document->pageCount(), 2);
  // The runtime counts pages from zero, unlike the page numbers in file names and progress, so
  // index 1 is the second page.
  EXPECT_EQ(document->pageSizePoints(1), QSizeF(960, 540));
  // Half the page size in points, so pixel 5,5 shows the point 10,10, which lies in the red mark.
  const QImage page = document->render(1, QSize(480, 270));
  EXPECT_EQ(page.size(), QSize(480, 270));
  EXPECT_EQ(page.pixelColor(5, 5), QColor(Qt::red));
  // A failed open returns null and puts the reason into the string passed in.
  EXPECT_EQ(load.runtime->openDocument(writeFile("garbage.pdf", "not a PDF"), error), nullptr);
  EXPECT_EQ(error, "The file is damaged or is not a PDF document.");
}

TEST_F(PdfImport, WithoutTheModuleAPdfImportFailsWithTheReasonAndLeavesNothing) {
  // The override is given the address of this value, so it has to live until the override is
  // lifted.
  const PdfRuntimeLoad missing{nullptr, QStringLiteral("The PDF module libtivro_pdf_runtime.so was not found.")};
  pdfRuntimeModule().override(&missing);
  const test::ImportFailure failure =
      test::importFailureOf(documents()->importDocument({}, {.filePath = pdf("service.pdf", {{960, 540}})}));
  // Lifted before the checks, because the import at the end needs the real module again.
  pdfRuntimeModule().override(nullptr);
  EXPECT_EQ(failure, (test::ImportFailure{"PDF import isn't available on this computer. " + missing.error,
                                          Stage::rasterizingPages}));
  EXPECT_TRUE(leftovers().isEmpty());
  EXPECT_EQ(count("media_items"), 0);
  // The rest of the import still works.
  EXPECT_EQ(test::await(documents()->importDocument({}, {.filePath = pdf("after.pdf", {{960, 540}})})).slideCount, 1);
}

TEST_F(PdfImport, APageFailingToImportTakesTheEarlierPagesOut) {
  auto rasterizer = std::make_shared<PictureRasterizer>();
  rasterizer->missingPage = 2;
  // The file needs no real content, since this rasterizer does not read its source.
  const QString path = writeFile("slides.pdf", "%PDF");
  const test::ImportFailure failure = test::importFailureOf(importerWith(rasterizer)->importDocument(recorder(), {.filePath = path}));
  EXPECT_EQ(failure, (test::ImportFailure{"The document could not be imported. Selected media file no longer exists.",
                                          Stage::preparing}));
  // Each page is reported before it is taken in, so the page that fails is the last one seen.
  EXPECT_EQ(progress.last(), (DocumentImportProgress{Stage::importingPageAssets, "Importing page 2 of 3…", 2, 3}));
  EXPECT_EQ(count("media_items"), 0);
  EXPECT_TRUE(mediaFiles().isEmpty()) << mediaFiles().join(", ").toStdString();
  EXPECT_TRUE(leftovers().isEmpty());
  // The argument is a table name with a condition behind it, so other presentations in the
  // database do not count.
  EXPECT_EQ(count("presentations WHERE title = 'slides'"), 0);

  // The importers share this rasterizer object, so the change reaches the next one. An empty
  // result is refused while rasterizing, before the creator's own check for no pages.
  rasterizer->pages = 0;
  EXPECT_EQ(test::importFailureOf(importerWith(rasterizer)->importDocument({}, {.filePath = path})),
            (test::ImportFailure{"The selected document did not contain any importable pages.", Stage::rasterizingPages}));
}

// The media listing follows the library: it never shows part of a document, and a library
// that refuses a page's row keeps none of the document's rows or files.
TEST_F(PdfImport, ThePagesComeIntoTheLibraryTogetherOrNotAtAll) {
  // Declared before the watch, so it is destroyed after it; the watch's callback writes into it by
  // reference.
  QList<qint64> listed;
  // The coroutine captures nothing and takes its executor by value, so what it needs stays in its
  // own frame while it waits.
  std::function<QCoro::Task<qint64>(SqlExecutor)> counting = [](SqlExecutor ex) -> QCoro::Task<qint64> {
    const SqlResult rows = co_await ex.select(QStringLiteral("SELECT COUNT(*) FROM media_items"));
    co_return rows.value(0, 0).integer();
  };
  const SqlWatch watch = db_->watch<qint64>({QStringLiteral("media_items")}, counting, [&](qint64 n) { listed << n; });
  const auto rasterizer = std::make_shared<PictureRasterizer>();
  EXPECT_EQ(test::await(importerWith(rasterizer)->importDocument({}, {.filePath = writeFile("four.pdf", "%PDF")})).slideCount, 3);
  // Watch results may arrive after the import is done, so the list is read once they have settled.
  test::await(db_->watchesSettled());
  EXPECT_EQ(listed.last(), 3);
  // A count of 1 or 2 would mean that the page rows became visible one by one and not in a single
  // step.
  for (const qint64 n : listed) EXPECT_TRUE(n == 0 || n == 3) << n;

  // Three rows are already in. The next import's first two pages see counts of 3 and 4 and are let
  // in; its third sees 5 and is refused. The failure thus comes when there are already rows to
  // take back.
  test::await(db_->execute(QStringLiteral(
      "CREATE TRIGGER refuse_third BEFORE INSERT ON media_items WHEN (SELECT COUNT(*) FROM media_items) >= 5 "
      "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END")));
  const test::ImportFailure failure =
      test::importFailureOf(importerWith(rasterizer)->importDocument({}, {.filePath = writeFile("five.pdf", "%PDF")}));
  EXPECT_TRUE(failure.message.contains(QStringLiteral("the disk is full"))) << failure.message.toStdString();
  // The three left are those of the first import; the two rows accepted before the refusal are
  // gone again, and so are their files.
  EXPECT_EQ(count("media_items"), 3);
  EXPECT_EQ(mediaFiles().size(), 3) << mediaFiles().join(", ").toStdString();
  EXPECT_TRUE(leftovers().isEmpty());
  EXPECT_EQ(count("presentations WHERE title = 'five'"), 0);
}

TEST_F(PdfImport, AnImportWhoseImporterIsGoneStopsAtTheNextPage) {
  const QString path = pdf("long.pdf", QList<QSizeF>(6, QSizeF(960, 540)));
  std::shared_ptr<DocumentSlideImporter> importer = importerWith(container_->read(pdfSlideRasterizerProvider));
  DocumentImportProgressCallback dropOnFirstPage = [&](const DocumentImportProgress& p) {
    progress << p;
    // Drops the importer from inside its own callback, while the import is still running. The rest
    // of the import must therefore not rely on the importer still being there.
    if (p.current == 1) importer.reset();
  };
  // The task is held apart from the importer, so it can outlive it and still hand back the
  // failure.
  QCoro::Task<DocumentImportResult> running = importer->importDocument(dropOnFirstPage, {.filePath = path});
  const test::ImportFailure failure = test::importFailureOf(std::move(running));
  EXPECT_EQ(failure.stage, Stage::rasterizingPages);
  // The stop is noticed before page 2 is reported.
  EXPECT_EQ(progress.last().message, QStringLiteral("Rendering page 1 of 6…"));
  EXPECT_TRUE(leftovers().isEmpty());
  EXPECT_EQ(count("media_items"), 0);
}

// A Cancel (or a close) at any step stops the import, and nothing of it stays: no page picture,
// no media row, no presentation, no working folder.
TEST_F(PdfImport, AStoppedImportLeavesNothingAtEveryStep) {
  const QString path = pdf("long.pdf", QList<QSizeF>(4, QSizeF(960, 540)));
  // The steps cover drawing pages, taking them into the library and the moment before the
  // presentation is made, since each has more to undo than the one before.
  const struct {
    const char* at;
    bool close;
  } cases[] = {{"Rendering page 1 of 4…", false},
               {"Rendering page 2 of 4…", true},
               {"Importing page 2 of 4…", false},
               {"Creating presentation…", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    progress.clear();
    // Each case gets a request of its own, so a stop from the case before is not carried over.
    const DocumentImportRequest request{.filePath = path};
    DocumentImportProgressCallback stopThere = [&](const DocumentImportProgress& p) {
      progress << p;
      if (p.message != QString::fromUtf8(c.at)) return;
      if (c.close) {
        // The cases after this one still run up to their own step, so this must stop the work
        // going on now and not imports started later.
        WorkerStop::stopAll();
      } else {
        request.stop.stop();
      }
    };
    const std::shared_ptr<DocumentSlideImporter> importer = importerWith(container_->read(pdfSlideRasterizerProvider));
    const test::ImportFailure failure = test::importFailureOf(importer->importDocument(stopThere, request));
    // Both ways of stopping end in the same kind of failure, one that says the import was
    // cancelled.
    EXPECT_TRUE(failure.message.contains(QStringLiteral("cancelled"))) << failure.message.toStdString();
    // Nothing may be reported once the stop is asked for, so the import has to check for it before
    // announcing its next step.
    EXPECT_EQ(progress.last().message, QString::fromUtf8(c.at));
    EXPECT_EQ(count("media_items"), 0);
    EXPECT_TRUE(mediaFiles().isEmpty()) << mediaFiles().join(", ").toStdString();
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_EQ(count("presentations WHERE title = 'long'"), 0);
  }
}

}  // namespace
}  // namespace tivro
