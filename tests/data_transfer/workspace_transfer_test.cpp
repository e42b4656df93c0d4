// Export of a workspace into a file and import of that file into another workspace, on a real
// database, real media files and real archives.
#include "transfer_fixture.h"

#include <QCryptographicHash>
#include <zip.h>

#include "features/content/data/sql_content_repository.h"
#include "features/slides/data/sql_slides_repository.h"
#include "features/slides/data/stored_background_image.h"

using namespace tivro;
using namespace tivro::test;
using namespace Qt::StringLiterals;

namespace {

const QString kSource = u"church.a"_s;
const QString kTarget = u"church.b"_s;

// Lists the entries in archive order, which the tests compare as well. A file that cannot be
// opened gives an empty list, so the comparison fails instead of crashing.
QStringList entryNames(const QString& path) {
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  QStringList names;
  if (!archive) return names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) names << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
  // Closes the archive without writing anything back, which is all a read-only look needs.
  zip_discard(archive);
  return names;
}

// Returns the unpacked bytes of one entry. A missing archive or entry gives an empty array, the
// same as an empty entry, so callers that parse the result fail at the parse.
QByteArray entryBytes(const QString& path, const QString& name) {
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  QByteArray out;
  zip_file_t* file = archive ? zip_fopen(archive, name.toUtf8().constData(), 0) : nullptr;
  if (file) {
    char buffer[4096];
    // zip_fread returns 0 at the end and a negative number on an error; both end the loop.
    for (zip_int64_t n; (n = zip_fread(file, buffer, sizeof buffer)) > 0;) out.append(buffer, qsizetype(n));
    zip_fclose(file);
  }
  if (archive) zip_discard(archive);
  return out;
}

QString sha256(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Runs a task and returns how it failed. Export exceptions give their bare message, while other
// standard exceptions get the prefix "other: ", so a test can tell which kind was thrown. The
// task's result is dropped.
template <class T>
QString failureOf(QCoro::Task<T>&& task) {
  try {
    await(std::move(task));
  } catch (const TivroDataExportException& e) {
    return e.message();
  } catch (const std::exception& e) {
    return u"other: "_s + QString::fromUtf8(e.what());
  }
  return u"no failure"_s;
}

// One library's shows: a song whose first slide shows a library picture by key and whose second
// holds a loose picture by path only (contained, with a margin) and as an element.
class WorkspaceTransferTest : public TransferTest {
 protected:
  // Fills the source workspace with one of each thing a shows export carries. The expected counts,
  // ids and names in the tests below come from here, so a change here means changing them too.
  void seed() {
    pic = importPicture(kSource, u"sun.png"_s);
    // Named by path only, but in the data folder: it travels with the export.
    loose = picture(u"loose photo.png"_s, Qt::red, data_.filePath(u"pictures"_s));
    SqlContentRepository repo(db_, kSource);
    const ContentLibrary library = await(repo.createLibrary(u"Songs"_s));
    Song song;
    // "gone" names a slide that the deck does not have. The import must drop it, leaving two ids
    // in the section.
    song.sections << SongSection{.id = u"v1"_s, .name = u"Verse"_s, .slideIds = {u"s1"_s, u"s2"_s, u"gone"_s}};
    // The 5000 ms fade is longer than the import allows and comes out as 2000 ms in the round
    // trip.
    NewPresentation fresh{.title = u"Amazing"_s, .libraryId = library.id, .type = PresentationType::song,
                          .transition = PresentationTransition{PresentationTransitionType::fade, 5000}, .song = song};
    presentation = await(repo.createPresentation(fresh));

    Slide first;
    first.id = u"s1"_s;
    // Key and path both point at the library picture, so the import has to replace both.
    first.background.imageMediaKey = pic.mediaKey;
    first.background.imagePath = pic.filePath;
    Slide second;
    second.id = u"s2"_s;
    second.order = 1;
    second.background.colorValue = 0xFF112233;
    // No media key is set, so the export has to find this file through its path alone.
    second.background.imagePath = loose;
    // Fit and margin belong to a path-only picture here, and the tests check that they survive
    // both the export and the import.
    second.background.imageFit = SlideBackgroundImageFit::fitToScreen;
    second.background.imageMargin = 0.2;
    ImageSlideElement photo;
    photo.id = u"photo"_s;
    // The same file as the background: two uses of one picture must end up as one media item.
    photo.filePath = loose;
    TextSlideElement box;
    box.id = u"box"_s;
    box.text = u"Grace"_s;
    second.elements = {SlideElement(photo), SlideElement(box)};
    // The deck is stored under the presentation's own deck id, which links the slides to the song.
    SlideDeck deck{presentation.deckId, u"Amazing"_s, {first, second}, 1, std::nullopt};
    await(SqlSlidesRepository(db_, kSource).upsertDeck(deck));

    const ContentPlaylist playlist = await(repo.createPlaylist(u"Sunday"_s));
    // The song is added before the header, and this order is what the round trip expects from
    // sort_order.
    await(repo.addPresentationToPlaylist(playlist.id, presentation.id));
    await(repo.addHeaderToPlaylist(playlist.id, u"Welcome"_s));
    await(db_->insert(db_->lyricsDocuments(),
                      LyricsDocumentsCompanion::insert(u"doc"_s, u"Hymn"_s, 3, {.workspaceId = kSource})));
    // Two lines in one document, so two imports into the target leave four.
    for (qint64 i : {0, 1})
      await(db_->insert(db_->lyricsLines(),
                        LyricsLinesCompanion{.docId = u"doc"_s, .lineOrder = i, .lineText = u"line %1"_s.arg(i)}));
  }

  // Exports from the source workspace and returns the path the file really has, since the service
  // appends the extension to a bare name. The outcome is kept in result for the test to inspect.
  QString exportTo(const QString& name, TivroDataExportSelection selection) {
    const QString path = out_.filePath(name);
    result = await(service(kSource, u"Church A"_s)->exportData(path, selection));
    return TivroDataExportService::withExportExtension(path);
  }

  // pic, loose and presentation are filled by seed(); result belongs to the latest exportTo() and
  // is replaced by the next one.
  MediaItemRecord pic;
  QString loose;
  ContentPresentation presentation;
  TivroDataExportResult result;
};

}  // namespace

TEST_F(WorkspaceTransferTest, ShowsExportCarriesTheMediaTheySlidesUseUnderTheirEntryNames) {
  seed();
  // Lies in the media library of the same workspace, so its absence shows that a shows export
  // follows the slides and not the library.
  importPicture(kSource, u"unused.png"_s, Qt::blue);  // not referenced: stays out
  const QString file = exportTo(u"Sunday"_s, {.shows = true});
  EXPECT_TRUE(file.endsWith(u"Sunday.tivroexport"_s));

  QFile looseFile(loose);
  ASSERT_TRUE(looseFile.open(QIODevice::ReadOnly));
  const QString looseHash = sha256(looseFile.readAll());
  // An entry name is the stem of the display name, an underscore, a part that makes it unique, and
  // the extension. For a library item the unique part is the stem of its media key.
  const QString libraryEntry = u"media/images/sun.png_"_s + safeArchiveStem(pic.mediaKey) + u".png"_s;
  // A file without a media row uses the first 12 hex digits of its hash instead, and the blank in
  // its name becomes an underscore: "loose_photo.png_", 12 digits, ".png".
  const QString directEntry = u"media/images/loose_photo.png_"_s + looseHash.left(12) + u".png"_s;
  // The order counts too: the library picture, then the direct one, and the two JSON files after
  // the media.
  EXPECT_EQ(entryNames(file), (QStringList{libraryEntry, directEntry, u"manifest.json"_s, u"data/export.json"_s}));
  // Hidden files are included so that a leftover temporary file with a leading dot would be
  // noticed.
  EXPECT_TRUE(QDir(out_.path()).entryList(QDir::Files | QDir::Hidden).size() == 1) << "no temporary file stays";

  const ExportJson manifest = ExportJson::parse(entryBytes(file, u"manifest.json"_s).toStdString());
  EXPECT_EQ(manifest["schemaVersion"], 2);
  EXPECT_EQ(manifest["packageKind"], "tivro_data_export");
  EXPECT_EQ(manifest["sourceWorkspaceId"], "church.a");
  EXPECT_EQ(manifest["sourceWorkspaceName"], "Church A");
  EXPECT_EQ(manifest["selection"].dump(), R"({"shows":true,"media":false,"scripture":false,"settings":false})");
  // The library count is read from the database, because the workspace may hold libraries besides
  // the one seed() creates. The two media items are the sun and the loose picture; the latter is
  // used twice and counted once.
  const TivroDataExportCounts expected{.libraries = scalar(u"SELECT COUNT(*) FROM libraries WHERE workspace_id = 'church.a'"_s),
                                       .presentations = 1, .playlists = 1, .playlistEntries = 2, .slides = 2,
                                       .mediaItems = 2, .lyricsDocuments = 1};
  EXPECT_EQ(TivroDataExportCounts::fromJson(manifest["counts"]), expected);
  // The counts handed to the caller must agree with those written into the manifest.
  EXPECT_EQ(result.counts, expected);

  const QByteArray contentText = entryBytes(file, u"data/export.json"_s);
  // Pins the layout of the content file: indented by two spaces, with the shows first and the
  // libraries first among them.
  EXPECT_TRUE(contentText.startsWith("{\n  \"shows\": {\n    \"libraries\""));
  const TivroDataExportContent content = TivroDataExportContent::fromJson(ExportJson::parse(contentText.toStdString()));
  ASSERT_EQ(content.media.size(), 2);
  // The content lists media by name, while the archive entries begin with the library picture, so
  // the two orders differ on purpose.
  const TivroExportedMediaItem& direct = content.media[0];  // "loose photo.png" sorts before "sun"
  // The key of a direct file is built from the full hash, not from the 12 digits of its entry
  // name.
  EXPECT_EQ(direct.mediaKey, u"direct_"_s + looseHash);
  EXPECT_EQ(direct.originalFilePath, loose);
  EXPECT_EQ(direct.hash, looseHash);
  EXPECT_EQ(content.media[1].mediaKey, pic.mediaKey);
  EXPECT_EQ(content.media[1].relativePath, libraryEntry);
  // The path-only picture kept its fit and margin on the way out.
  const Slide& second = content.shows->decks.value(0).slides.value(1);
  // The exported slide still holds the original path. It equals originalFilePath of the media
  // item, which gives the import something to match the two by.
  EXPECT_EQ(second.background.imagePath, loose);
  EXPECT_EQ(second.background.imageFit, SlideBackgroundImageFit::fitToScreen);
  EXPECT_DOUBLE_EQ(second.background.imageMargin, 0.2);
  EXPECT_EQ(second.background.colorValue, 0xFF112233);
}

TEST_F(WorkspaceTransferTest, MediaOnlyExportTakesTheWholeMediaLibraryAndNothingElse) {
  seed();
  importPicture(kSource, u"unused.png"_s, Qt::blue);
  importPicture(kTarget, u"other.png"_s, Qt::green);  // another workspace's
  // The flag is the only one set, so whatever else seed() created must stay out.
  const QString file = exportTo(u"media"_s, {.media = true});
  const TivroDataExportContent content =
      TivroDataExportContent::fromJson(ExportJson::parse(entryBytes(file, u"data/export.json"_s).toStdString()));
  // The other parts must be absent altogether, not present and empty.
  EXPECT_FALSE(content.shows);
  EXPECT_FALSE(content.scripture);
  EXPECT_FALSE(content.settings);
  QStringList names;
  for (const auto& m : content.media) names << m.displayName;
  // The loose photo is missing from the list although a slide uses it: it has no row in the media
  // table, and a media export goes by those rows.
  EXPECT_EQ(names, (QStringList{u"sun.png"_s, u"unused.png"_s}));
}

TEST_F(WorkspaceTransferTest, RoundTripAddsWithNewIdsUniqueNamesAndReusedMedia) {
  seed();
  // Settings are selected as well, so that the check of the target's setting keys at the end has
  // something to find.
  const QString file = exportTo(u"all"_s, {.shows = true, .settings = true});
  const auto target = service(kTarget);
  await(target->importData(file));
  const qint64 mediaAfterFirst = scalar(u"SELECT COUNT(*) FROM media_items WHERE workspace_id = 'church.b'"_s);
  // Both pictures now have rows, the loose one too, which had none in the source workspace.
  EXPECT_EQ(mediaAfterFirst, 2);
  EXPECT_TRUE(stagingFolders().isEmpty());

  const TivroDataImportResult second = await(target->importData(file));
  // The expected result starts from the counts of the export, because the second import adds
  // everything again except the media.
  TivroDataExportCounts added = result.counts;
  added.mediaItems = 0;  // both pictures were there from the first import
  EXPECT_EQ(second.counts, added);
  EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM media_items WHERE workspace_id = 'church.b'"_s), mediaAfterFirst)
      << "the second import reuses the copies of the first";
  // The first import keeps the title, since the source's "Amazing" belongs to another workspace;
  // the second finds it taken and adds " 2". Playlists and lyrics follow the same rule.
  EXPECT_EQ(column(u"SELECT title FROM presentations WHERE workspace_id = 'church.b' ORDER BY title"_s),
            (QStringList{u"Amazing"_s, u"Amazing 2"_s}));
  EXPECT_EQ(column(u"SELECT name FROM playlists WHERE workspace_id = 'church.b' ORDER BY name"_s),
            (QStringList{u"Sunday"_s, u"Sunday 2"_s}));
  EXPECT_EQ(column(u"SELECT title FROM lyrics_documents WHERE workspace_id = 'church.b' ORDER BY title"_s),
            (QStringList{u"Hymn"_s, u"Hymn 2"_s}));
  EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM lyrics_lines WHERE doc_id IN "
                   u"(SELECT id FROM lyrics_documents WHERE workspace_id = 'church.b')"_s),
            4);
  // Searched across all workspaces: exactly one row still has the source's id, so the import
  // neither moved nor copied it under that id.
  EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM presentations WHERE id = ?1"_s, {presentation.id}), 1) << "source untouched";
  EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM presentations WHERE workspace_id = 'church.b' AND id = ?1"_s, {presentation.id}),
            0);

  // The imported song: transition clamped, deck in order, slides and song sections on new ids.
  const QString id = column(u"SELECT id FROM presentations WHERE workspace_id = 'church.b' AND title = 'Amazing'"_s).value(0);
  const std::optional<ContentPresentation> imported = await(SqlContentRepository(db_, kTarget).getPresentation(id));
  ASSERT_TRUE(imported);
  // 5000 ms was exported and 2000 ms is stored, while the fade itself is kept.
  EXPECT_EQ(imported->transition.durationMs, 2000);
  EXPECT_EQ(imported->transition.type, PresentationTransitionType::fade);
  EXPECT_TRUE(imported->libraryId);
  const std::optional<SlideDeck> deck = await(SqlSlidesRepository(db_, kTarget).getDeck(id));
  ASSERT_TRUE(deck);
  ASSERT_EQ(deck->slides.size(), 2);
  EXPECT_NE(deck->slides[0].id, u"s1"_s);
  // The section listed s1, s2 and "gone". The first two are translated to the new slide ids in the
  // same order, and the third has no slide to translate to.
  EXPECT_EQ(imported->song->sections.value(0).slideIds, (QList<QString>{deck->slides[0].id, deck->slides[1].id}));

  // Media point at this workspace's copies; the path-only picture keeps its fit and margin.
  const QStringList targetPaths = column(u"SELECT file_path FROM media_items WHERE workspace_id = 'church.b'"_s);
  const SlideBackground& b0 = deck->slides[0].background;
  // An absent path becomes an empty string, which is not among the target's files, so the check
  // fails without touching an empty optional.
  EXPECT_TRUE(targetPaths.contains(b0.imagePath.value_or(QString())));
  // The source's key would point into another workspace, so it must have been exchanged along with
  // the path.
  EXPECT_NE(b0.imageMediaKey, pic.mediaKey);
  const SlideBackground& b1 = deck->slides[1].background;
  EXPECT_TRUE(targetPaths.contains(b1.imagePath.value_or(QString())));
  EXPECT_EQ(b1.imageFit, SlideBackgroundImageFit::fitToScreen);
  EXPECT_DOUBLE_EQ(b1.imageMargin, 0.2);
  const SlideElement first = deck->slides[1].elements.value(0);
  const auto* photo = first.as<ImageSlideElement>();
  ASSERT_TRUE(photo);
  // Background and element named the same file before the export, and both must point at the same
  // copy afterwards.
  EXPECT_EQ(photo->filePath, b1.imagePath.value_or(QString()));
  // Elements get new ids as well; an image element's begins with "image_".
  EXPECT_NE(photo->id, u"photo"_s);
  EXPECT_TRUE(photo->id.startsWith(u"image_"_s));

  // Entries: the header and the song's entry, in order; settings under the target's keys.
  EXPECT_EQ(column(u"SELECT entry_type FROM playlist_entries WHERE playlist_id = "
                   u"(SELECT id FROM playlists WHERE workspace_id = 'church.b' AND name = 'Sunday') ORDER BY sort_order"_s),
            (QStringList{u"presentation"_s, u"header"_s}));
  // The keys contain the target's workspace id. A count of 2 means that both settings were written
  // there and not under the keys of the source.
  EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM app_settings WHERE key IN "
                   u"('workspace.church.b.presentation.settings', 'workspace.church.b.scripture.settings')"_s),
            2);
}

TEST_F(WorkspaceTransferTest, AFileASlideNamesOutsideTheDataFolderIsLeftOutAndListed) {
  seed();
  // Made in files_, not in the data folder. A slide can name any path, and this one must not put
  // the file into the export.
  const QString elsewhere = picture(u"private.png"_s, Qt::green);
  const std::optional<SlideDeck> deck = await(SqlSlidesRepository(db_, kSource).getDeck(presentation.deckId));
  ASSERT_TRUE(deck);
  SlideDeck changed = *deck;
  // With the key gone, the path is the slide's only reference, so the library picture is no longer
  // used either.
  changed.slides[0].background.imageMediaKey.reset();
  changed.slides[0].background.imagePath = elsewhere;
  // Saved under the same deck id, so the changed deck takes the place of the seeded one.
  await(SqlSlidesRepository(db_, kSource).upsertDeck(changed));

  const QString file = exportTo(u"Sunday"_s, {.shows = true});
  // Compared as a whole list: the outside file is reported once and nothing else is.
  EXPECT_EQ(result.leftOut, QStringList{elsewhere});
  // The sun picture is not counted because no slide refers to it after the change.
  EXPECT_EQ(result.counts.mediaItems, 1);  // the loose picture of the data folder
  // The check runs over all the entries, since the name of the file would appear in its entry name
  // if it had been packed.
  for (const QString& name : entryNames(file)) EXPECT_FALSE(name.contains(u"private"_s)) << name.toStdString();
  const TivroDataExportContent content =
      TivroDataExportContent::fromJson(ExportJson::parse(entryBytes(file, u"data/export.json"_s).toStdString()));
  ASSERT_EQ(content.media.size(), 1);
  EXPECT_EQ(content.media[0].originalFilePath, loose);
}

TEST_F(WorkspaceTransferTest, AMediaRowNamingAFileOutsideTheDataFolderIsLeftOutAndListed) {
  seed();
  const QString elsewhere = picture(u"private.png"_s, Qt::green);
  // Changes the row behind the repository's back, so the media table itself now names a file
  // outside the data folder while the key stays valid.
  await(db_->execute(u"UPDATE media_items SET file_path = ?1 WHERE media_key = ?2"_s, {elsewhere, pic.mediaKey}));

  // Shows and media are both selected, so the picture is reachable through the slide's key and
  // through the library at once.
  const QString file = exportTo(u"Everything"_s, {.shows = true, .media = true});
  EXPECT_TRUE(result.leftOut.contains(elsewhere)) << result.leftOut.join(u", "_s).toStdString();
  QFile privateFile(elsewhere);
  ASSERT_TRUE(privateFile.open(QIODevice::ReadOnly));
  const QByteArray privateBytes = privateFile.readAll();
  // Compares contents instead of names, because a file reached through the row could be packed
  // under the old display name "sun.png".
  for (const QString& name : entryNames(file)) EXPECT_NE(entryBytes(file, name), privateBytes) << name.toStdString();
  const TivroDataExportContent content =
      TivroDataExportContent::fromJson(ExportJson::parse(entryBytes(file, u"data/export.json"_s).toStdString()));
  for (const TivroExportedMediaItem& item : content.media) EXPECT_NE(item.originalFilePath, elsewhere);
  // The reported count must match the items really listed, without the one left out.
  EXPECT_EQ(result.counts.mediaItems, content.media.size());
}

TEST_F(WorkspaceTransferTest, AnImportReportsWhatItAddedWhateverTheManifestClaims) {
  seed();
  // One real export serves both cases; each copies it and alters the copy, so the second does not
  // build on the first.
  const QString honest = exportTo(u"honest"_s, {.shows = true});
  struct Case {
    const char* name;
    const char* counts;
  };
  // Counts that are too high and counts below zero. Bible versions are claimed in both, although
  // the export has no scripture.
  for (const Case& c : {Case{"inflated", R"({"presentations":999,"mediaItems":42,"bibleVersions":7})"},
                        Case{"negative", R"({"presentations":-5,"mediaItems":-1,"bibleVersions":-2})"}}) {
    SCOPED_TRACE(c.name);
    ExportJson manifest = ExportJson::parse(entryBytes(honest, u"manifest.json"_s).toStdString());
    manifest["counts"] = ExportJson::parse(c.counts);
    const QString lying = out_.filePath(QString::fromLatin1(c.name) + u".tivroexport"_s);
    ASSERT_TRUE(QFile::copy(honest, lying));
    int error = 0;
    // Opened without the read-only flag, since the manifest is about to be replaced in place.
    zip_t* archive = zip_open(QFile::encodeName(lying).constData(), 0, &error);
    ASSERT_TRUE(archive);
    // This string must live until zip_close. The source refers to its bytes without copying them,
    // and libzip reads them while it writes the archive.
    const std::string text = manifest.dump();
    zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
    // Without the overwrite flag, adding a name that already exists would fail. On success the
    // archive owns the source, so it is not freed here.
    ASSERT_GE(zip_file_add(archive, "manifest.json", source, ZIP_FL_OVERWRITE), 0);
    ASSERT_EQ(zip_close(archive), 0);

    // Each case imports into a workspace of its own. In a shared one the second import would reuse
    // the pictures of the first and report 0 media items instead of 2.
    const auto target = service(u"church.%1"_s.arg(QString::fromLatin1(c.name)));
    // The preview says what the import adds, not what the manifest claims.
    const TivroDataExportPreview preview = await(target->previewImport(lying));
    EXPECT_EQ(preview.manifest.counts.presentations, 1);
    EXPECT_EQ(preview.manifest.counts.mediaItems, 2);
    EXPECT_EQ(preview.manifest.counts.bibleVersions, 0);
    EXPECT_EQ(preview.manifest.counts.lyricsDocuments, 1);
    // The same four figures must come back from the real import, which shows that it counts what
    // it adds.
    const TivroDataImportResult added = await(target->importData(lying));
    EXPECT_EQ(added.counts.presentations, 1);
    EXPECT_EQ(added.counts.mediaItems, 2);
    EXPECT_EQ(added.counts.bibleVersions, 0);
    EXPECT_EQ(added.counts.lyricsDocuments, 1);
  }
}

TEST_F(WorkspaceTransferTest, FailedExportsLeaveNothingBesideTheDestination) {
  seed();
  const QString earlier = out_.filePath(u"kept.tivroexport"_s);
  // Not a valid archive, just bytes that can be recognised. Any failed export that touched the
  // destination would change them.
  writeFile(earlier, "an earlier export");
  const auto source = service(kSource);
  // An empty selection has no flag set and is refused even though workspace and destination are
  // fine.
  EXPECT_EQ(failureOf(source->exportData(earlier, {})), u"Choose at least one export option."_s);
  // A workspace id of blanks counts as none, and so does a destination of blanks in the next
  // check.
  EXPECT_EQ(failureOf(service(u" "_s)->exportData(earlier, {.media = true})), u"No active workspace is available."_s);
  EXPECT_EQ(failureOf(source->exportData(u"  "_s, {.media = true})), u"Choose an export destination."_s);

  // The slides still name the picture. A file missing from the data folder fails the export,
  // unlike one outside it, which is left out and listed.
  QFile::remove(loose);
  EXPECT_EQ(failureOf(source->exportData(earlier, {.shows = true})),
            u"Media is missing and cannot be exported: loose photo.png"_s);
  QFile::remove(pic.filePath);
  // The loose photo is gone as well, but the message names the sun: a media export looks at the
  // library's rows, and the loose photo is not among them.
  EXPECT_EQ(failureOf(source->exportData(earlier, {.media = true})), u"Media is missing and cannot be exported: sun.png"_s);

  QFile kept(earlier);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "an earlier export");
  // Hidden files are listed too, so a temporary file from any of the five failures would show.
  EXPECT_EQ(QDir(out_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"kept.tivroexport"_s});

  // A destination folder that cannot take a file fails as a file error (a file where the folder
  // should be stops even the superuser).
  EXPECT_TRUE(failureOf(source->exportData(earlier + u"/x"_s, {.scripture = true})).startsWith(u"other: Cannot write in"_s));
  // Repeated after the last failure, because that one concerns the destination and comes after the
  // first listing.
  EXPECT_EQ(QDir(out_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"kept.tivroexport"_s});
}

// A slide whose stored text cannot be read fails the shows export with the slide named, rather
// than travelling as a blank slide; the earlier export stays.
TEST_F(WorkspaceTransferTest, AShowWithADamagedSlideIsNotExportedAsABlankOne) {
  seed();
  const QString earlier = out_.filePath(u"kept.tivroexport"_s);
  writeFile(earlier, "an earlier export");
  // The first text breaks off in the middle of a string, the second is valid JSON but an object
  // where a list belongs, and the third breaks off in the background. The message must say which
  // of the two parts could not be read.
  const struct {
    const char* column;
    const char* stored;
    QString named;
  } cases[] = {
      {"elements_json", R"([{"type":"text","id":"box","text":"Gra)", u"contents of slide “Slide”"_s},
      {"elements_json", R"({"type":"text"})", u"contents of slide “Slide”"_s},
      {"background_image", R"({"path":"/sun.png","fit":)", u"background of slide “Slide”"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Both columns are saved, not just the one about to be damaged, so that a single statement can
    // restore the row for any case.
    const SqlResult before = await(db_->select(u"SELECT elements_json, background_image FROM slides WHERE id = 's2'"_s));
    // A column name cannot be bound as a parameter, so it goes in through arg() from the fixed
    // table above; the damaged text itself is bound.
    await(db_->execute(u"UPDATE slides SET %1 = ?1 WHERE id = 's2'"_s.arg(QString::fromLatin1(c.column)),
                       {QString::fromUtf8(c.stored)}));
    const QString failure = failureOf(service(kSource)->exportData(earlier, {.shows = true}));
    // Two parts of the message are checked rather than the whole, so the wording around them may
    // change.
    EXPECT_TRUE(failure.contains(c.named) && failure.contains(u"couldn’t be read"_s)) << failure.toStdString();
    QFile kept(earlier);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "an earlier export");
    // The slide must be whole again before the next case, or a message could stem from the damage
    // of the previous one.
    await(db_->execute(u"UPDATE slides SET elements_json = ?1, background_image = ?2 WHERE id = 's2'"_s,
                       {before.value(0, 0), before.value(0, 1)}));
  }
  // The same export succeeds once the row is restored, which ties the failures above to the
  // damaged text and not to something else in the setup.
  EXPECT_EQ(failureOf(service(kSource)->exportData(earlier, {.shows = true})), u"no failure"_s);
}

TEST_F(WorkspaceTransferTest, AnImportFailingInTheShowsStepLeavesNoRowsAndNoStagingFolder) {
  seed();
  const QString file = exportTo(u"all"_s, {.shows = true});
  // The last insert of the shows step fails: everything before it goes too.
  await(db_->execute(u"CREATE TRIGGER refuse BEFORE INSERT ON lyrics_lines BEGIN SELECT RAISE(ABORT, 'disk full'); END"_s));
  // The trigger was created after seed() and the export had written and read their rows, so the
  // import is the first to hit it. By then its libraries, presentations and playlists are already
  // inserted and have to be rolled back.
  const QString failure = failureOf(service(kTarget)->importData(file));
  EXPECT_TRUE(failure.contains(u"disk full"_s)) << failure.toStdString();
  // A row left in any of these tables would mean that the import wrote outside the transaction
  // that failed.
  for (const char* table : {"libraries", "presentations", "slide_decks", "playlists", "playlist_entries", "lyrics_documents"})
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM %1 WHERE workspace_id = 'church.b'"_s.arg(QLatin1String(table))), 0) << table;
  // Media are brought in before the shows step and are not part of its rollback, so a repeated
  // import can reuse them.
  EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM media_items WHERE workspace_id = 'church.b'"_s), 2) << "imported media stay";
  // The staging folder has to go on the failing path too, not just after a successful import.
  EXPECT_TRUE(stagingFolders().isEmpty());
}
