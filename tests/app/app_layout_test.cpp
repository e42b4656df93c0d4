/*
 * Drives the layout controller through a provider container and checks what it restores, clamps
 * and saves. The fixture's start() builds a container over a shared settings store, waits for the
 * load and notes the number of writes so far, from which tests count new saves. A change is saved
 * after 180 ms of quiet on the fake clock, so tests advance the time and then drain the event loop
 * before they look at the stored JSON. Two more stores play a read that throws and a read that
 * answers late.
 */
#include "app_test_support.h"
#include "platform/async/fake_time.h"
#include "state/app_layout/app_layout_controller.h"
#include "state/settings/settings_section.h"

#include <gtest/gtest.h>
#include <QEventLoop>
#include <QTimer>
#include <qcoro/qcorotimer.h>

using namespace tivro;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {

class FailingStore final : public AppSettingsStore {
 public:
  // Not a coroutine, as its body has no co_ keyword, so the exception leaves the call itself and
  // not a later co_await.
  QCoro::Task<std::optional<QString>> getRawAppSetting(QString) override { throw std::runtime_error("disk gone"); }
  QCoro::Task<> setRawAppSetting(QString, QString) override {
    // Writes are only counted, so a test can show that none was tried after the failed load.
    ++writes;
    co_return;
  }
  QCoro::Task<> deleteAppSetting(QString) override {
    ++writes;
    co_return;
  }
  int writes = 0;
};

// Answers every read after a real 20 ms.
class SlowStore final : public AppSettingsStore {
 public:
  QCoro::Task<std::optional<QString>> getRawAppSetting(QString) override {
    // Waits on a real timer, which advancing the fake clock does not affect.
    co_await QCoro::sleepFor(20ms);
    // Raised after the wait, so a test can tell that the read has resumed.
    ++answered;
    co_return std::nullopt;
  }
  int answered = 0;
  QCoro::Task<> setRawAppSetting(QString, QString) override { co_return; }
  QCoro::Task<> deleteAppSetting(QString) override { co_return; }
};

}  // namespace

class LayoutFixture : public ::testing::Test {
 protected:
  // Goes through the same store the controller saves to and so counts as a write; start() takes
  // its count afterwards for that reason.
  void store(const char* key, const std::string& json) {
    test::awaitTask(settings_->setRawAppSetting(QString::fromLatin1(key), QString::fromStdString(json)));
  }
  // A container whose layout controller has loaded.
  std::unique_ptr<ProviderContainer> start(std::shared_ptr<AppSettingsStore> store = nullptr) {
    std::vector<Override> overrides = fakeTimeOverrides(time_);
    // Without an argument the fixture's own store is used. It outlives each container, so a second
    // start() sees what the first one saved.
    overrides.push_back(appSettingsStoreProvider.overrideWithValue(store ? store : settings_));
    auto container = std::make_unique<ProviderContainer>(overrides);
    test::awaitTask(container->read(appLayoutProvider.controller()).loaded());
    // Counts the fixture's store even when another was passed in; a test with its own store has to
    // use that store's counter.
    writesAtStart_ = settings_->writes();
    return container;
  }
  // Null when no layout has been saved.
  Json saved() const {
    const auto text = settings_->value(kLayoutSettingsKey);
    return text ? Json::parse(text->toStdString()) : Json();
  }

  std::shared_ptr<FakeClock> time_ = std::make_shared<FakeClock>();
  std::shared_ptr<InMemorySettingsStore> settings_ = std::make_shared<InMemorySettingsStore>();
  int writesAtStart_ = 0;
};


TEST_F(LayoutFixture, NoSavedLayoutRestoresTheInitialState) {
  auto container = start();
  EXPECT_EQ(container->read(appLayoutProvider), AppLayoutState{});
}

TEST_F(LayoutFixture, RestoreClampsRangesAndMatchesNamesExactly) {
  // The function receives the default state and changes only what should differ, so the comparison
  // also proves that the other fields kept their defaults.
  struct Case {
    std::string json;
    std::function<void(AppLayoutState&)> expect;
  };
  // Numbers out of range are pulled to the nearest limit. Names are trimmed but keep their case,
  // so " media " is accepted and "Media" is not. A single value of the wrong type discards the
  // whole layout: next to "isPanelVisible": "yes" even the valid zoomLevel of 1.2 is lost.
  const std::vector<Case> cases = {
      {R"({"zoomLevel": 3, "thumbnailZoom": -1, "mediaBinHeight": 20, "sideBarWidth": 5000,
           "editorInspectorWidth": 1000, "editorInspectorHeight": 1})",
       [](AppLayoutState& s) {
         s.zoomLevel = 1.4;
         s.thumbnailZoom = 0;
         s.mediaBinHeight = 96;
         // The stored side bar width comes back as it was, unlike the sizes around it, which are
         // limited.
         s.sideBarWidth = 5000;
         s.editorInspectorWidth = 520;
         s.editorInspectorHeight = 220;
       }},
      {R"({"selectedActivity": " media "})", [](AppLayoutState& s) { s.selectedActivity = ActivityId::media; }},
      {R"({"selectedActivity": "Media"})", [](AppLayoutState&) {}},
      {R"({"selectedActivity": "show"})", [](AppLayoutState&) {}},
      {R"({"selectedActivity": "account", "isSideBarVisible": false})",
       [](AppLayoutState& s) {
         s.selectedActivity = ActivityId::account;
         s.isSideBarVisible = false;
       }},
      {R"({"panelTab": "BIN"})", [](AppLayoutState&) {}},
      {R"({"panelTab": " bin", "panelHeight": 222.5})",
       [](AppLayoutState& s) {
         s.panelTab = PanelTab::bin;
         s.panelHeight = 222.5;
       }},
      {R"({"isPanelVisible": "yes", "zoomLevel": 1.2})", [](AppLayoutState&) {}},
      {R"([1])", [](AppLayoutState&) {}},
      {R"(not json)", [](AppLayoutState&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    store(kLayoutSettingsKey, c.json);
    auto container = start();
    AppLayoutState expected;
    c.expect(expected);
    EXPECT_EQ(container->read(appLayoutProvider), expected);
  }
}

TEST_F(LayoutFixture, GeneralSettingsDecideHowMuchIsRestored) {
  store(kLayoutSettingsKey, R"({"selectedActivity": "audio", "sideBarWidth": 300})");
  store(kGeneralSettingsKey, R"({"restoreWorkspaceLayout": false, "reopenLastActivity": true})");
  // The saved width of 300 is dropped while the activity is kept: the second setting still counts
  // when the first is off.
  EXPECT_EQ(start()->read(appLayoutProvider), (AppLayoutState{.selectedActivity = ActivityId::audio}));
  store(kGeneralSettingsKey, R"({"restoreWorkspaceLayout": false, "reopenLastActivity": false})");
  // The saved layout is still in the store; the settings alone keep it from being used.
  EXPECT_EQ(start()->read(appLayoutProvider), AppLayoutState{});
}

TEST_F(LayoutFixture, ABurstOfChangesIsWrittenOnce180msAfterTheLast) {
  auto container = start();
  auto& layout = container->read(appLayoutProvider.controller());
  // The ten changes come 50 ms apart, so each restarts the wait before it runs out. The loop takes
  // 500 ms in all, and a wait that ran from the first change would already have saved.
  for (int i = 0; i < 10; ++i) {
    layout.setSideBarWidth(250 + i);
    time_->advance(50ms);
  }
  test::drainEvents();
  EXPECT_EQ(settings_->writes(), writesAtStart_);
  // The loop's last step has already passed 50 ms since the last change; 129 more make 179, one
  // short of the save.
  time_->advance(129ms);
  test::drainEvents();
  EXPECT_EQ(settings_->writes(), writesAtStart_);
  time_->advance(1ms);
  test::drainEvents();
  EXPECT_EQ(settings_->writes(), writesAtStart_ + 1);
  EXPECT_EQ(saved()["sideBarWidth"], 259.0);
  // Compares the text itself, which fixes the order of the keys and the way whole numbers are
  // written, such as 259.0.
  EXPECT_EQ(saved().dump(),
            R"({"sideBarWidth":259.0,"panelHeight":220.0,"rightBarWidth":360.0,"mediaBinHeight":150.0,)"
            R"("isSideBarVisible":true,"isPanelVisible":false,"isRightBarVisible":true,"isMediaBinVisible":true,)"
            R"("isAudioSectionOpen":false,"panelTab":"explorer","selectedActivity":"tivro","zoomLevel":1.0,)"
            R"("thumbnailZoom":0.18,"editorInspectorWidth":300.0,"editorInspectorHeight":320.0,)"
            R"("settingsSection":"displays"})");
}

TEST_F(LayoutFixture, OperationsClampAndOnlyPersistedOnesWrite) {
  auto container = start();
  auto& layout = container->read(appLayoutProvider.controller());
  layout.showCommandPalette();
  layout.setCommandQuery("go");
  layout.hideOverlay();
  layout.showQuickOpen();
  layout.setWindowMaximized(true);
  // More than five times the save delay, so none of the calls above can have started a save.
  time_->advance(1s);
  test::drainEvents();
  EXPECT_EQ(settings_->writes(), writesAtStart_);
  // The query outlives both closing the palette and opening another overlay.
  EXPECT_EQ(container->read(appLayoutProvider).commandQuery, "go");
  EXPECT_EQ(container->read(appLayoutProvider).overlay, OverlayType::quickOpen);

  for (int i = 0; i < 3; ++i) layout.zoomOut();
  EXPECT_DOUBLE_EQ(container->read(appLayoutProvider).zoomLevel, 0.7);
  // Nine steps up from 0.7 stop at 1.4, the same ceiling a restored layout gets.
  for (int i = 0; i < 9; ++i) layout.zoomIn();
  EXPECT_DOUBLE_EQ(container->read(appLayoutProvider).zoomLevel, 1.4);
  // Each value lies outside its range and ends at the nearer limit. Together with the restore test
  // this gives 96 to 320 for the media bin, 260 to 520 for the inspector's width and 220 to 520
  // for its height.
  layout.setMediaBinHeight(1000);
  layout.setThumbnailZoom(2);
  layout.setEditorInspectorWidth(0);
  layout.setEditorInspectorHeight(999);
  layout.selectActivity(ActivityId::scripture);
  const AppLayoutState s = container->read(appLayoutProvider);
  EXPECT_EQ(s.mediaBinHeight, 320);
  EXPECT_EQ(s.thumbnailZoom, 1);
  EXPECT_EQ(s.editorInspectorWidth, 260);
  EXPECT_EQ(s.editorInspectorHeight, 520);
  EXPECT_TRUE(s.isSideBarVisible);
  time_->advance(180ms);
  test::drainEvents();
  EXPECT_EQ(saved()["selectedActivity"], "scripture");
  EXPECT_EQ(saved()["zoomLevel"], 1.4);
}

TEST_F(LayoutFixture, SetupReopensTheSectionLeftLastTime) {
  {
    auto container = start();
    // The section has a provider of its own but is saved inside the layout's JSON.
    container->read(settingsSectionProvider.controller()).setState(SettingsSection::macros);
    // The save has to happen inside this block, because destroying the container drops one that is
    // still waiting.
    time_->advance(180ms);
    test::drainEvents();
    EXPECT_EQ(saved()["settingsSection"], "macros");
  }
  EXPECT_EQ(start()->read(settingsSectionProvider), SettingsSection::macros);
  // A name that is not a section, or one not spelled as written, leaves the first section.
  for (const char* stored : {R"({"settingsSection": "Macros"})", R"({"settingsSection": "shortcuts"})",
                             R"({"settingsSection": 3})"}) {
    store(kLayoutSettingsKey, stored);
    EXPECT_EQ(start()->read(settingsSectionProvider), SettingsSection::displays) << stored;
  }
  store(kLayoutSettingsKey, R"({"settingsSection": "audio"})");
  // With reopenLastActivity off, the stored section is passed over in favour of the first one.
  store(kGeneralSettingsKey, R"({"reopenLastActivity": false})");
  EXPECT_EQ(start()->read(settingsSectionProvider), SettingsSection::displays);
}

TEST_F(LayoutFixture, DisposingCancelsAPendingSave) {
  auto container = start();
  container->read(appLayoutProvider.controller()).toggleRightBar();
  time_->advance(100ms);
  // 100 of the 180 ms have passed, so the save is still waiting when the container goes. The clock
  // belongs to the fixture and lives on, so a timer left behind would fire in the next step.
  container.reset();
  time_->advance(1s);
  test::drainEvents();
  EXPECT_EQ(settings_->writes(), writesAtStart_);
}

TEST_F(LayoutFixture, AFailedLoadStillCompletesAndNeverSaves) {
  auto failing = std::make_shared<FailingStore>();
  // Returning at all is part of the test: start() waits for loaded(), which has to finish although
  // the read threw.
  auto container = start(failing);
  EXPECT_EQ(container->read(appLayoutProvider), AppLayoutState{});
  container->read(appLayoutProvider.controller()).toggleSideBar();
  time_->advance(1s);
  test::drainEvents();
  // A layout that could not be read must not be overwritten by one that began from defaults.
  EXPECT_EQ(failing->writes, 0);
}

TEST(LayoutWithoutStore, KeepsDefaultsAndNeverSaves) {
  auto time = std::make_shared<FakeClock>();
  // No settings store is supplied here, only the fake time.
  ProviderContainer container(fakeTimeOverrides(time));
  test::awaitTask(container.read(appLayoutProvider.controller()).loaded());
  container.read(appLayoutProvider.controller()).toggleSideBar();
  // Stronger than counting writes: the change does not even start the save timer.
  EXPECT_EQ(time->activeTimers(), 0);
}

TEST_F(LayoutFixture, AContainerGoneWhileTheLayoutLoadsLeavesTheLoadNothingToTouch) {
  std::vector<Override> overrides = fakeTimeOverrides(time_);
  const auto slow = std::make_shared<SlowStore>();
  overrides.push_back(appSettingsStoreProvider.overrideWithValue(std::shared_ptr<AppSettingsStore>(slow)));
  auto container = std::make_unique<ProviderContainer>(overrides);
  // Creates the controller and so starts its load, which is deliberately not awaited.
  container->read(appLayoutProvider.controller());
  // The read is still in its 20 ms wait. The test's own pointer keeps the slow store alive, so its
  // counter can be read later.
  container.reset();
  // The next window's container may take the old controller's memory.
  auto next = start();
  ASSERT_TRUE(test::waitUntil([&] { return slow->answered > 0; }));
  // Lets whatever follows the late answer run before the new container is checked.
  test::drainEvents();
  // A late load that wrote through a stale pointer could show up here as a changed state.
  EXPECT_EQ(next->read(appLayoutProvider), AppLayoutState{});
}
