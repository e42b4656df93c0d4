// Presentation package folders made here: one brought in with its media, and the hostile or
// broken ones refused with their messages.
#include "transfer_fixture.h"

#include "features/content/data/sql_content_repository.h"
#include "features/data_transfer/services/presentation_package_import_service.h"
#include "features/slides/data/sql_slides_repository.h"

using namespace tivro;
using namespace tivro::test;
using namespace Qt::StringLiterals;

namespace {

const QString kWs = u"church.a"_s;

// Builds package folders under out_ and imports them into one workspace. The helpers produce a
// valid package by default, so a test can break one thing at a time.
class PackageTest : public TransferTest {
 protected:
  // Every call builds a fresh service over the same database, so rows written through one are
  // visible to the next and to the repositories the tests open themselves.
  PresentationPackageImportService packages() {
    return PresentationPackageImportService({.database = db_,
                                             .workspaceId = kWs,
                                             .presentations = std::make_shared<SqlContentRepository>(db_, kWs),
                                             .slides = std::make_shared<SqlSlidesRepository>(db_, kWs),
                                             .mediaImport = mediaImport(kWs)});
  }
  // A package folder with the given manifest and content, and a picture at "media/p.png".
  QString package(const PackageJson& manifest, const std::optional<PackageJson>& content = {}) {
    // Folders are numbered in order of creation, pkg1 first. The refusal test relies on this when
    // its paths climb into "../pkg1".
    const QString folder = QDir(out_.path()).filePath(u"pkg%1"_s.arg(++made_));
    QDir().mkpath(folder + u"/content"_s);
    QDir().mkpath(folder + u"/media"_s);
    writeFile(folder + u"/manifest.json"_s, QByteArray::fromStdString(manifest.dump()));
    // Without content the folder still exists but holds no bundle file, which is the case of
    // missing content.
    if (content) writeFile(folder + u"/content/presentation_bundle.json"_s, QByteArray::fromStdString(content->dump()));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    image.save(folder + u"/media/p.png"_s, "PNG");
    return folder;
  }
  // The version is a JSON value rather than an int so that a test can pass a number such as 1.5.
  static PackageJson manifestWith(PackageJson media, PackageJson version = 1) {
    return {{"schemaVersion", version}, {"packageKind", "presentation_bundle"}, {"media", std::move(media)}};
  }
  static PackageJson asset(const char* id, const char* path, const char* originalPath = nullptr,
                           const char* originalKey = nullptr) {
    // The display name is the same for all assets because the refusal messages quote it: "Package
    // media is missing: Photo".
    PackageJson a = {{"id", id}, {"displayName", "Photo"}, {"relativePath", path}};
    // A null original leaves the key out altogether, so an asset can be matched by path, by key or
    // by neither.
    if (originalPath) a["originalFilePath"] = originalPath;
    if (originalKey) a["originalMediaKey"] = originalKey;
    return a;
  }
  // The title parameter goes to the presentation alone; the deck keeps its own fixed name.
  static PackageJson contentWith(const QList<Slide>& slides, const char* title = "Easter") {
    SlideDeck deck{u"d"_s, u"Easter"_s, slides, 1, std::nullopt};
    return {{"presentation", {{"title", title}, {"type", "announcement"}, {"transitionType", "fade"},
                              {"transitionDurationMs", 5000}, {"notes", "kept"}}},
            {"deck", deck.toJson()}};
  }
  // Turns the outcome into text that a table can compare: the message of a package exception,
  // "other" for any other standard exception, and "imported" when nothing was thrown, so an
  // unexpected success shows up as a mismatch.
  QString failure(const QString& folder) {
    try {
      await(packages().importPackage(folder));
    } catch (const PresentationPackageException& e) {
      return e.message();
    } catch (const std::exception&) {
      return u"other"_s;
    }
    return u"imported"_s;
  }
  // GoogleTest makes a new fixture object for each test, so the numbering restarts and the first
  // folder is pkg1 in every test.
  int made_ = 0;
};

}  // namespace

TEST_F(PackageTest, APackageComesInAsANewPresentationPointingAtNewCopiesOfItsMedia) {
  Slide byPath;
  byPath.id = u"old1"_s;
  // This slide has no media key; its background can be matched only through the originalFilePath
  // of asset a1.
  byPath.background.imagePath = u"C:/Show/photo.png"_s;
  ImageSlideElement stray;
  stray.id = u"stray"_s;
  // No asset lists this path. An element keeps such a path as it is, whereas an unmatched
  // background video is cleared.
  stray.filePath = u"C:/Show/unknown.png"_s;
  TextSlideElement piece;
  // The id ends in the slide's own id, so when the slide gets a new one this tail has to change
  // with it or the piece loses its slide.
  piece.id = u"tpl_title_old1"_s;  // a template piece of this slide
  byPath.elements = {SlideElement(stray), SlideElement(piece)};
  Slide byKey;
  byKey.id = u"old2"_s;
  // A gap in the order: the import numbers slides by position, so 7 becomes 1.
  byKey.order = 7;
  byKey.background.imageMediaKey = u"image_1"_s;
  // The path matches no asset while the key matches a2, so a correct picture here proves that the
  // key alone is enough.
  byKey.background.imagePath = u"D:/elsewhere.png"_s;
  byKey.background.videoPath = u"C:/Show/missing.mp4"_s;
  // Three entries with two distinct ids, since a1 is listed twice. The version 1.5 does not stop
  // the import either.
  const PackageJson manifest =
      manifestWith({asset("a1", "media/p.png", "C:/Show/photo.png"), asset("a1", "media/p.png"),
                    asset("a2", "media/p.png", nullptr, "image_1")},
                   1.5);
  // The title is taken twice already in the default library.
  SqlContentRepository repo(db_, kWs);
  const QString library = await(db_->ensureDefaultLibrary(kWs));
  // With "Easter" and "Easter 2" taken, the next free title is "Easter 3".
  for (const QString& t : {u"Easter"_s, u"Easter 2"_s}) await(repo.createPresentation({.title = t, .libraryId = library}));

  const ImportedPresentationPackageResult result = await(packages().importPackage(package(manifest, contentWith({byPath, byKey}))));
  // The count goes by distinct asset ids, a1 and a2, although three rows are added to the media
  // table.
  EXPECT_EQ(result.mediaCount, 2);
  EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM media_items WHERE workspace_id = 'church.a'"_s), 3) << "every asset is a new copy";
  EXPECT_EQ(result.presentation.title, u"Easter 3"_s);
  EXPECT_EQ(result.presentation.type, PresentationType::announcement);
  EXPECT_EQ(result.presentation.libraryId, library);
  EXPECT_EQ(result.presentation.notes, u"kept"_s);
  EXPECT_EQ(result.presentation.transition.type, PresentationTransitionType::fade);

  const std::optional<SlideDeck> deck = await(SqlSlidesRepository(db_, kWs).getDeck(result.presentation.deckId));
  ASSERT_TRUE(deck);
  ASSERT_EQ(deck->slides.size(), 2);
  const Slide& first = deck->slides[0];
  const Slide& second = deck->slides[1];
  EXPECT_NE(first.id, u"old1"_s);
  EXPECT_EQ(second.order, 1);
  // The paths of the managed copies. A background that points at one of them was redirected; one
  // still holding its C: or D: path would not be in the list.
  const QStringList managed = column(u"SELECT file_path FROM media_items"_s);
  // An absent path turns into an empty string here, so the check fails cleanly instead of reading
  // an empty optional.
  EXPECT_TRUE(managed.contains(first.background.imagePath.value_or(QString())));
  EXPECT_TRUE(managed.contains(second.background.imagePath.value_or(QString()))) << "matched by its original key";
  EXPECT_EQ(second.background.videoPath, std::nullopt) << "an unmatched background video goes";
  EXPECT_EQ(second.background.videoMediaKey, std::nullopt);
  const SlideElement strayElement = first.elements.value(0);
  EXPECT_EQ(strayElement.as<ImageSlideElement>()->filePath, u"C:/Show/unknown.png"_s);
  EXPECT_TRUE(strayElement.id().startsWith(u"image_"_s));
  // "tpl_title_old1" becomes "tpl_title_" plus the new slide id, while an ordinary element such as
  // the stray gets a whole new id.
  EXPECT_EQ(first.elements.value(1).id(), u"tpl_title_"_s + first.id) << "the template piece follows the new id";
}

TEST_F(PackageTest, BrokenOrHostilePackagesAreRefusedWithTheirMessages) {
  const PackageJson good = manifestWith(PackageJson::array());
  const PackageJson content = contentWith({});
  // A real picture outside any package. Because it exists, a refusal of the paths leading to it
  // cannot come from a plain missing file.
  const QString outside = files_.filePath(u"outside.png"_s);
  picture(u"outside.png"_s);

  // This must stay the first package made here: it becomes pkg1, whose content file and picture
  // are the existing targets of the "../pkg1" paths below.
  const QString symlinked = package(manifestWith({asset("a", "media/link.png")}), content);
  // The link itself lies inside the media folder, so a check on the written path alone would
  // accept it; its target has to be resolved.
  QFile::link(outside, symlinked + u"/media/link.png"_s);
  // The path leads to a real bundle in pkg1, so the refusal comes from leaving the package folder
  // and reads the same as for an absent file.
  const QString escapingContent = package(PackageJson{{"schemaVersion", 1},
                                                      {"packageKind", "presentation_bundle"},
                                                      {"contentFile", "../pkg1/content/presentation_bundle.json"}},
                                          content);
  const QString notJson = package(good, content);
  // Overwrites the manifest of a package that is otherwise complete, leaving the broken JSON as
  // the sole reason to fail.
  writeFile(notJson + u"/manifest.json"_s, "{ not json");

  // The cases go from the folder to the manifest, the content and the media. An absent version
  // counts as 0, the package kind is compared with its exact case, and a presentation without a
  // deck ends in an exception of another type, hence "other".
  const std::vector<std::pair<QString, QString>> cases{
      {out_.filePath(u"absent"_s), u"Selected package folder is unavailable."_s},
      {files_.path(), u"Package is missing manifest.json."_s},
      {package(PackageJson::array()), u"Package file is malformed."_s},
      {package(PackageJson{{"packageKind", "presentation_bundle"}}), u"Unsupported package version: 0."_s},
      {package(PackageJson{{"schemaVersion", 1}, {"packageKind", "Presentation_Bundle"}}), u"Unsupported package type."_s},
      {package(good), u"Package content file is missing."_s},
      {escapingContent, u"Package content file is missing."_s},
      {package(good, PackageJson::array()), u"Package file is malformed."_s},
      {package(good, PackageJson{{"presentation", PackageJson::object()}}), u"other"_s},
      {notJson, u"Package file is malformed."_s},
      {package(manifestWith({asset("a", "../pkg1/media/p.png")}), content), u"Package media is missing: Photo"_s},
      {package(manifestWith({asset("a", outside.toUtf8().constData())}), content), u"Package media is missing: Photo"_s},
      {symlinked, u"Package media is missing: Photo"_s},
  };
  for (const auto& [folder, message] : cases) EXPECT_EQ(failure(folder), message) << folder.toStdString();
  // Checked after all cases together: no refusal, however late it came, may leave a presentation
  // or a media row behind.
  EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM presentations"_s), 0);
  EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM media_items"_s), 0);
}
