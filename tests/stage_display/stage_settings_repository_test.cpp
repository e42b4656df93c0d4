// The stage layouts on a real database file: the computer's camera in every layout, echoes to
// every watcher, a stored root that cannot be read is kept aside before it is replaced, and a
// read that fails is told to the watcher.
#include "features/output_management/data/stage_display_settings_repository.h"
#include "platform/async/fake_time.h"
#include "support/task_wait.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tivro {
namespace {

using test::await;

// The row key is this id between "workspace." and the name of the setting. Tests use the key to
// look at the row without going through the repository.
const QString kChurch = QStringLiteral("church.a");
const QString kRowKey = QStringLiteral("workspace.church.a.outputs.stage_display_settings");

// Members are built from top to bottom and destroyed in reverse: the directory exists before the
// database opens its file in it, and the repository and database are released before the directory
// is deleted.
class StageRepositoryTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db =
      std::shared_ptr<TivroDatabase>(TivroDatabase::openAtPath(dir.filePath(QStringLiteral("tivro.db")), [] {}));
  // Time stands still until a test advances it, so the time in the key of a row kept aside can be
  // written out in full.
  std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(1'700'000'000'000);
  DatabaseStageDisplaySettingsRepository repository{db, kChurch, clock};

  // Listens and waits for the first value.
  std::vector<StageDisplaySettings> values;
  // The callback holds a reference to the vector, which therefore has to outlive the subscription;
  // tests declare it first. The count is taken beforehand, so the wait also works on a vector that
  // already holds values.
  BroadcastSubscription listen(std::vector<StageDisplaySettings>& into) {
    const size_t before = into.size();
    BroadcastSubscription sub = repository.watchSettings([&into](const StageDisplaySettings& s) { into.push_back(s); }, {});
    EXPECT_TRUE(test::waitUntil([&] { return into.size() > before; }));
    return sub;
  }
  // Reads the stored text itself, so a test can tell what was written from what the repository
  // makes of it.
  std::optional<QString> row(const QString& key) { return await(db->getRawAppSetting(key)); }
};

TEST_F(StageRepositoryTest, TheComputersCameraIsInEveryLayoutAndNeverInTheRow) {
  StageDisplaySettings other;
  other.layoutId = QStringLiteral("layout-b");
  // The old camera is set in both the root and the nested layout, because the row is searched as
  // text and a leftover in either would show up.
  other.videoDeviceId.emplace(QStringLiteral("old-cam"));
  StageDisplaySettings root;
  root.videoDeviceId.emplace(QStringLiteral("old-cam"));
  root.otherLayouts = {other};
  await(repository.saveSettings(root));
  ASSERT_TRUE(row(kRowKey));
  EXPECT_FALSE(row(kRowKey)->contains(QStringLiteral("videoDeviceId")));

  // The camera has a row of its own, without a workspace in its key. Reading puts it into the root
  // and into each of the other layouts.
  await(repository.saveVideoDevice(QStringLiteral("usb-cam")));
  const StageDisplaySettings read = await(repository.getSettings());
  EXPECT_EQ(read.videoDeviceId, "usb-cam");
  EXPECT_EQ(read.otherLayouts.at(0).videoDeviceId, "usb-cam");

  // An empty id removes the camera's row instead of storing an empty text, and the layouts then
  // read as having no camera.
  await(repository.saveVideoDevice(QString()));
  EXPECT_FALSE(row(QStringLiteral("outputs.stage_video_device")));
  const StageDisplaySettings none = await(repository.getSettings());
  EXPECT_FALSE(none.videoDeviceId);
  EXPECT_FALSE(none.otherLayouts.at(0).videoDeviceId);
}

TEST_F(StageRepositoryTest, EveryWatcherReadsTheRowAndHearsEverySave) {
  StageDisplaySettings stored;
  // The value differs from the default, so a watcher that got the defaults instead of the row
  // would be noticed.
  stored.showClock = false;
  await(db->setStageDisplaySettings(stored, kChurch));
  std::vector<StageDisplaySettings> first, second;
  BroadcastSubscription a = listen(first);
  BroadcastSubscription b = listen(second);
  EXPECT_FALSE(first.at(0).showClock);
  EXPECT_FALSE(second.at(0).showClock);

  StageDisplaySettings saved;
  saved.showTimer = false;
  await(repository.saveSettings(saved));
  // There is no waiting here: by the time the save has completed, each watcher has heard it,
  // exactly once.
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_FALSE(second.back().showTimer);

  // After dispose saves still write, but nobody hears them.
  repository.dispose();
  saved.showStatus = false;
  await(repository.saveSettings(saved));
  EXPECT_EQ(first.size(), 2u);
  EXPECT_FALSE(await(repository.getSettings()).showStatus);
}

// With no workspace there is no row to write to. Watchers still get a first value and hear the
// save, and the key without a workspace prefix stays unused.
TEST_F(StageRepositoryTest, WithoutAWorkspaceASaveIsHeardButNotWritten) {
  DatabaseStageDisplaySettingsRepository plain{db, std::nullopt, clock};
  std::vector<StageDisplaySettings> heard;
  BroadcastSubscription sub = plain.watchSettings([&](const StageDisplaySettings& s) { heard.push_back(s); }, {});
  ASSERT_TRUE(test::waitUntil([&] { return !heard.empty(); }));
  StageDisplaySettings saved;
  saved.showClock = false;
  await(plain.saveSettings(saved));
  EXPECT_FALSE(heard.back().showClock);
  EXPECT_FALSE(row(QStringLiteral("outputs.stage_display_settings")));
}

TEST_F(StageRepositoryTest, AnUnreadableRowIsKeptAsideBeforeTheFirstWrite) {
  // One colour of the wrong kind refuses the whole text, although the name and the other layout
  // are readable. Those would be lost if the first save simply replaced the row.
  const QString unreadable =
      QStringLiteral(R"({"timerRunningColor": "red", "layoutName": "Ours", "otherLayouts": [{"layoutId": "x"}]})");
  await(db->setRawAppSetting(kRowKey, unreadable));
  BroadcastSubscription sub = listen(values);
  EXPECT_EQ(values.at(0), StageDisplaySettings{});  // read as the defaults
  // Listening alone must leave the row untouched; only a save may move it aside.
  EXPECT_EQ(row(kRowKey), unreadable);              // and nothing written yet

  StageDisplaySettings saved;
  saved.showClock = false;
  await(repository.saveSettings(saved));
  // A second copy at the same time would land on the same key and go unnoticed. One millisecond
  // later it would get a key of its own, which is checked below.
  clock->advance(std::chrono::milliseconds(1));
  await(repository.saveSettings(saved));
  EXPECT_EQ(row(kRowKey + QStringLiteral(".unreadable-1700000000000")), unreadable);
  // Copied once: the second save finds nothing left to keep.
  EXPECT_FALSE(row(kRowKey + QStringLiteral(".unreadable-1700000000001")));
  // The copy doesn't block the save: the original key now holds the new settings.
  EXPECT_FALSE(await(repository.getSettings()).showClock);
}

// The watcher hears of a read that fails (here on a closed database) instead of waiting for a
// first value that never comes.
TEST_F(StageRepositoryTest, AFailedReadReachesTheWatcher) {
  // Closing the database makes the first read fail, which has to arrive through the second
  // callback.
  await(db->close());
  std::vector<StageDisplaySettings> heard;
  std::exception_ptr failure;
  BroadcastSubscription sub = repository.watchSettings([&](const StageDisplaySettings& s) { heard.push_back(s); },
                                                       [&](std::exception_ptr e) { failure = e; });
  ASSERT_TRUE(test::waitUntil([&] { return failure != nullptr; }));
  // The original exception is passed on, so its type is still there to check.
  EXPECT_THROW(std::rethrow_exception(failure), SqlError);
  EXPECT_TRUE(heard.empty());
}

TEST_F(StageRepositoryTest, TheInMemoryRepositoryStartsWithTheDefaults) {
  InMemoryStageDisplaySettingsRepository memory;
  std::vector<StageDisplaySettings> heard;
  BroadcastSubscription sub = memory.watchSettings([&](const StageDisplaySettings& s) { heard.push_back(s); }, {});
  // The first value arrives during the call itself, unlike with the database, so nothing is
  // awaited.
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], StageDisplaySettings{});
  StageDisplaySettings saved;
  saved.showClock = false;
  await(memory.saveSettings(saved));
  EXPECT_EQ(heard.size(), 2u);
  memory.dispose();
  // After dispose the save still completes, but the watcher hears no more.
  await(memory.saveSettings(saved));
  EXPECT_EQ(heard.size(), 2u);
}

}  // namespace
}  // namespace tivro
