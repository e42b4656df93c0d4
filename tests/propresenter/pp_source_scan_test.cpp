// Sources scanned into one result: sniffing, show and library folders, single files, archives,
// duplicates, media totals and resolution (inside the source only), extraction, the timed
// read, and the install on this computer.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/zip_fixture.h"
#include "propresenter/pp7_fixture.h"
#include "tivro_propresenter/src/source/pp7_runtime.h"
#include "tivro_propresenter/src/source/pp_local_install.h"
#include "tivro_propresenter/src/source/pp_media_resolver.h"
#include "tivro_propresenter/src/source/pp_source_scanner.h"

namespace tivro::test::pp7 {
namespace {

namespace fs = std::filesystem;

// Makes the parent folders first, so a test can lay out a whole tree just by listing its files.
void put(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  writeFile(path, bytes);
}

// Tests call this again to get the expected bytes or size, so equal sizes must give equal output.
QByteArray png(int size = 4) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The start of an MP4 file: enough for its type to be recognised by content.
QByteArray mp4() { return QByteArray("\x00\x00\x00\x18" "ftypisom\x00\x00\x02\x00" "isomiso2", 24) + QByteArray(64, '\0'); }

// A presentation whose first slide shows `media` (a file URL or a name) as its background.
QByteArray proWith(const std::string& id, const std::string& name, const std::string& media = {},
                   std::optional<int> root = std::nullopt, const std::string& relative = {}) {
  // A URL gives two cues with the same media, while a root without a URL gives one cue located by
  // its relative path alone. With neither, the presentation has just its text.
  rv::data::Presentation p = presentation(id, name);
  rv::data::Cue& cue = addCue(p, id + "-1");
  addText(cue, name);
  if (!media.empty() || root) addMedia(cue, media, false, Layer::background, root, relative);
  if (!media.empty()) addMedia(addCue(p, id + "-2"), media);  // the same picture twice
  return encode(p);
}

// Keeps scan order, so one comparison shows which presentations were kept, under which library,
// and in what sequence.
QStringList titles(const PpScan& scan) {
  QStringList out;
  for (const auto& p : scan.presentations) out << p->library + '/' + p->title();
  return out;
}

// An empty detail leaves a trailing colon, as in "olderFormat:old.pro6x:".
QStringList warnings(const PpScan& scan) {
  QStringList out;
  for (const PpWarning& w : scan.warnings) out << ppName(w.kind) + ':' + w.subject + ':' + w.detail;
  return out;
}

TEST(PpSniff, FoldersByContentFilesByExtension) {
  QTemporaryDir dir;
  // An empty Libraries folder is already enough to make a show.
  QDir(dir.path()).mkpath("show/Libraries");
  // The upper-case extension checks that case is ignored when a folder is judged by its files.
  put(dir.filePath("lib/SONG.PRO"), "x");
  put(dir.filePath("none/readme.txt"), "x");
  EXPECT_EQ(sniffSource(dir.filePath("show")), PpSourceKind::showFolder);
  EXPECT_EQ(sniffSource(dir.filePath("lib")), PpSourceKind::libraryFolder);
  EXPECT_EQ(sniffSource(dir.filePath("none")), PpSourceKind::unknown);
  // None of these files is created, so the kind has to come from the name alone.
  const std::pair<const char*, PpSourceKind> table[] = {
      {"a.pro", PpSourceKind::pro},          {"a.proBundle", PpSourceKind::proBundle},
      {"a.proplaylist", PpSourceKind::proPlaylist}, {"a.pro6", PpSourceKind::pro6},
      {"a.pro6x", PpSourceKind::pro6Bundle}, {"a.pro6pl", PpSourceKind::pro6Playlist},
      {"a.pro5pl", PpSourceKind::olderXml},  {"a.pro4plx", PpSourceKind::olderXml},
      {"a.txt", PpSourceKind::unknown}};
  for (const auto& [name, kind] : table) EXPECT_EQ(sniffSource(dir.filePath(name)), kind) << name;
}

TEST(PpScan, ShowFolderWithLibrariesPlaylistsDuplicatesAndMedia) {
  QTemporaryDir dir;
  const QString show = dir.filePath("Show");
  put(show + "/Media/pic.png", png());
  put(show + "/Media/Loops/clip.mp4", mp4());
  // The URL's folder does not exist here, so the picture has to be found by its file name below
  // the show's Media.
  put(show + "/Libraries/Default/Amazing Grace.pro", proWith("id-1", "Amazing Grace", "file:///C:/Other/pic.png"));
  // An unreadable presentation must cost one warning, not the scan.
  put(show + "/Libraries/Default/Broken.pro", "\xff\xff");
  put(show + "/Libraries/Default/notes.txt", "not a presentation");
  // Shares its id with the file in Default, so the one met first is kept. Both hold the same name
  // inside, so "Amazing Grace copy" in the warning comes from the file name.
  put(show + "/Libraries/Easter/Amazing Grace copy.pro", proWith("id-1", "Amazing Grace"));
  // No URL, just a root and a relative path, which has to be followed from the show folder.
  put(show + "/Libraries/Easter/Clip.pro", proWith("id-2", "Clip", "", 10, "Media/Loops/clip.mp4"));
  // Lies directly in Libraries and so belongs to no library; it is expected to be passed over
  // without a warning.
  put(show + "/Libraries/loose.pro", proWith("id-3", "Loose"));
  rv::data::PlaylistDocument doc;
  doc.set_type(rv::data::PlaylistDocument::TYPE_PRESENTATION);
  // The root node is itself the playlist here, without a tree below it.
  doc.mutable_rootnode()->set_type(rv::data::Playlist::TYPE_PLAYLIST);
  doc.mutable_rootnode()->set_name("Sunday");
  put(show + "/Playlists/Library", encode(doc));
  put(show + "/Configuration/Groups", "\x0a\xff");

  const PpScan scan = scanSource(show, {.homeDir = dir.path()});
  EXPECT_EQ(titles(scan), (QStringList{"Default/Amazing Grace", "Easter/Clip"}));
  EXPECT_EQ(scan.presentations[0]->relativePath, "Libraries/Default/Amazing Grace.pro");
  ASSERT_EQ(scan.playlists.size(), 1);
  EXPECT_EQ(scan.playlists[0].name, "Sunday");
  // The picture is used twice and counted once; the video by its show-relative path.
  EXPECT_EQ(scan.mediaBytes, png().size() + mp4().size());
  const QStringList w = warnings(scan);
  // The list is printed on a mismatch, so an unexpected warning names itself. The text file and
  // the loose presentation must add none.
  ASSERT_EQ(w.size(), 3) << w.join('\n').toStdString();
  EXPECT_TRUE(w[0].startsWith("unreadable:Broken.pro:PpFormatException: Not a ProPresenter 7 presentation ("));
  EXPECT_TRUE(w[1].startsWith("unreadable:Groups:PpFormatException: Not a ProPresenter groups file ("));
  EXPECT_EQ(w[2], "duplicate:Amazing Grace copy:Default/Amazing Grace");
}

// A close during a scan ends it at its next file, in a folder and in an archive alike, rather
// than as one more unreadable file's warning.
TEST(PpScan, AStoppedScanEndsAtItsNextFile) {
  QTemporaryDir dir;
  const QString show = dir.filePath("Show");
  put(show + "/Libraries/Default/One.pro", proWith("id-1", "One"));
  const QString bundle = dir.filePath("Two.probundle");
  writeZip(bundle, {{"Two.pro", proWith("id-2", "Two")}});
  // The same object goes into both rounds: the first proves that each source can be read, so the
  // exceptions of the second come from the stop.
  WorkerStop stop;
  for (const QString& source : {show, bundle}) {
    EXPECT_EQ(scanSource(source, {.homeDir = dir.path(), .stop = stop}).presentations.size(), 1) << source.toStdString();
  }
  // Set before the scan begins, so it has to be noticed at the very first file.
  stop.stop();
  for (const QString& source : {show, bundle}) {
    EXPECT_THROW(scanSource(source, {.homeDir = dir.path(), .stop = stop}), OperationCancelled) << source.toStdString();
  }
}

TEST(PpScan, EmptyShowOlderFormatsMissingAndSingleFiles) {
  QTemporaryDir dir;
  // A show with nothing in it is a valid, empty source, not an error.
  QDir(dir.path()).mkpath("Empty/Libraries");
  const PpScan empty = scanSource(dir.filePath("Empty"));
  EXPECT_TRUE(empty.presentations.isEmpty());
  EXPECT_TRUE(empty.warnings.isEmpty());
  // This file does not exist, yet the warning is about its format: the extension settles it before
  // an open could fail.
  EXPECT_EQ(warnings(scanSource(dir.filePath("old.pro6x"))), QStringList{"olderFormat:old.pro6x:"});
  EXPECT_EQ(warnings(scanSource(dir.filePath("a.txt"))), QStringList{"unreadable:a.txt:"});
  // The extension is a supported one, so here the open is attempted and its error becomes the
  // warning's detail.
  const QStringList missing = warnings(scanSource(dir.filePath("gone.pro")));
  ASSERT_EQ(missing.size(), 1);
  EXPECT_TRUE(missing[0].startsWith("unreadable:gone.pro:Cannot open file")) << missing[0].toStdString();

  put(dir.filePath("Show/Libraries/Default/One.pro"), proWith("id-1", "One", "file:///x/deep.png"));
  put(dir.filePath("Show/Media/a/b/deep.png"), png());
  // The source is a single file, but its library, relative path and media folder all have to come
  // from the show around it.
  const PpScan inside = scanSource(dir.filePath("Show/Libraries/Default/One.pro"));
  ASSERT_EQ(inside.presentations.size(), 1);
  EXPECT_EQ(inside.presentations[0]->library, "Default");
  EXPECT_EQ(inside.presentations[0]->relativePath, "Libraries/Default/One.pro");
  EXPECT_EQ(inside.mediaBytes, png().size());  // found by name below the show's Media

  // No show surrounds this file, so it gets no relative path, and its picture is looked for beside
  // it although the URL names another folder.
  put(dir.filePath("Loose/Two.pro"), proWith("id-2", "Two", "file:///elsewhere/side.png"));
  put(dir.filePath("Loose/side.png"), png(8));
  const PpScan loose = scanSource(dir.filePath("Loose/Two.pro"));
  EXPECT_FALSE(loose.presentations[0]->relativePath.has_value());
  EXPECT_EQ(loose.mediaBytes, png(8).size());
}

TEST(PpDecoderModule, TheBuiltModuleOpensOnItsOwnAndDecodes) {
  QTemporaryDir dir;
  put(dir.filePath("One.pro"), proWith("id-1", "One"));
  put(dir.filePath("bad.pro"), QByteArray("\xff\xff\xff"));
  // The module is loaded in a separate process, so a symbol it lacks cannot be supplied by this
  // test binary.
  QProcess probe;
  probe.start(QStringLiteral(TIVRO_PP7_MODULE_PROBE),
              {QStringLiteral(TIVRO_PP7_RUNTIME_MODULE), dir.filePath("One.pro"), dir.filePath("bad.pro")});
  ASSERT_TRUE(probe.waitForFinished(30000));
  const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  // One file fails to decode and the exit code is still 0: a bad file is reported as a line of
  // output, one line for each file.
  ASSERT_EQ(probe.exitCode(), 0) << lines.join(u'\n').toStdString() << probe.readAllStandardError().toStdString();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], "ok One");
  EXPECT_TRUE(lines[1].startsWith("failed format ")) << lines[1].toStdString();
  // Linked in, a failure is the PpFormatException the readers throw.
  EXPECT_THROW(ppReadPresentation(QByteArray("\xff\xff\xff")), PpFormatException);
}

TEST(PpDecoderModule, WithoutTheModuleAScanFailsWithTheReason) {
  QTemporaryDir dir;
  put(dir.filePath("Show/Libraries/Default/One.pro"), proWith("id-1", "One"));
  // The override is passed as a pointer to this object, so it has to stay alive until the override
  // is lifted.
  const Pp7RuntimeLoad missing{nullptr, QStringLiteral("The ProPresenter module libtivro_pp7_runtime.so was not found.")};
  pp7RuntimeModule().override(&missing);
  try {
    (void)scanSource(dir.filePath("Show"));
    // ADD_FAILURE does not return from the test as FAIL would, so the override is still lifted
    // after this check fails.
    ADD_FAILURE() << "scanned without the decoder";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(QString::fromUtf8(error.what()), "ProPresenter import isn't available on this computer. " + missing.error);
  }
  // The override outlasts the scan it was set for; passing null lifts it, and the last scan shows
  // that the decoder is back.
  pp7RuntimeModule().override(nullptr);
  EXPECT_EQ(scanSource(dir.filePath("Show")).presentations.size(), 1);
}

TEST(PpScan, ArchivesReadFromTheirDirectoryAndRefuseLies) {
  QTemporaryDir dir;
  const QString bundle = dir.filePath("Easter Songs.probundle");
  rv::data::PlaylistDocument doc;
  doc.set_type(rv::data::PlaylistDocument::TYPE_PRESENTATION);
  doc.mutable_rootnode()->set_type(rv::data::Playlist::TYPE_PLAYLIST);
  doc.mutable_rootnode()->set_name("Easter");
  // The playlist document is the entry named "data", the name ending in a slash is a folder entry,
  // and "Bad.PRO" must be taken for a presentation in spite of its case.
  writeZip(bundle, {{"data", encode(doc)},
                    {"Media/", {}},
                    {"Song.pro", proWith("id-1", "Song", "file:///Users/ann/Media/a.jpg")},
                    {"Media/a.jpg", png()},
                    {"Bad.PRO", "\xff"}});
  const PpScan scan = scanSource(bundle);
  // An archive has no library folder, so its own name without the extension is used as the
  // library.
  EXPECT_EQ(titles(scan), QStringList{"Easter Songs/Song"});
  EXPECT_EQ(scan.playlists.size(), 1);
  EXPECT_EQ(scan.mediaBytes, png().size());
  const auto file = scan.presentations[0]->resolver->resolve(
      PpMediaRef{QString("file:///Users/ann/Media/a.jpg"), std::nullopt, std::nullopt});
  ASSERT_TRUE(file);
  // An entry has no path on disk, so its identity is the archive's path, a # and the entry's name.
  EXPECT_EQ(file->identity(), bundle + "#Media/a.jpg");
  ASSERT_EQ(scan.warnings.size(), 1);
  EXPECT_EQ(scan.warnings[0].subject, "Bad.PRO");

  // The relative path names a file the bundle did not pack; the absolute URL's file name is the
  // bundle's picture.
  const auto byName = [&](const PpMediaRef& ref) {
    const auto found = scan.presentations[0]->resolver->resolve(ref);
    return found ? found->identity() : QString();
  };
  EXPECT_EQ(byName(PpMediaRef{QString("file:///Users/ann/Pictures/a.jpg"), 10, QString("Media/Imported/b.jpg")}),
            bundle + "#Media/a.jpg");
  // Neither the relative path nor the URL's file name matches an entry, so nothing may be
  // returned, not even the one picture the bundle has.
  EXPECT_EQ(byName(PpMediaRef{QString("file:///Users/ann/Pictures/c.jpg"), 10, QString("Media/Imported/b.jpg")}), "");

  // An entry that inflates past the size it declares is refused, not read into memory.
  const QString bomb = dir.filePath("bomb.probundle");
  // The content is 5,000,000 bytes long under a declared size of 1024, and a run of zeros
  // compresses to very little.
  writeFile(bomb, rawZip({RawZipEntry("Song.pro", QByteArray(5'000'000, '\0'), false, 1024)}));
  const QStringList w = warnings(scanSource(bomb));
  ASSERT_EQ(w.size(), 1);
  EXPECT_TRUE(w[0].startsWith("unreadable:Song.pro:PpFormatException:")) << w[0].toStdString();

  writeFile(dir.filePath("junk.proplaylist"), "not a zip");
  // The archive as a whole cannot be opened, so the warning names it rather than an entry.
  EXPECT_TRUE(warnings(scanSource(dir.filePath("junk.proplaylist")))[0].startsWith("unreadable:junk.proplaylist:"));
}

TEST(PpMediaResolve, StepsAndTheSourceBoundary) {
  QTemporaryDir dir;
  const QString show = dir.filePath("Show");
  put(show + "/Media/x.jpg", png());
  // Two files of one name in different folders make a lookup by name ambiguous, and the resolver
  // must then return nothing rather than pick one.
  put(show + "/Media/a/intro.mp4", mp4());
  put(show + "/Media/b/intro.mp4", mp4());
  put(show + "/Media/only.mov", mp4());
  // Has a picture's extension but not its content, so a match by name is not enough.
  put(show + "/Media/fake.png", "not a picture");
  put(dir.filePath("home/Documents/doc.png"), png());
  put(dir.filePath("home/.ssh/key.png"), png());
  put(dir.filePath("outside/secret.png"), png());
  // The link lies below Media while its target does not, so the boundary has to be checked against
  // the target, not the path as written.
  fs::create_symlink(dir.filePath("outside/secret.png").toStdString(), (show + "/Media/link.png").toStdString());
  put(show + "/Libraries/Default/S.pro", proWith("id", "S"));
  // The source is one library folder, yet the resolver has to reach the Media folder of the show
  // that holds it.
  const PpScan scan = scanSource(show + "/Libraries/Default", {.homeDir = dir.filePath("home")});
  const PpMediaResolver& r = *scan.presentations[0]->resolver;

  struct Case {
    const char* label;
    PpMediaRef ref;
    std::optional<QString> found;  // path, or nothing
  };
  const QString outsideUrl = "file://" + dir.filePath("outside/secret.png");
  // Each file outside the source exists, so a refusal there comes from the boundary and not from a
  // missing file.
  const Case cases[] = {
      {"relative to the show", {std::nullopt, 10, "Media/x.jpg"}, show + "/Media/x.jpg"},
      {"by name, any case", {"file:///C:/old/ONLY.MOV", std::nullopt, std::nullopt}, show + "/Media/only.mov"},
      {"two of that name", {"file:///C:/old/INTRO.MP4", std::nullopt, std::nullopt}, std::nullopt},
      {"the documents folder, outside the source", {std::nullopt, 3, "doc.png"}, std::nullopt},
      {"an absolute path out of the source", {outsideUrl, std::nullopt, std::nullopt}, std::nullopt},
      {"climbing out with ..", {std::nullopt, 10, "../outside/secret.png"}, std::nullopt},
      {"a link under Media pointing out", {std::nullopt, 10, "Media/link.png"}, std::nullopt},
      {"a hidden folder of the home", {std::nullopt, 2, ".ssh/key.png"}, std::nullopt},
      {"a picture that does not decode", {std::nullopt, 10, "Media/fake.png"}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto file = r.resolve(c.ref);
    EXPECT_EQ(file ? file->path : std::nullopt, c.found) << c.label;
  }
  // The install on this computer may use the home folder, hidden folders excepted.
  PpMediaResolver local = r;
  // Changed on a copy, so the resolver held by the scan stays as it was. The document picture
  // refused above must now be found.
  local.allowHome = true;
  EXPECT_TRUE(local.resolve({std::nullopt, 3, "doc.png"}));
  EXPECT_FALSE(local.resolve({std::nullopt, 2, ".ssh/key.png"}));
  PpMediaResolver noHome = r;
  // This root lies in the home folder, so without a home there is no directory to give.
  noHome.homeDir.reset();
  EXPECT_FALSE(noHome.rootDir(3).has_value());
}

TEST(PpMediaResolve, TheInstallsMediaFolderCountsForAnySource) {
  QTemporaryDir dir;
  const QString media = dir.filePath("home/Documents/ProPresenter/Media");
  put(media + "/Imported/loop.png", png());
  // The URL is the exact path of an existing picture, so what decides below is whether its folder
  // is allowed.
  const std::string url = ("file://" + media + "/Imported/loop.png").toStdString();
  put(dir.filePath("Copied/S.pro"), proWith("id-s", "S", url));
  const QString bundle = dir.filePath("Song.probundle");
  writeZip(bundle, {{"Song.pro", proWith("id-b", "B", url)}});
  for (const QString& source : {dir.filePath("Copied"), bundle}) {
    const PpScan without = scanSource(source, {.homeDir = dir.filePath("home")});
    ASSERT_EQ(without.presentations.size(), 1) << source.toStdString();
    // The presentation is still read; its picture merely counts for nothing.
    EXPECT_EQ(without.mediaBytes, 0) << source.toStdString();
    const PpScan with = scanSource(source, {.homeDir = dir.filePath("home"), .allowedMediaDirs = {media}});
    ASSERT_EQ(with.presentations.size(), 1);
    const PpMediaResolver& r = *with.presentations[0]->resolver;
    const auto found = r.resolve({QString::fromStdString(url), std::nullopt, std::nullopt});
    ASSERT_TRUE(found) << source.toStdString();
    // Even for the bundle the result is a file on disk, not an archive entry.
    EXPECT_EQ(found->path, media + "/Imported/loop.png");
    EXPECT_EQ(with.mediaBytes, png().size());
  }
  // Still only pictures and videos, and nothing beside the folder.
  put(dir.filePath("home/Documents/ProPresenter/secret.png"), png());
  // The picture lies one level above Media in the same install: allowing a folder covers what is
  // in it and not its parent.
  const PpScan with = scanSource(dir.filePath("Copied"), {.homeDir = dir.filePath("home"), .allowedMediaDirs = {media}});
  EXPECT_FALSE(with.presentations[0]->resolver->resolve(
      {"file://" + dir.filePath("home/Documents/ProPresenter/secret.png"), std::nullopt, std::nullopt}));
}

TEST(PpMediaExtract, WritesTheEntryOrSaysWhatIsWrong) {
  QTemporaryDir dir;
  const QString bundle = dir.filePath("b.probundle");
  writeZip(bundle, {{"Media/a.jpg", png()}});
  // The disk path is empty while the archive and the entry name are set, which is the form
  // extraction accepts.
  PpMediaFile entry{"a.jpg", png().size(), std::nullopt, bundle, "Media/a.jpg"};
  extractPpMediaEntry(entry, dir.filePath("out.jpg"));
  QFile out(dir.filePath("out.jpg"));
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  EXPECT_EQ(out.readAll(), png());

  // Turns each outcome into text; "extracted" means that nothing was thrown.
  const auto message = [&](const PpMediaFile& file) {
    try {
      extractPpMediaEntry(file, dir.filePath("other.jpg"));
    } catch (const PpFormatException& error) {
      return error.message();
    }
    return QString("extracted");
  };
  // Differs from the packed name in case alone: extraction needs the exact entry name.
  entry.entry = "media/A.jpg";
  EXPECT_EQ(message(entry), "media/A.jpg is not in the zip");
  EXPECT_EQ(message(PpMediaFile{"a.jpg", 1, dir.filePath("a.jpg"), std::nullopt, std::nullopt}), "not a zip entry");
  // Neither refusal may leave a partly written file behind.
  EXPECT_FALSE(QFile::exists(dir.filePath("other.jpg")));
}

TEST(PpScan, AFileThatNeverArrivesIsNotDownloaded) {
  QTemporaryDir dir;
  put(dir.filePath("Lib/A.pro"), proWith("id-a", "A"));
  const QString fifo = dir.filePath("Lib/Cloud.pro");
  // Opening a FIFO for reading blocks until something opens it for writing, which imitates a cloud
  // file that never arrives.
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // The stuck file may cost its own 200 ms but not the scan, so A is still read.
  const PpScan scan = scanSource(dir.filePath("Lib"), {.readTimeoutMs = 200});
  EXPECT_EQ(titles(scan), QStringList{"Lib/A"});
  EXPECT_EQ(warnings(scan), QStringList{"notDownloaded:Cloud.pro:"});
  // Let the abandoned read finish.
  QFile writer(fifo);
  // Opening the other end releases the blocked reader and closing it gives end of file; otherwise
  // that read would stay blocked after the test.
  ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
  writer.close();
}

// Recent exports are zip64 archives whose sizes libzip's directory reader refuses; other zip
// readers open them, and so does the scan. A damaged one is unreadable, not a crash.
TEST(PpScan, ZipSixtyFourExportsAreRead) {
  QTemporaryDir dir;
  rv::data::PlaylistDocument doc;
  doc.set_type(rv::data::PlaylistDocument::TYPE_PRESENTATION);
  doc.mutable_rootnode()->set_type(rv::data::Playlist::TYPE_PLAYLIST);
  // The root is typed as a playlist too, but it has no items message and holds a child, so just
  // the child may be reported. A root without children, as in the tests above, is the playlist
  // itself.
  doc.mutable_rootnode()->set_name("PLAYLIST");
  rv::data::Playlist& exported = *doc.mutable_rootnode()->mutable_playlists()->add_playlists();
  exported.set_type(rv::data::Playlist::TYPE_PLAYLIST);
  exported.set_name("Quiet Week");
  exported.mutable_items();
  // Both settings of the archive builder must give the same result; each round writes over the
  // files of the one before.
  for (const bool sizesOnlyLocal : {true, false}) {
    const QByteArray archive = rawZip64({RawZipEntry("data", encode(doc)), RawZipEntry("Song.pro", proWith("id-1", "Song", "file:///x/a.jpg")),
                                         RawZipEntry("Media/a.jpg", png(), true)},
                                        sizesOnlyLocal);
    const QString path = dir.filePath("Quiet Week.proplaylist");
    writeFile(path, archive);
    const PpScan scan = scanSource(path);
    EXPECT_TRUE(warnings(scan).isEmpty()) << warnings(scan).join(' ').toStdString();
    EXPECT_EQ(titles(scan), QStringList{"Quiet Week/Song"});
    ASSERT_EQ(scan.playlists.size(), 1);
    EXPECT_EQ(scan.playlists[0].name, "Quiet Week");
    EXPECT_TRUE(scan.playlists[0].items.isEmpty());
    EXPECT_EQ(scan.mediaBytes, png().size());

    const QString picture = dir.filePath("a.jpg");
    const auto file = scan.presentations[0]->resolver->resolve(PpMediaRef{QString("file:///x/a.jpg"), std::nullopt, std::nullopt});
    ASSERT_TRUE(file);
    // Extraction has to read these archives as well, not just the scan.
    extractPpMediaEntry(*file, picture);
    QFile extracted(picture);
    ASSERT_TRUE(extracted.open(QIODevice::ReadOnly));
    EXPECT_EQ(extracted.readAll(), png());

    // A zip reader finds the directory from the end of the file, and the closing record is 22
    // bytes without a comment, so cutting 120 bytes removes it.
    writeFile(path, archive.left(archive.size() - 120));
    EXPECT_TRUE(warnings(scanSource(path))[0].startsWith("unreadable:Quiet Week.proplaylist:"));
  }
}

TEST(PpScan, PlaylistItemsFindTheirPresentationByLibrary) {
  QTemporaryDir dir;
  // The same file name in two libraries, so the name alone cannot tell them apart.
  put(dir.filePath("Show/Libraries/Default/Song.pro"), proWith("id-1", "Song"));
  put(dir.filePath("Show/Libraries/Easter/Song.pro"), proWith("id-2", "Song"));
  const PpScan scan = scanSource(dir.filePath("Show"));
  // The item's name stays "Song" whatever the URL, so the lookups below turn on the URL.
  const auto item = [](const char* url) { return PpPresentationItem{"Song", {url, std::nullopt, std::nullopt}, {}}; };
  // The library folder in the URL decides, whatever its case.
  EXPECT_EQ(scan.presentationFor(item("file:///Users/x/Documents/ProPresenter/Libraries/EASTER/Song.pro"))->library,
            "Easter");
  // With no library in the path, the first presentation of that file name in the scan is taken.
  EXPECT_EQ(scan.presentationFor(item("file:///Users/x/Song.pro"))->library, "Default");
  // The item is still named "Song", but no presentation has the URL's file name, so the result is
  // null and a caller has to check for it.
  EXPECT_EQ(scan.presentationFor(item("file:///Users/x/Other.pro")), nullptr);
}

// Sets an explicit modification time, as files written moments apart in one test could not be told
// apart by age.
void touch(const QString& path, int daysAgo) {
  const auto when = fs::file_time_type::clock::now() - std::chrono::hours(24 * daysAgo);
  fs::last_write_time(path.toStdString(), when);
}

TEST(PpLocalInstall, NewestInstallWinsAndTheSummaryCounts) {
  QTemporaryDir dir;
  const QString home = dir.filePath("home");
  const QString documents = home + "/Documents/ProPresenter";
  put(documents + "/Libraries/Default/A.pro", "x");
  put(documents + "/Libraries/Default/B.PRO", "x");
  // Lies one folder too deep to be counted, as D.pro lies one too high. A.pro and B.PRO make the
  // expected 2, so the extension's case is ignored.
  put(documents + "/Libraries/Default/sub/C.pro", "x");
  put(documents + "/Libraries/D.pro", "x");
  put(documents + "/Media/m/clip.bin", QByteArray(10, 'x'));
  put(documents + "/Media/pic.bin", QByteArray(5, 'x'));
  put(documents + "/Playlists/Library", "\x0a\xff");
  // Moves the library folder and the loose file back a day, so the documents install is older than
  // the workspace dated today.
  touch(documents + "/Libraries/Default", 1);
  touch(documents + "/Libraries/D.pro", 1);
  const QString appData = dir.filePath("appdata");
  const QString workspace = appData + "/RenewedVision/ProPresenter/UserWorkspaces/W1";
  QDir().mkpath(workspace + "/Libraries");
  touch(workspace + "/Libraries", 0);  // empty: its own time counts

  const QList<PpInstall> installs = findLocalProPresenter(appData, home);
  ASSERT_EQ(installs.size(), 2);
  EXPECT_EQ(installs[0].path, workspace);
  EXPECT_EQ(installs[1].path, documents);
  // With no app data folder and a home that does not exist, the answer is an empty list, not an
  // error.
  EXPECT_TRUE(findLocalProPresenter(std::nullopt, dir.filePath("nobody")).isEmpty());

  const PpInstallSummary summary = summarizeInstall({documents});
  EXPECT_EQ(summary.presentations, 2);
  EXPECT_FALSE(summary.playlists.has_value());  // a corrupt playlist document
  // 10 + 5 bytes from two depths below Media; the files need no picture or video extension to be
  // counted.
  EXPECT_EQ(summary.mediaBytes, 15);
  // No playlist document means 0 playlists, while a corrupt one above gives no value.
  EXPECT_EQ(summarizeInstall({workspace}).playlists, 0);

  // The environment belongs to the whole process, so both values are read before they are changed
  // and can be put back for later tests.
  const QByteArray realHome = qgetenv("HOME");
  const QByteArray realAppData = qgetenv("APPDATA");
  qputenv("HOME", home.toUtf8());
  qunsetenv("APPDATA");
  EXPECT_EQ(ppLocalInstallMediaDir(), documents + "/Media");
  qputenv("HOME", dir.filePath("nobody").toUtf8());
  EXPECT_EQ(ppLocalInstallMediaDir(), std::nullopt);
  // qgetenv returns a null array for a variable that was not set, and such a variable is left
  // unset.
  if (!realAppData.isNull()) qputenv("APPDATA", realAppData);
  // In an app container HOME points inside the container, so the real home is the part before
  // /Library/Containers.
  qputenv("HOME", "/Users/ann/Library/Containers/app/Data");
  EXPECT_EQ(ppRealHomeDir(), "/Users/ann");
  // Nothing comes before /Library/Containers here, so cutting there would leave an empty path; the
  // value must come back unchanged.
  qputenv("HOME", "/Library/Containers/app");
  EXPECT_EQ(ppRealHomeDir(), "/Library/Containers/app");
  qputenv("HOME", realHome);
}

}  // namespace
}  // namespace tivro::test::pp7
