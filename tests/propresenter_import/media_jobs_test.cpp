// Copying an import's media: one import per file, archive entries through temporary files,
// recorded source paths, reuse on a second import, and placeholders of missing media removed.
#include "features/propresenter_import/services/pp_media_jobs.h"
#include "propresenter_import/pp_import_fixture.h"

namespace tivro::test {
namespace {

class PpMediaJobsTest : public PpImportFixture {
 protected:
  // Holds the result with each progress report in order, so a test can compare the whole sequence.
  struct Run {
    PpMediaResult result;
    QList<std::tuple<int, int, QString>> progress;
  };
  // Runs the jobs against the fixture's workspace with an extraction folder that lives for this
  // call alone. The default callback never cancels.
  Run copy(const QList<PendingMediaJob>& jobs, std::function<bool()> cancelled = [] { return false; }) {
    Run run;
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/tivro-pp-XXXXXX"));
    const PpMediaProgress progress = [&run](int done, int total, const QString& current) {
      run.progress << std::make_tuple(done, total, current);
    };
    run.result = await(runPpMediaJobs(jobs, cancelled, mediaService(workspace()), progress, slides(workspace()), folder.path()));
    // This has to be checked before folder goes out of scope, because QTemporaryDir then removes
    // the directory with whatever was left in it. Every test copies through this helper, so failed
    // and cancelled runs are covered too.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty()) << "temporary files left";
    return run;
  }
  // Looks the presentation up by its stored id, such as pp7:ID-A for a file whose own id is id-a,
  // and then loads its deck through a new repository.
  QList<Slide> slidesOf(const QString& externalId) {
    const std::optional<ContentPresentation> p = await(content(workspace()).findPresentationByExternalId(externalId));
    EXPECT_TRUE(p);
    return await(slides(workspace()).getDeck(p->deckId))->slides;
  }
};

TEST_F(PpMediaJobsTest, OneImportPerFileEverySlidePatchedAndReusedNextTime) {
  ppPut(show() + "/Media/loop.png", ppPng(8));
  // Three songs show the same picture (behind both their slides); one names a file outside
  // the show, which is never copied.
  ppPut(show() + "/Libraries/Songs/A.pro", ppSong("id-a", "A", {"Verse", "Chorus"}, "loop.png"));
  ppPut(show() + "/Libraries/Songs/B.pro", ppSong("id-b", "B", {"Verse", "Chorus"}, "loop.png"));
  ppPut(show() + "/Libraries/Songs/C.pro", ppSong("id-c", "C", {"Verse", "Chorus"}, "loop.png"));
  ppPut(files_.filePath("secret.png"), ppPng(4, Qt::blue));
  ppPut(show() + "/Libraries/Songs/D.pro",
        ppSong("id-d", "D", {"Verse", "Chorus"}, ("file://" + files_.filePath("secret.png")).toStdString()));
  const PpTextImportResult text = write(scanShow(), PpDuplicatePolicy::skip);
  // Four songs of two slides give 4 x 2 = 8 jobs, since the first slide's background also stays
  // behind the second. Jobs 6 and 7 are D's slides: they are still listed but carry no file.
  ASSERT_EQ(text.mediaJobs.size(), 8);
  EXPECT_FALSE(text.mediaJobs[6].file);
  EXPECT_FALSE(text.mediaJobs[7].file);
  const Run run = copy(text.mediaJobs);
  // copied counts files and not jobs: six jobs share loop.png, so one copy serves them all. D's
  // jobs without a file raise no warning.
  EXPECT_EQ(run.result.copied, 1);
  EXPECT_TRUE(run.result.warnings.isEmpty());
  EXPECT_EQ(mediaFiles().size(), 1);
  using P = std::tuple<int, int, QString>;
  // The total is the number of distinct files, here 1. The first report names the file about to be
  // copied; the closing one has done equal to total and an empty name.
  EXPECT_EQ(run.progress, (QList<P>{P{0, 1, QStringLiteral("loop.png")}, P{1, 1, QString()}}));
  QSet<QString> paths;
  for (const char* id : {"pp7:ID-A", "pp7:ID-B", "pp7:ID-C"}) {
    const Slide first = slidesOf(QString::fromLatin1(id)).first();
    ASSERT_TRUE(first.background.imagePath) << id;
    paths.insert(*first.background.imagePath);
    EXPECT_TRUE(first.background.imageMediaKey);
  }
  EXPECT_EQ(paths.size(), 1);
  EXPECT_FALSE(slidesOf(QStringLiteral("pp7:ID-D")).first().background.imagePath);
  EXPECT_EQ(count("SELECT COUNT(*) FROM media_items WHERE source_path LIKE '%secret.png'"), 0);

  const PpTextImportResult update = write(scanShow(), PpDuplicatePolicy::update);
  // The update yields jobs for the same picture again. copied is still 1 because a reused file
  // counts as well, while the row count below shows that no second media item was made.
  EXPECT_EQ(copy(update.mediaJobs).result.copied, 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM media_items"), 1);
}

TEST_F(PpMediaJobsTest, BundleEntriesGoThroughNumberedTemporaryFiles) {
  using namespace pp7;
  rv::data::Presentation p = presentation("id-bundle", "Bundle song");
  addMedia(addCue(p, "c1"), "", true, Layer::background, 10, "Media/Loop.MOV");
  rv::data::Cue& second = addCue(p, "c2");
  addMedia(second, "", false, Layer::foreground, 10, "Media/logo");
  addMedia(addCue(p, "c3"), "", false, Layer::foreground, 10, "Media/missing.png");
  const QString bundle = files_.filePath(QStringLiteral("Song.probundle"));
  // The length 24 (4 + 8 + 4 + 8 bytes) must be given, because the literal starts with a zero byte
  // and would otherwise be read as an empty string. It is split after \x18 because the f that
  // follows is a hex digit and would be taken into the escape.
  const QByteArray clip = QByteArray("\x00\x00\x00\x18" "ftypqt  \x00\x00\x02\x00" "qt  qt  ", 24) + QByteArray(64, '\0');
  writeZip(bundle, {{QStringLiteral("Song.pro"), encode(p)}, {QStringLiteral("Media/Loop.MOV"), clip},
                    {QStringLiteral("Media/logo"), ppPng(6)}});
  const PpScan scan = scanSource(bundle, {.homeDir = files_.path()});
  ASSERT_EQ(scan.presentations.size(), 1);
  const PpTextImportResult text = write(scan, PpDuplicatePolicy::skip);
  // Three backgrounds plus the logo and the missing picture make 3 + 1 + 1 = 5 jobs.
  ASSERT_EQ(text.mediaJobs.size(), 5);  // the video stays behind all three slides
  const Run run = copy(text.mediaJobs);
  EXPECT_EQ(run.result.copied, 2) << (run.result.warnings.isEmpty() ? std::string() : run.result.warnings[0].detail.toStdString());
  const SqlResult rows = await(db_->select(QStringLiteral("SELECT source_path, display_name FROM media_items ORDER BY id")));
  ASSERT_EQ(rows.rowCount(), 2);
  // The recorded source is pp:, the bundle's path, # and the entry name. The temporary file's path
  // would be useless here, as it no longer exists after the run.
  EXPECT_EQ(rows.value(0, 0).text(), QStringLiteral("pp:") + bundle + QStringLiteral("#Media/Loop.MOV"));
  EXPECT_EQ(rows.value(0, 1).text(), QStringLiteral("Loop.MOV"));
  EXPECT_EQ(rows.value(1, 1).text(), QStringLiteral("logo"));
  const QList<Slide> deck = slidesOf(QStringLiteral("pp7:ID-BUNDLE"));
  EXPECT_TRUE(deck[0].background.videoPath);
  EXPECT_TRUE(deck[0].background.videoLoop);
  ASSERT_EQ(deck[1].elements.size(), 1);
  EXPECT_FALSE(deck[1].elements[0].as<ImageSlideElement>()->filePath.isEmpty());
  EXPECT_TRUE(deck[2].elements.isEmpty());  // the missing picture's placeholder is gone
}

TEST_F(PpMediaJobsTest, AnEntryThatCannotBeExtractedWarnsWithItsOwnError) {
  using namespace pp7;
  rv::data::Presentation p = presentation("id-gone", "Gone");
  addMedia(addCue(p, "c1"), "", false, Layer::background, 10, "Media/pic.png");
  const QString bundle = files_.filePath(QStringLiteral("Gone.probundle"));
  writeZip(bundle, {{QStringLiteral("Gone.pro"), encode(p)}, {QStringLiteral("Media/pic.png"), ppPng(6)}});
  const PpScan scan = scanSource(bundle, {.homeDir = files_.path()});
  const PpTextImportResult text = write(scan, PpDuplicatePolicy::skip);
  // The job was planned from the scan, when the entry was still in the bundle, so the failure can
  // only show up once the job runs.
  ASSERT_EQ(text.mediaJobs.size(), 1);
  // The bundle changed after the scan: its picture is not in it any more.
  writeZip(bundle, {{QStringLiteral("Gone.pro"), encode(p)}});
  const Run run = copy(text.mediaJobs);
  EXPECT_EQ(run.result.copied, 0);
  ASSERT_EQ(run.result.warnings.size(), 1);
  EXPECT_EQ(run.result.warnings[0].kind, PpWarningKind::unreadable);
  EXPECT_EQ(run.result.warnings[0].subject, QStringLiteral("pic.png"));
  EXPECT_TRUE(run.result.warnings[0].detail.contains(QStringLiteral("Media/pic.png is not in the zip")))
      << run.result.warnings[0].detail.toStdString();
  EXPECT_TRUE(mediaFiles().isEmpty());
}

TEST_F(PpMediaJobsTest, ASlideShowingOnePictureTwiceKeepsBothChanges) {
  using namespace pp7;
  rv::data::Presentation p = presentation("id-twice", "Twice");
  rv::data::Cue& cue = addCue(p, "c1");
  addMedia(cue, "", false, Layer::background, 10, "Media/pic.png");
  addMedia(cue, "", false, Layer::foreground, 10, "Media/pic.png");
  addMedia(addCue(p, "c2"), "", false, Layer::foreground, 10, "Media/pic.png");
  ppPut(show() + "/Media/pic.png", ppPng(8));
  ppPut(show() + "/Libraries/Songs/Twice.pro", encode(p));
  const PpTextImportResult text = write(scanShow(), PpDuplicatePolicy::skip);
  // Slide 1 has a background and a foreground, slide 2 the inherited background and its own
  // foreground: 2 + 2 = 4 jobs for one file.
  ASSERT_EQ(text.mediaJobs.size(), 4);  // the background stays behind the second slide
  EXPECT_EQ(copy(text.mediaJobs).result.copied, 1);
  const QList<Slide> deck = slidesOf(QStringLiteral("pp7:ID-TWICE"));
  ASSERT_EQ(deck.size(), 2);
  for (const Slide& slide : deck) {
    ASSERT_TRUE(slide.background.imagePath);
    ASSERT_EQ(slide.elements.size(), 1);
    const auto* image = slide.elements[0].as<ImageSlideElement>();
    ASSERT_NE(image, nullptr);
    // Both changes to a slide must survive. If the second patch started from the slide as it was
    // before the first, the background or the element would lose its path.
    EXPECT_EQ(image->filePath, *slide.background.imagePath);
  }
}

TEST_F(PpMediaJobsTest, CancelBeforeTheFirstFileCopiesNothing) {
  ppPut(show() + "/Media/a.png", ppPng(8));
  ppPut(show() + "/Libraries/Songs/A.pro", ppSong("id-a", "A", {"Verse", "Chorus"}, "a.png"));
  const PpTextImportResult text = write(scanShow(), PpDuplicatePolicy::skip);
  const Run run = copy(text.mediaJobs, [] { return true; });
  EXPECT_TRUE(run.result.cancelled);
  EXPECT_EQ(run.result.copied, 0);
  using P = std::tuple<int, int, QString>;
  // The total is known although nothing was copied, so the single report says 0 of 1. Its name is
  // empty because no file was started.
  EXPECT_EQ(run.progress, (QList<P>{P{0, 1, QString()}}));
  EXPECT_TRUE(mediaFiles().isEmpty());
}

}  // namespace
}  // namespace tivro::test
