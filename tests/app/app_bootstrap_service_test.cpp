/*
 * Runs the start-up bootstrap over real temporary folders and checks the result, the log and the
 * files it leaves. The fixture keeps a data folder and a seed bundle under one temporary
 * directory; a test writes the seed files it needs and then calls run(). Each run builds a new
 * service, so what one run leaves to the next is on disk, while the clock stands still unless a
 * test advances it. Install times can therefore be compared exactly. The last test needs no
 * folders and checks how relative paths are joined to a root.
 */
#include "app_test_support.h"
#include "platform/async/fake_time.h"
#include "shared/bootstrap/app_bootstrap_service.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tivro;
using Json = nlohmann::ordered_json;

namespace {

// Gives the path resolver a folder chosen by the test in place of the platform's data folder.
class FixedDataDir final : public AppDataDir {
 public:
  explicit FixedDataDir(QString path) : path_(std::move(path)) {}
  QCoro::Task<QString> supportDirectoryPath() const override { co_return path_; }

 private:
  QString path_;
};

// Creates missing parent folders and replaces a file that is already there. It must return void
// because ASSERT_TRUE leaves the function with a bare return, and that ends only this helper, not
// the test calling it.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Gives a null value for a file that can't be opened and a discarded value for text that is not
// JSON. The last argument turns parse exceptions off, so a bad file shows up as a failed
// comparison.
Json readJson(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Json();
  return Json::parse(file.readAll().toStdString(), nullptr, false);
}

}  // namespace

// A data folder, an install folder with a seed bundle the test writes, and the service over them.
class BootstrapFixture : public ::testing::Test {
 protected:
  QString data() const { return temp_.path() + QStringLiteral("/data"); }
  QString seed() const { return temp_.path() + QStringLiteral("/install/data/seed"); }
  // Worked out from the data folder without running the service, so it can serve as the expected
  // value for the paths the service reports.
  AppInstallPaths paths() const { return AppInstallPaths::inFolder(data()); }

  void writeManifest(const Json& manifest) { writeFile(seed() + "/manifest.json", QByteArray::fromStdString(manifest.dump())); }
  // Writes a real 4 by 4 PNG, while the seed databases in these tests are plain text.
  void writeSeedPicture(const QString& relative) {
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QDir().mkpath(QFileInfo(seed() + "/" + relative).path());
    ASSERT_TRUE(picture.save(seed() + "/" + relative, "PNG"));
  }

  AppBootstrapResult run() {
    // Log expectations after a run concern that run alone.
    log_.clear();
    AppBootstrapService service(std::make_shared<AppInstallPathsResolver>(std::make_shared<FixedDataDir>(data())),
                                std::make_shared<PackagedSeedBundleLocator>(QStringList{seed()}),
                                [this](const QString& line) { log_ << line; }, clock_);
    // The task is awaited before the service, a local, goes out of scope.
    return test::awaitTask(service.bootstrap());
  }

  QTemporaryDir temp_;
  QStringList log_;
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>(1'700'000'000'123);
};


TEST_F(BootstrapFixture, FirstStartWithoutBundleCreatesFoldersAndDefaultMarker) {
  const AppBootstrapResult result = run();
  EXPECT_FALSE(result.libraryExisted);
  EXPECT_EQ(result.paths, paths());
  for (const QString& folder : paths().requiredDirectoryPaths()) EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
  // Others may neither list nor enter the data folder, and its group may not list it.
  EXPECT_EQ(QFile::permissions(data()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup | QFileDevice::ExeOther), 0);

  // With no bundle the marker still carries a complete manifest of defaults, with null for what is
  // unknown. The value of installedAt is the fake clock's start. ordered_json compares objects as
  // ordered lists, so the order of the keys is checked too.
  const Json expected = Json::parse(R"({
    "manifest": {"seedVersion": 1, "appSchemaVersion": 5, "generatedAt": "bundled",
      "summary": "Bootstrap metadata for local writable app content.", "generatedBy": null,
      "databaseAssetPath": null, "databaseSizeBytes": null,
      "bundledBibleAssetPath": "assets/bible/tivro_public_domain_bundle.json",
      "mediaAssets": [], "mediaCountsByType": {}, "totalMediaBytes": 0},
    "installStatus": {"installedAt": 1700000000123, "seedVersion": 1, "appSchemaVersion": 5,
      "databaseSeedInstalled": false, "installedMediaAssetIds": [],
      "bundledBibleAssetPath": "assets/bible/tivro_public_domain_bundle.json"}})");
  EXPECT_EQ(readJson(paths().seedInstallMarkerPath), expected);
  QFile marker(paths().seedInstallMarkerPath);
  ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
  // Parsing loses white space, so the raw bytes are checked for the two-space indentation.
  EXPECT_TRUE(marker.readAll().startsWith("{\n  \"manifest\": {\n    \"seedVersion\": 1,"));
  EXPECT_TRUE(log_.contains("No packaged seed bundle found, continuing without seeded assets."));
  EXPECT_TRUE(log_.contains("Fresh install bootstrap complete: dbSeed=false mediaInstalled=0"));
}

TEST_F(BootstrapFixture, FreshInstallCopiesSeedDatabaseAndMediaInManifestOrder) {
  writeFile(seed() + "/db/seed.db", "seed database");
  writeSeedPicture("media/a.png");
  writeSeedPicture("media/b.png");
  writeFile(data() + "/media/images/existing.png", "already here");
  // Only two of the seven media entries can be installed. The others have a missing source, a
  // blank source, a target that is already taken, a target above the data folder and an absolute
  // target. Entry b stands before a so that manifest order can be told from name order, and the
  // spaces around the database path have to be trimmed.
  writeManifest(Json::parse(R"({
    "seedVersion": 3.9, "appSchemaVersion": 12, "generatedAt": "2024-01-01", "summary": "s",
    "generatedBy": "tool", "databaseAssetPath": " db/seed.db ", "databaseSizeBytes": 13,
    "mediaAssets": [
      {"id": "b", "assetPath": "media/b.png", "relativeInstallPath": "media/images/b.png", "type": "image"},
      {"id": "a", "assetPath": "media/a.png", "relativeInstallPath": "media/images/a.png"},
      {"id": "gone", "assetPath": "media/missing.png", "relativeInstallPath": "media/images/m.png"},
      {"id": "blank", "assetPath": "  ", "relativeInstallPath": "media/images/x.png"},
      {"id": "there", "assetPath": "media/a.png", "relativeInstallPath": "media/images/existing.png"},
      {"id": "escape", "assetPath": "media/a.png", "relativeInstallPath": "../outside.png"},
      {"id": "absolute", "assetPath": "media/a.png", "relativeInstallPath": "/tmp/abs.png"}],
    "mediaCountsByType": {"image": 2, "video": null}, "totalMediaBytes": 100})"));

  const AppBootstrapResult result = run();
  // The data folder already holds a picture, yet this is still a fresh install: a stray media file
  // does not make a library.
  EXPECT_FALSE(result.libraryExisted);
  QFile db(paths().databasePath);
  ASSERT_TRUE(db.open(QIODevice::ReadOnly));
  EXPECT_EQ(db.readAll(), "seed database");
  EXPECT_TRUE(QFileInfo::exists(data() + "/media/images/a.png"));
  // From the data folder, "../outside.png" leads to this place in the temporary directory, so the
  // file would appear here if the entry were followed.
  EXPECT_FALSE(QFileInfo::exists(temp_.path() + "/outside.png"));

  const Json marker = readJson(paths().seedInstallMarkerPath);
  EXPECT_EQ(marker["installStatus"]["installedMediaAssetIds"], Json::parse(R"(["b", "a"])"));
  EXPECT_EQ(marker["installStatus"]["databaseSeedInstalled"], true);
  // The manifest says 3.9, and the fraction is cut off, not rounded up.
  EXPECT_EQ(marker["installStatus"]["seedVersion"], 3);
  // A manifest that leaves this path out gives null; the default path appears only when there is
  // no manifest.
  EXPECT_EQ(marker["installStatus"]["bundledBibleAssetPath"], nullptr);
  EXPECT_EQ(marker["manifest"]["mediaCountsByType"], Json::parse(R"({"image": 2, "video": 0})"));
  // Entry a has neither type nor size in the manifest, and the marker writes both out as null.
  EXPECT_EQ(marker["manifest"]["mediaAssets"][1],
            Json::parse(R"({"id": "a", "assetPath": "media/a.png", "relativeInstallPath": "media/images/a.png",
                            "type": null, "sizeBytes": null})"));
  EXPECT_TRUE(log_.contains("Packaged seed media missing: " + seed() + "/media/missing.png"));
  EXPECT_TRUE(log_.contains("Fresh install bootstrap complete: dbSeed=true mediaInstalled=2"));
}

TEST_F(BootstrapFixture, ExistingInstallIsLeftAloneOrOnlyGetsItsMarkerBack) {
  run();
  // With no bundle the first run creates no database, so the test adds one to make the install
  // complete.
  writeFile(paths().databasePath, "db");
  const QByteArray marker = [&] { QFile f(paths().seedInstallMarkerPath); f.open(QIODevice::ReadOnly); return f.readAll(); }();

  // Moves the clock so that a rewritten marker would differ from the saved bytes in its install
  // time.
  clock_->advance(std::chrono::milliseconds(5000));
  EXPECT_TRUE(run().libraryExisted);
  EXPECT_TRUE(log_.contains("Existing install detected, bootstrap skipped."));
  QFile same(paths().seedInstallMarkerPath);
  ASSERT_TRUE(same.open(QIODevice::ReadOnly));
  EXPECT_EQ(same.readAll(), marker);

  // A missing images folder or a missing marker is repaired, with nothing copied.
  for (const auto& damage : {std::function<void()>([&] { QDir(paths().imagesDirectoryPath).removeRecursively(); }),
                             std::function<void()>([&] { QFile::remove(paths().seedInstallMarkerPath); })}) {
    damage();
    // A seed database is on offer from here on, so the check after the loop that the file still
    // reads "db" shows that a repair does not copy it.
    writeFile(seed() + "/db/seed.db", "seed");
    writeManifest(Json{{"databaseAssetPath", "db/seed.db"}});
    EXPECT_TRUE(run().libraryExisted);
    // Both kinds of damage give this line: the marker is written again even when only the images
    // folder was missing.
    EXPECT_TRUE(log_.contains("Existing install repaired: markerWritten=true"));
    const Json written = readJson(paths().seedInstallMarkerPath);
    EXPECT_EQ(written["installStatus"]["databaseSeedInstalled"], false);
    // The start time 1700000000123 plus the 5000 ms advanced above.
    EXPECT_EQ(written["installStatus"]["installedAt"], 1'700'000'005'123);
  }
  QFile db(paths().databasePath);
  ASSERT_TRUE(db.open(QIODevice::ReadOnly));
  EXPECT_EQ(db.readAll(), "db");
}

TEST_F(BootstrapFixture, UnreadableManifestOrBlankDatabasePathSeedsNothing) {
  struct Case {
    const char* manifest;
    bool logsParseFailure;
  };
  // The first four manifests are refused as a whole, for a wrong element type, a version given as
  // text, a list at the top level and text that is not JSON. The last two parse, but their
  // database path is blank or leads out of the bundle, so they seed nothing and log no parse
  // failure.
  for (const Case& c : {Case{R"({"mediaAssets": [1]})", true}, Case{R"({"seedVersion": "1"})", true},
                        Case{R"([1, 2])", true}, Case{"not json", true},
                        Case{R"({"databaseAssetPath": "   "})", false},
                        Case{R"({"databaseAssetPath": "../db/seed.db"})", false}}) {
    SCOPED_TRACE(c.manifest);
    // Clears what the previous case installed, so each case begins as a first start.
    QDir(data()).removeRecursively();
    // The seed file exists in every case, so a database missing from the data folder is the
    // manifest's doing.
    writeFile(seed() + "/db/seed.db", "seed");
    writeFile(seed() + "/manifest.json", c.manifest);
    EXPECT_FALSE(run().libraryExisted);
    EXPECT_FALSE(QFileInfo::exists(paths().databasePath));
    const bool logged = std::any_of(log_.begin(), log_.end(), [](const QString& line) {
      return line.startsWith("Packaged seed manifest could not be parsed: ");
    });
    EXPECT_EQ(logged, c.logsParseFailure);
    EXPECT_TRUE(log_.contains("Fresh install bootstrap complete: dbSeed=false mediaInstalled=0"));
  }
}

TEST(SeedPaths, JoinsOnlyContainedRelativePaths) {
  EXPECT_EQ(joinContainedPath("/d", "media/a.png"), QString("/d/media/a.png"));
  // Backslashes count as separators on every platform.
  EXPECT_EQ(joinContainedPath("/d", "media\\a.png"), QString("/d/media/a.png"));
  EXPECT_EQ(joinContainedPath("/d", "./a"), QString("/d/a"));
  // Refused are the empty path, rooted paths, a drive letter and paths with "..". The last one
  // would resolve to /d/b, inside the root, and is refused all the same, so a ".." is not worked
  // out first.
  for (const char* bad : {"", "/etc/passwd", "\\x", "C:/x", "a/../../b", "..", "a\\..\\b"}) {
    EXPECT_EQ(joinContainedPath("/d", bad), std::nullopt) << bad;
  }
}
