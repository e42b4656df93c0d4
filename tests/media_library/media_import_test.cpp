// Importing into the library: rows, copies, reuse and repair, batches, and listing them back.
#include <QFileInfo>

#include "features/media_library/state/media_lengths.h"
#include "media_fixture.h"

using namespace tivro;
using namespace tivro::test;

namespace {

// Imports files into a real database and data folder, then checks what is left there: the row, the
// managed copy, the still and the length. The fixture's service() makes fake stills, so tests that
// need real stills, or rows without a length, build their own MediaImportService over the same
// database. Tests that need playable files make them with ffmpeg and skip themselves without it.
// The length test then runs the background filler over such rows and counts its probes, and the
// last tests cover batches and listing.
TEST(MediaImportTypes, ExtensionsGiveTypeAndMime) {
  const struct {
    const char* path;
    std::optional<MediaItemType> asked;
    MediaItemType type;
    const char* mime;
  } cases[] = {
      {"/a/b.PNG", {}, MediaItemType::image, "image/png"},      {"/a/b.tiff", {}, MediaItemType::image, "image/*"},
      {"/a/b.MP3", {}, MediaItemType::audio, "audio/mpeg"},     {"/a/b.mkv", {}, MediaItemType::video, "video/x-matroska"},
      {"/a/b.png", MediaItemType::video, MediaItemType::video, "video/*"}, {"/a/.mp4", {}, MediaItemType::image, "image/*"},
  };
  for (const auto& c : cases) {
    const MediaItemType type = c.asked.value_or(MediaImportService::detectType(c.path));
    EXPECT_EQ(type, c.type) << c.path;
    EXPECT_EQ(MediaImportService::detectMimeType(c.path, type), c.mime) << c.path;
  }
  EXPECT_TRUE(MediaImportService::generateMediaKey(MediaItemType::video).startsWith("video_"));
}

class MediaImportTest : public MediaFixture {};

TEST_F(MediaImportTest, ImportsACopyWithItsRowHashAndSize) {
  const QString source = picture(QStringLiteral("sunrise.JPG"), {64, 48});
  const MediaItemRecord item = await(service().importFile(source));
  EXPECT_EQ(item.displayName, "sunrise.JPG");
  // The copy's extension is put in lower case, while the display name keeps the spelling of the
  // source.
  EXPECT_EQ(QFileInfo(item.filePath).fileName(), "sunrise.jpg");
  EXPECT_EQ(item.metadataText, "sunrise.JPG sunrise.JPG sunrise.jpg image image/jpeg");
  // picture() writes PNG bytes whatever the name says, so the size is read from the content
  // although the MIME type follows the .JPG extension.
  EXPECT_EQ(item.widthPx, 64);
  EXPECT_EQ(item.heightPx, 48);
  EXPECT_EQ(item.sourcePath, source);
  const MediaItemRow row = await(db_->selectRows(db_->mediaItems())).front();
  EXPECT_EQ(row.workspaceId, workspace());
  EXPECT_EQ(row.mediaKey, item.mediaKey);
  ASSERT_TRUE(row.hash.has_value());
  // 64 characters are the 32 bytes of a SHA-256 digest in hex.
  EXPECT_EQ(row.hash->size(), 64);
  EXPECT_EQ(row.sizeBytes, QFileInfo(item.filePath).size());
  EXPECT_TRUE(row.hashCheckedMtimeMs.has_value());
  // The new row is searchable at once, and the picture is left where it was.
  EXPECT_EQ(await(container_->read(productionContentRepositoryProvider)->getMediaItems(10, {.query = QStringLiteral("sunr")})).size(), 1);
  EXPECT_TRUE(QFileInfo::exists(source));
}

TEST_F(MediaImportTest, ADisplayNameWithoutExtensionKeepsTheFilesOwnAndItsType) {
  // As an export or a package brings them: the name shown, the bytes staged under another name.
  const QString staged = picture(QStringLiteral("staged-1.png"));
  const MediaItemRecord item =
      await(service().importFile(staged, {.displayNameOverride = QStringLiteral("Sunrise Hills"),
                                          .preferredName = QStringLiteral("Sunrise Hills"),
                                          .preferredType = MediaItemType::image}));
  EXPECT_EQ(item.displayName, "Sunrise Hills");
  // The preferred name gives the stem, with its space turned into an underscore, and the staged
  // file gives the extension. Without that the copy would have no extension to tell its type by.
  EXPECT_EQ(QFileInfo(item.filePath).fileName(), "Sunrise_Hills.png");
  EXPECT_EQ(await(db_->selectRows(db_->mediaItems())).front().mimeType, "image/png");
}

// A picture that can't be decoded is still taken, only without a size. What isn't a regular file
// is turned away with the same message as a missing one.
TEST_F(MediaImportTest, UndecodablePicturesImportWithoutSizeAndOddFilesCountAsMissing) {
  const MediaItemRecord text = await(service().importFile(textFile(QStringLiteral("notes.png"))));
  EXPECT_EQ(text.widthPx, std::nullopt);
  EXPECT_EQ(text.mimeType, "image/png");
  // A missing file, a folder, a pipe and a device. Opening a pipe nobody writes to would block, so
  // the import has to turn it away before it reads.
  for (const QString& path : {files_.filePath("gone.png"), files_.path(), namedPipe("pipe.mp4"), QStringLiteral("/dev/null")}) {
    try {
      await(service().importFile(path));
      ADD_FAILURE() << "imported " << path.toStdString();
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), "Selected media file no longer exists.");
    }
  }
  // Only notes.png has a row, so the refused paths left none behind.
  EXPECT_EQ(rowCount(), 1);
}

TEST_F(MediaImportTest, ReusesBySourceRepairsALostCopyAndCopiesAgainOnRequest) {
  const QString source = picture(QStringLiteral("logo.png"));
  const MediaItemRecord first = await(service().importFile(source));
  // The same source gives the same row back, with no second row and no second copy.
  EXPECT_EQ(await(service().importFile(source)).id, first.id);
  EXPECT_EQ(rowCount(), 1);
  EXPECT_EQ(filesIn("images"), QStringList{"logo.png"});

  // The managed copy went missing: importing again brings it back under the same path.
  QFile::remove(first.filePath);
  const MediaItemRecord repaired = await(service().importFile(source));
  EXPECT_EQ(repaired.id, first.id);
  EXPECT_EQ(repaired.filePath, first.filePath);
  EXPECT_TRUE(QFileInfo(first.filePath).isFile());

  // With reuse off the same source gives a new row and a new copy, and since logo.png is taken the
  // copy becomes logo_2.png.
  const MediaItemRecord second = await(service().importFile(source, {.reuseExistingBySourcePath = false}));
  EXPECT_NE(second.mediaKey, first.mediaKey);
  EXPECT_EQ(QFileInfo(second.filePath).fileName(), "logo_2.png");
  // The source path stays with the first row alone, the one a later import of this source should
  // find.
  EXPECT_EQ(second.sourcePath, std::nullopt);
  EXPECT_EQ(rowCount(), 2);
}

// The first import keeps the video although its still failed. The second finds the row by its
// source, tries the still again and writes the path into that same row.
TEST_F(MediaImportTest, VideosGetAStillAndARetryWhenTheFirstFailed) {
  const QString source = textFile(QStringLiteral("Intro Clip.mp4"), "frames");
  stills_->fail = true;
  const MediaItemRecord first = await(service().importFile(source));
  EXPECT_EQ(first.thumbnailPath, std::nullopt);
  stills_->fail = false;
  const MediaItemRecord again = await(service().importFile(source));
  EXPECT_EQ(again.id, first.id);
  ASSERT_TRUE(again.thumbnailPath.has_value());
  EXPECT_TRUE(QFileInfo(*again.thumbnailPath).fileName().startsWith("Intro_Clip_"));
  EXPECT_EQ(await(db_->selectRows(db_->mediaItems())).front().thumbnailPath, again.thumbnailPath);
  // One failed request and one that worked; finding the row again costs no further request.
  EXPECT_EQ(stills_->calls, 2);
}

TEST_F(MediaImportTest, RealClipsGetAStillAndATruncatedOneImportsWithout) {
  const QString clipPath = clip(QStringLiteral("clip.mp4"));
  if (clipPath.isEmpty()) GTEST_SKIP() << "ffmpeg is not installed";
  QFile whole(clipPath);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  // The first 2000 bytes of a real clip: a file with the right name whose video can't be read to
  // the end.
  const QString truncated = textFile(QStringLiteral("broken.mp4"), whole.read(2000));
  auto stills = std::make_shared<VideoThumbnailService>(storage_);
  // The fixture's generator paints a still for whatever it is given, even the broken clip, so this
  // test needs a service with the real one.
  MediaImportService real({.database = db_,
                           .storage = storage_,
                           .thumbnailGenerator = [stills](QString path) { return stills->ensureThumbnailForVideo(path); }});
  const MediaItemRecord good = await(real.importFile(clipPath));
  ASSERT_TRUE(good.thumbnailPath.has_value());
  EXPECT_FALSE(QImage(*good.thumbnailPath).isNull());
  const MediaItemRecord broken = await(real.importFile(truncated));
  EXPECT_EQ(broken.thumbnailPath, std::nullopt);
  EXPECT_TRUE(QFileInfo(broken.filePath).isFile());
}

TEST_F(MediaImportTest, VideosAndAudioGetTheirLengthAndUnreadableOnesImportWithout) {
  const QString video = clip(QStringLiteral("clip.mp4"));
  const QString audio = tone(QStringLiteral("tone.wav"));
  if (video.isEmpty() || audio.isEmpty()) GTEST_SKIP() << "ffmpeg is not installed";
  QFile whole(video);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const struct {
    QString path;
    // An empty value means that the row must have none, as with the size of a sound or everything
    // about an unreadable file.
    std::optional<qint64> durationMs, widthPx, heightPx;
  } cases[] = {
      {video, 1000, 160, 90},
      {audio, 1000, std::nullopt, std::nullopt},
      {textFile(QStringLiteral("cut.mp4"), whole.read(2000)), std::nullopt, std::nullopt, std::nullopt},
      {textFile(QStringLiteral("noise.mp3"), QByteArray(4096, '\x5a')), std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const QString name = QFileInfo(c.path).fileName();
    const MediaItemRecord item = await(service().importFile(c.path));
    EXPECT_TRUE(QFileInfo(item.filePath).isFile()) << name.toStdString();
    EXPECT_EQ(item.durationMs.has_value(), c.durationMs.has_value()) << name.toStdString();
    if (item.durationMs && c.durationMs) {
      // 50 ms either way, since an encoded file need not last exactly one second.
      EXPECT_NEAR(double(*item.durationMs), double(*c.durationMs), 50) << name.toStdString();
    }
    EXPECT_EQ(item.widthPx, c.widthPx) << name.toStdString();
    EXPECT_EQ(item.heightPx, c.heightPx) << name.toStdString();
    const std::vector<MediaItemRow> rows = await(db_->selectRows(db_->mediaItems(), {.where = db_->mediaItems().id().equals(item.id)}));
    ASSERT_EQ(rows.size(), 1u);
    // The length has to be in the stored row as well, not just in the record the import returned.
    EXPECT_EQ(rows.front().durationMs, item.durationMs) << name.toStdString();
  }
}

// The FFmpeg probe, counted.
class MediaLengthsTest : public MediaFixture {
 protected:
  // The probe counts the call and then does the real FFmpeg work. It shares the counter with the
  // test, so the calls can be read while the container still holds the probe.
  MediaLengthsTest() {
    extraOverrides_.push_back(videoMetadataProbeProvider.overrideWithValue(VideoMetadataProbe([probes = probes_](QString path) {
      ++*probes;
      return probeWithFfmpeg(path);
    })));
  }
  std::shared_ptr<int> probes_ = std::make_shared<int>(0);
};

TEST_F(MediaLengthsTest, ItemsWithoutALengthGetItInTheBackgroundAndKeepTheirPlace) {
  const QString video = clip(QStringLiteral("clip.mp4"));
  const QString audio = tone(QStringLiteral("tone.wav"));
  if (video.isEmpty() || audio.isEmpty()) GTEST_SKIP() << "ffmpeg is not installed";
  // As the library was before lengths were read at import.
  MediaImportService unread({.database = db_, .workspaceId = workspace(), .storage = storage_});
  const MediaItemRecord reimported = await(unread.importFile(clip(QStringLiteral("again.mp4"))));
  const MediaItemRecord v = await(unread.importFile(video));
  const MediaItemRecord a = await(unread.importFile(audio));
  const MediaItemRecord broken = await(unread.importFile(textFile(QStringLiteral("broken.mov"), "not a film")));
  for (const MediaItemRecord& item : {reimported, v, a, broken}) ASSERT_EQ(item.durationMs, std::nullopt);
  // Gives each row its own id as the time of its last update, a value no clock would write, so a
  // later touch of that column shows.
  await(db_->execute(QStringLiteral("UPDATE media_items SET updated_at = id")));

  // Importing the same source again finds the item and reads its length.
  const MediaItemRecord again = await(service().importFile(reimported.sourcePath.value()));
  EXPECT_EQ(again.id, reimported.id);
  ASSERT_TRUE(again.durationMs.has_value());
  EXPECT_EQ(again.widthPx, 160);

  // Started after the imports, so the first pass finds v, a and broken.mov without a length;
  // again.mp4 already got its own from the second import.
  startMediaLengths(*container_);
  auto& filler = container_->read(mediaLengthFillerProvider.controller());
  ASSERT_TRUE(waitUntil([&] { return filler.state() == 2; }));
  // Keyed by id, so the checks don't depend on the order in which the rows come back. Each call
  // reads the table anew.
  const auto rows = [&] {
    std::map<qint64, MediaItemRow> byId;
    for (const MediaItemRow& row : await(db_->selectRows(db_->mediaItems()))) byId[row.id] = row;
    return byId;
  };
  std::map<qint64, MediaItemRow> now = rows();
  EXPECT_NEAR(double(now[v.id].durationMs.value_or(0)), 1000, 50);
  EXPECT_EQ(now[v.id].widthPx, 160);
  EXPECT_NEAR(double(now[a.id].durationMs.value_or(0)), 1000, 50);
  // A sound gets its length but no width, so the filler must not write a size of zero.
  EXPECT_EQ(now[a.id].widthPx, std::nullopt);
  EXPECT_EQ(now[broken.id].durationMs, std::nullopt);
  for (const MediaItemRecord& item : {v, a, broken}) EXPECT_EQ(now[item.id].updatedAt, item.id) << "a length read is no edit";
  EXPECT_EQ(*probes_, 4);  // the one imported again, then each item without a length once

  // A later change to the library starts another pass, which leaves the unreadable file alone.
  const MediaItemRecord later = await(unread.importFile(clip(QStringLiteral("later.mp4"))));
  // Waits for the pass to end as well, so a second probe of the unreadable file would already be
  // in the count below.
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return filler.state() == 3 && !filler.isRunning(); }));
  EXPECT_TRUE(rows()[later.id].durationMs.has_value());
  // One more than before: later.mp4 was probed and broken.mov was not tried again.
  EXPECT_EQ(*probes_, 5);
}

TEST_F(MediaImportTest, BatchReportsProgressAndFailuresAndStopsWhenCancelled) {
  const QStringList paths{picture("a.png"), files_.filePath("missing.png"), picture("c.png")};
  QList<MediaImportProgress> reports;
  const MediaImportBatch batch =
      await(service().importBatch(paths, {}, [&](const MediaImportProgress& p) { reports << p; }));
  EXPECT_EQ(batch.imported.size(), 2);
  ASSERT_EQ(batch.failures.size(), 1);
  EXPECT_EQ(batch.failures[0]->fileName, "missing.png");
  EXPECT_EQ(batch.failures[0]->message, "Selected media file no longer exists.");
  // Each report comes before its file and gives the number already done; a last one with no name
  // closes the batch. The failed file counts as done too, so the number goes from 1 to 2 after
  // missing.png.
  EXPECT_EQ(reports, (QList<MediaImportProgress>{{0, 3, "a.png"}, {1, 3, "missing.png"}, {2, 3, "c.png"}, {3, 3, ""}}));

  // The cancel check says yes from the start, so it has to be asked before the first file for
  // nothing to be imported.
  const MediaImportBatch cancelled = await(service().importBatch(paths, [] { return true; }));
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_TRUE(cancelled.imported.isEmpty());
}

TEST_F(MediaImportTest, ListingSearchAndFiltersStayInTheWorkspace) {
  auto repository = container_->read(productionContentRepositoryProvider);
  const MediaItemRecord sunVideo = await(service().importFile(textFile("sun.mp4", "v")));
  const MediaItemRecord sunPicture = await(service().importFile(picture("sun.png")));
  // Imported last, so the sounds are the newest rows and fill an unfiltered list of two. That is
  // what makes the filter for pictures and videos worth checking.
  for (int i = 0; i < 3; ++i) await(service().importFile(textFile(QStringLiteral("tone%1.mp3").arg(i), "a")));
  // A row of another workspace and a lenient stored type.
  await(db_->execute(QStringLiteral("INSERT INTO media_items (media_key, workspace_id, media_type, file_path, display_name, "
                                    "created_at, updated_at) VALUES ('other', 'church.x', 'image', '/x', 'sun other', 1, 1)")));
  // A capital letter and a trailing space in the stored type must still read as video, both in the
  // filter and in the record returned.
  await(db_->execute(QStringLiteral("UPDATE media_items SET media_type = 'Video ' WHERE id = ?"), {sunVideo.id}));

  // A query of nothing but spaces counts as no query; taken literally it would match none of these
  // names.
  const QList<MediaItemRecord> all = await(repository->getMediaItems(2, {.query = QStringLiteral("   ")}));
  ASSERT_EQ(all.size(), 2);
  EXPECT_EQ(all[0].type, MediaItemType::audio);  // newest update first
  const QList<MediaItemRecord> visual = await(repository->getMediaItems(2, {.picturesAndVideosOnly = true}));
  ASSERT_EQ(visual.size(), 2);  // audio is left out before the bound
  const QList<MediaItemRecord> videos =
      await(repository->getMediaItems(10, {.query = QStringLiteral("sun"), .type = MediaItemType::video}));
  ASSERT_EQ(videos.size(), 1);
  EXPECT_EQ(videos[0].id, sunVideo.id);
  EXPECT_EQ(videos[0].type, MediaItemType::video);
  // The other workspace's row is named "sun other" and matches the query, so only the workspace
  // limit can keep it out.
  for (const auto& item : await(repository->getMediaItems(10, {.query = QStringLiteral("sun")})))
    EXPECT_NE(item.mediaKey, "other");
  EXPECT_EQ(sunPicture.type, MediaItemType::image);
}

}  // namespace
