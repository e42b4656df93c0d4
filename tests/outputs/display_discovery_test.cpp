/*
 * Follows displays from the enumerator to the audience and stage roles: a refresh service reads
 * them under time limits, a discovery controller applies the result and restores saved
 * assignments, and a settings controller stores the operator's choices as JSON. Further cases
 * cover display names, display ids and the matching of a saved display to a connected one. The
 * fixture's enumerator and container share one fake clock, so a delayed read ends only when a test
 * advances it. The order is therefore to start the task, advance the clock and then await;
 * awaiting first would leave nothing to move the time.
 */
#include <gtest/gtest.h>

#include "fake_displays.h"
#include "platform/os/display_id.h"
#include "features/output_management/services/output_display_refresh_service.h"
#include "features/output_management/state/display_settings_controller.h"
#include "features/output_management/state/output_display_discovery.h"
#include "features/output_management/state/output_management_controller.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "platform/async/errors.h"
#include "state/settings/app_settings_store.h"
#include "support/task_wait.h"
#include "support/test_support.h"

namespace tivro {
namespace {

using namespace std::chrono_literals;
using test::platformDisplay;

TEST(DisplayNaming, FollowsWhatTheSystemReports) {
  struct Case {
    PlatformDisplay display;
    qsizetype position;
    QString name;
  };
  // A number after the word "display", in the reported name or in the id and in either case, wins.
  // Next comes the reported name, trimmed, and last the position counted from one: the id
  // "HDMI-1@0,0,1920x1080" at position 2 has no such word, so it becomes "Display 3" and its own
  // digits are ignored.
  const Case cases[] = {
      {platformDisplay("id1", QStringLiteral("\\\\.\\DISPLAY3")), 0, "Display 3"},
      {platformDisplay("monitor-display12"), 0, "Display 12"},
      {platformDisplay("id2", QStringLiteral("  Vovazovor ")), 0, "Vovazovor"},
      {platformDisplay("HDMI-1@0,0,1920x1080"), 2, "Display 3"},
      {platformDisplay("id3", QStringLiteral("   ")), 1, "Display 2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OutputDisplayRefreshService::displayName(c.display, c.position), c.name) << c.display.id.toStdString();
  }
  // The label gives real pixels, size times scale: 1280 x 720 at 1.5 is 1920 x 1080.
  EXPECT_EQ(OutputDisplayRefreshService::resolutionLabel(platformDisplay("a", std::nullopt, {1280, 720}, 1.5)),
            QStringLiteral("1920 x 1080"));
  EXPECT_EQ(OutputDisplayRefreshService::resolutionLabel(platformDisplay("a", std::nullopt, {1366, 768})),
            QStringLiteral("1366 x 768"));

  // The last argument is the id of the primary display; it decides the flag and the suffix of the
  // name.
  const auto built = OutputDisplayRefreshService::buildVovazovorDisplays(
      {platformDisplay("a", QStringLiteral("Left")), platformDisplay("b", std::nullopt, {1280, 720}, 2.0)},
      QStringLiteral("b"));
  ASSERT_EQ(built.size(), 2);
  EXPECT_EQ(built[0].screenName, QStringLiteral("Left"));
  EXPECT_FALSE(built[0].isPrimary);
  EXPECT_FALSE(built[0].displayScaleFactor);
  // Display b reports no name, so its position 1 gives "Display 2", and the suffix is added to
  // that. Its size doubles to 2560 x 1440 at scale 2.
  EXPECT_EQ(built[1].screenName, QStringLiteral("Display 2 (Primary)"));
  EXPECT_EQ(built[1].resolutionLabel, QStringLiteral("2560 x 1440"));
  EXPECT_EQ(built[1].displayScaleFactor, 2.0);
}

class DiscoveryTest : public ::testing::Test {
 protected:
  // overrides() is called while the object is still being built and reads the three members before
  // it, so the container has to come last.
  DiscoveryTest()
      : time(std::make_shared<FakeClock>()),
        enumerator(std::make_shared<test::FakeDisplayEnumerator>(time)),
        store(std::make_shared<InMemorySettingsStore>()),
        container(overrides()) {}

  std::vector<Override> overrides() {
    auto all = fakeTimeOverrides(time);
    all.push_back(displayEnumeratorProvider.overrideWithValue(enumerator));
    all.push_back(appSettingsStoreProvider.overrideWithValue(store));
    return all;
  }

  // Calls the service directly, so the controllers' state stays as it is. Three seconds outlast
  // the longest delays used with it, 2001 ms for the list and 1001 ms for the primary, so the
  // await ends with either a result or a timeout.
  OutputDisplayRefreshResult refresh() {
    auto task = OutputDisplayRefreshService::refresh(enumerator, time);
    time->advance(3s);
    return test::await(std::move(task));
  }
  OutputDisplayDiscoveryController& discovery() { return container.read(outputDisplayDiscoveryProvider.controller()); }
  // Returns a copy; call it again after a change to see the new roles.
  OutputManagementState outputs() { return container.read(outputManagementProvider); }
  // Writes the raw JSON straight to the store. Tests do this before they first use a controller,
  // so that the preferences are there when they are loaded.
  void saveSavedDisplays(const QString& json) {
    test::await(store->setRawAppSetting(QString::fromLatin1(kDisplayPreferencesKey), json));
  }

  // Members are built in this order and destroyed in reverse: the container needs the other three
  // at construction and goes first at the end.
  std::shared_ptr<FakeClock> time;
  std::shared_ptr<test::FakeDisplayEnumerator> enumerator;
  std::shared_ptr<InMemorySettingsStore> store;
  ProviderContainer container;
};

TEST_F(DiscoveryTest, RefreshResults) {
  // Nothing connected: no error, and the primary display is not asked for.
  EXPECT_EQ(refresh(), OutputDisplayRefreshResult{});
  EXPECT_EQ(enumerator->primaryCalls, 0);

  // A primary id that is not among the displays is dropped.
  enumerator->displays = {platformDisplay("a")};
  enumerator->primaryId = QStringLiteral("gone");
  OutputDisplayRefreshResult result = refresh();
  ASSERT_EQ(result.displays.size(), 1);
  EXPECT_FALSE(result.primaryDisplayId);
  EXPECT_FALSE(result.displays[0].isPrimary);

  enumerator->failList = true;
  // A failed listing comes back in the error field of the result, so callers of refresh() have
  // nothing to catch.
  EXPECT_EQ(refresh().error, kDisplayDetectionFailed);
}

// Where the controls cannot keep off the primary display (it is alone on its X screen), the
// audience is given another; the primary keeps its name.
TEST_F(DiscoveryTest, TheAudienceTakesItsDefaultDisplayElseThePrimary) {
  enumerator->displays = {platformDisplay("a"), platformDisplay("b")};
  enumerator->primaryId = QStringLiteral("a");
  // With no audience display suggested by the enumerator, the primary is the default.
  EXPECT_EQ(refresh().audienceDefaultDisplayId, QStringLiteral("a"));

  enumerator->audienceId = QStringLiteral("b");
  const OutputDisplayRefreshResult result = refresh();
  EXPECT_EQ(result.primaryDisplayId, QStringLiteral("a"));
  EXPECT_EQ(result.audienceDefaultDisplayId, QStringLiteral("b"));
  // The same default through the controller: nothing is saved, so the audience role receives b and
  // not the primary a.
  auto refreshed = discovery().refreshDisplays();
  time->advance(3s);
  test::await(std::move(refreshed));
  EXPECT_EQ(outputs().audienceOutput().displayId, QStringLiteral("b"));

  // One it does not list is no default.
  enumerator->audienceId = QStringLiteral("gone");
  EXPECT_EQ(refresh().audienceDefaultDisplayId, QStringLiteral("a"));
}

// The list and the primary query each have their own limit. The list is too late at 2001 ms; the
// primary is too late at 1001 ms but still in time at 999 ms.
TEST_F(DiscoveryTest, SlowQueriesTimeOut) {
  enumerator->displays = {platformDisplay("a")};
  enumerator->primaryId = QStringLiteral("a");
  enumerator->listDelay = 2001ms;
  EXPECT_EQ(refresh(), OutputDisplayRefreshResult{.error = kDisplayDetectionTimedOut});

  enumerator->listDelay = 0ms;
  enumerator->primaryDelay = 1001ms;
  // The list itself arrived here, yet the result holds only the error: a late primary query
  // discards the displays too.
  EXPECT_EQ(refresh(), OutputDisplayRefreshResult{.error = kDisplayDetectionTimedOut});

  enumerator->primaryDelay = 999ms;
  EXPECT_EQ(refresh().primaryDisplayId, QStringLiteral("a"));
}

TEST_F(DiscoveryTest, StartUpRefreshRestoresSavedAssignmentsOnce) {
  // The audience's saved id matches no connected display, while the stage is saved by its id
  // alone; the two roles exercise the two ways of matching.
  saveSavedDisplays(R"({"audienceDisplay":{"id":"old-id","name":"Projector","resolutionLabel":"1920 x 1080"},
                        "stageDisplay":{"id":"b"}})");
  enumerator->displays = {platformDisplay("a", QStringLiteral("Desk")), platformDisplay("b"),
                          platformDisplay("c", QStringLiteral("Projector"))};
  enumerator->primaryId = QStringLiteral("a");
  enumerator->listDelay = 100ms;

  // The start-up read waits 150 ms: nothing has been listed at 149 ms, and one more millisecond
  // starts it.
  discovery().scheduleStartupRefresh();
  time->advance(149ms);
  EXPECT_EQ(enumerator->listCalls, 0);
  time->advance(1ms);
  // A second request while one runs is dropped.
  auto dropped = discovery().refreshDisplays();
  // Lets the running list query finish, which takes 100 ms of its own.
  time->advance(100ms);
  test::await(std::move(dropped));
  // The scheduled refresh hands out no task, and the end of the dropped request says nothing about
  // it, so the test waits for the state to change.
  test::waitUntil([&] { return discovery().state().savedAssignmentsRestored; });
  EXPECT_EQ(enumerator->listCalls, 1);
  // The audience display changed its id but is found by name and resolution.
  EXPECT_EQ(outputs().audienceOutput().displayId, QStringLiteral("c"));
  EXPECT_EQ(outputs().stageOutput().displayId, QStringLiteral("b"));

  // Later refreshes leave the operator's assignment alone.
  container.read(outputManagementProvider.controller()).assignDisplay(ManagedOutputRole::stage, QStringLiteral("a"));
  auto again = discovery().refreshDisplays();
  // The list delay of 100 ms still applies, so every later refresh needs its own advance.
  time->advance(100ms);
  test::await(std::move(again));
  EXPECT_EQ(outputs().stageOutput().displayId, QStringLiteral("a"));
  EXPECT_FALSE(discovery().state().isRefreshing);
}

TEST_F(DiscoveryTest, AFailedReadKeepsTheOutputsAndLeavesTheRestoreForTheNextOne) {
  saveSavedDisplays(R"({"audienceDisplay":{"id":"b"}})");
  enumerator->failList = true;
  // There is no delay in this test, so the task can be awaited without moving the clock.
  test::await(discovery().refreshDisplays());
  EXPECT_EQ(discovery().state().displayDetectionError, kDisplayDetectionFailed);
  // Only a successful read uses up the single restore; marking it done here would lose the saved
  // audience display.
  EXPECT_FALSE(discovery().state().savedAssignmentsRestored);

  enumerator->failList = false;
  enumerator->displays = {platformDisplay("a"), platformDisplay("b")};
  test::await(discovery().refreshDisplays());
  // A good read clears the earlier error and then applies the saved b.
  EXPECT_FALSE(discovery().state().displayDetectionError);
  EXPECT_TRUE(discovery().state().savedAssignmentsRestored);
  EXPECT_EQ(outputs().audienceOutput().displayId, QStringLiteral("b"));

  enumerator->failList = true;
  test::await(discovery().refreshDisplays());
  // A failure after a success keeps the two displays already known instead of emptying the list.
  EXPECT_EQ(outputs().discoveredDisplays.size(), 2);
  EXPECT_EQ(outputs().audienceOutput().displayId, QStringLiteral("b"));
}

TEST_F(DiscoveryTest, DisplaySettingsRememberOneDisplayPerRole) {
  enumerator->displays = {platformDisplay("a"), platformDisplay("b")};
  test::await(discovery().refreshDisplays());
  auto& settings = container.read(displaySettingsProvider.controller());
  // Held as a copy, so found[1] stays display b whatever the assignments below do to the state.
  const QList<OutputDisplayInfo> found = outputs().discoveredDisplays;

  test::await(settings.assignDisplay(ManagedOutputRole::stage, found[1]));
  // A display is remembered for one role at a time: giving b to the audience takes it from the
  // stage.
  test::await(settings.assignDisplay(ManagedOutputRole::audience, found[1]));
  EXPECT_FALSE(settings.state().preferences.stageDisplay);
  EXPECT_EQ(settings.state().preferences.audienceDisplay->id, QStringLiteral("b"));
  EXPECT_EQ(outputs().audienceOutput().displayId, QStringLiteral("b"));
  // The stored JSON has to read back equal to the state in memory, or the next start would restore
  // something else.
  EXPECT_EQ(DisplayAssignmentPreferences::fromJsonText(store->value(QString::fromLatin1(kDisplayPreferencesKey))),
            settings.state().preferences);

  // Clearing acts on both sides, the live output and the saved preference.
  test::await(settings.clearAssignment(ManagedOutputRole::audience));
  EXPECT_FALSE(outputs().audienceOutput().displayId);
  EXPECT_FALSE(settings.state().preferences.audienceDisplay);
}

TEST_F(DiscoveryTest, SettingsRefreshReadsOnceAndAFailedOneKeepsTheRoles) {
  saveSavedDisplays(R"({"audienceDisplay":{"id":"old","name":"Projector","resolutionLabel":"1920 x 1080"},
                        "stageDisplay":{"id":"gone","name":"Confidence","resolutionLabel":"1280 x 720"}})");
  enumerator->displays = {platformDisplay("a", QStringLiteral("Desk")), platformDisplay("c", QStringLiteral("Projector"))};
  enumerator->primaryId = QStringLiteral("a");
  enumerator->listDelay = 100ms;
  auto& settings = container.read(displaySettingsProvider.controller());
  // Both requests are made before the clock moves, so the second meets a read in progress. Both
  // tasks still finish, and the displays are listed once.
  auto first = settings.refreshDisplays();
  auto second = settings.refreshDisplays();
  // The flag is already set when the call returns, before any time has passed.
  EXPECT_TRUE(settings.state().isRefreshingDisplays);
  time->advance(100ms);
  test::await(std::move(first));
  test::await(std::move(second));
  EXPECT_EQ(enumerator->listCalls, 1);
  // The audience display changed its id and is found by name and resolution; the stage one is
  // missing, so its role is cleared and named in the summary.
  EXPECT_EQ(outputs().audienceOutput().displayId, QStringLiteral("c"));
  EXPECT_FALSE(outputs().stageOutput().displayId);
  EXPECT_FALSE(outputs().stageOutput().enabled);
  // The outcome of the restore has a provider of its own: the display found for a role, and for a
  // missing one its role and saved description.
  const DisplayAssignmentRestoreSummary summary = container.read(displayAssignmentRestoreSummaryProvider);
  EXPECT_EQ(summary.audienceDisplay->displayId, QStringLiteral("c"));
  ASSERT_EQ(summary.missing.size(), 1);
  EXPECT_EQ(summary.missing[0].role, ManagedOutputRole::stage);
  EXPECT_EQ(summary.missing[0].display.name, QStringLiteral("Confidence"));

  // A read that times out keeps the displays and the roles and only shows its error.
  enumerator->listDelay = 2500ms;
  auto slow = settings.refreshDisplays();
  time->advance(2500ms);
  test::await(std::move(slow));
  EXPECT_EQ(settings.state().refreshError, kDisplayDetectionTimedOut);
  EXPECT_FALSE(settings.state().isRefreshingDisplays);
  EXPECT_EQ(outputs().discoveredDisplays.size(), 2);
  EXPECT_EQ(outputs().audienceOutput().displayId, QStringLiteral("c"));

  enumerator->listDelay = 0ms;
  // The next good read removes the error of the timed-out one.
  test::await(settings.refreshDisplays());
  EXPECT_FALSE(settings.state().refreshError);
}

TEST_F(DiscoveryTest, RestoreOffLeavesTheRolesAndTheOverlayFlagToggles) {
  saveSavedDisplays(R"({"audienceDisplay":{"id":"b"}})");
  enumerator->displays = {platformDisplay("a"), platformDisplay("b")};
  enumerator->primaryId = QStringLiteral("a");
  auto& settings = container.read(displaySettingsProvider.controller());
  // Has to come before the refresh. With restoring off the saved b is not applied, and the
  // audience gets its default, the primary a.
  test::await(settings.setRestoreOnLaunch(false));
  test::await(settings.refreshDisplays());
  EXPECT_EQ(outputs().audienceOutput().displayId, QStringLiteral("a"));

  test::await(settings.toggleVovazovorDiagnosticsOverlay());
  EXPECT_TRUE(settings.state().preferences.showVovazovorDiagnosticsOverlay);
  // Read back from the store, not from the state: the toggle saves the whole object, so the fields
  // it does not touch must survive the write.
  const auto stored = DisplayAssignmentPreferences::fromJsonText(store->value(QString::fromLatin1(kDisplayPreferencesKey)));
  EXPECT_TRUE(stored.showVovazovorDiagnosticsOverlay);
  EXPECT_FALSE(stored.restoreOnLaunch);
  EXPECT_EQ(stored.audienceDisplay->id, QStringLiteral("b"));  // kept while restore was off
  // Unlike the toggle, the setter gives the same result whatever the flag was before.
  test::await(settings.setVovazovorDiagnosticsOverlay(false));
  EXPECT_FALSE(settings.state().preferences.showVovazovorDiagnosticsOverlay);
}

TEST(DisplayPreferences, SummaryTakesTheFirstOfTwoLookAlikes) {
  auto display = [](const char* id) {
    OutputDisplayInfo d;
    d.displayId = QString::fromLatin1(id);
    d.screenName = QStringLiteral("Projector");
    d.resolutionLabel = QStringLiteral("1920 x 1080");
    return d;
  };
  DisplayAssignmentPreferences preferences;
  // The id "old" matches neither display, so name and resolution decide. Both fit, and the first
  // in the list, x, is taken.
  preferences.audienceDisplay = SavedDisplayPreference{"old", "Projector", "1920 x 1080", false};
  const auto summary = DisplayAssignmentPreferencesService::summarize({display("x"), display("y")}, preferences);
  EXPECT_EQ(summary.audienceDisplay->displayId, QStringLiteral("x"));
  EXPECT_TRUE(summary.missing.isEmpty());
  // A role with nothing saved is not reported as missing, even when no display is connected.
  EXPECT_EQ(DisplayAssignmentPreferencesService::summarize({}, DisplayAssignmentPreferences{}),
            DisplayAssignmentRestoreSummary{});
}

TEST(DisplayIdentity, AnIdNamesTheMonitorAndItsXScreenNotItsPlace) {
  struct Case {
    DisplayIdParts parts;
    QString id;
  };
  // The parts are joined with bars, and an empty part keeps its bar: a serial alone gives
  // "DP-2|||42", so it cannot be read as a manufacturer. An output without any of them has no
  // bars. The X screen follows "#" and is left out for the first screen.
  const Case cases[] = {
      {{.output = "HDMI-1"}, "HDMI-1"},
      {{.output = "DP-2", .manufacturer = "DEL", .model = "DELL U2415", .serial = "7MT0186"}, "DP-2|DEL|DELL U2415|7MT0186"},
      {{.output = "DP-2", .serial = "42"}, "DP-2|||42"},
      {{.output = "screen", .xScreen = 1}, "screen#1"},
      {{.output = "AUDIENCE", .manufacturer = "GSM", .model = "LG", .serial = "1", .xScreen = 2}, "AUDIENCE|GSM|LG|1#2"},
  };
  // Each id is composed, parsed and composed again; a part lost in parsing would change the second
  // text.
  for (const Case& c : cases) {
    EXPECT_EQ(composeDisplayId(c.parts), c.id);
    const DisplayIdParts read = parseDisplayId(c.id);
    EXPECT_EQ(composeDisplayId(read), c.id) << c.id.toStdString();
    EXPECT_FALSE(read.legacy);
  }
  // Ids stored by earlier versions carried the place and size.
  const DisplayIdParts old = parseDisplayId(QStringLiteral("HDMI-1@1920,-8,1920x1080#1"));
  // The "@" part marks the older form. Its place and size are not used, while the output before it
  // and the X screen after "#" are kept, here "HDMI-1" and 1.
  EXPECT_TRUE(old.legacy);
  EXPECT_EQ(old.output, u"HDMI-1");
  EXPECT_EQ(old.xScreen, 1);
  EXPECT_EQ(parseDisplayId(QStringLiteral("a|b")).output, u"a|b") << "not ours: the whole text names it";
}

TEST(DisplayIdentity, AStoredIdFindsItsDisplayWhereverItIs) {
  auto display = [](const char* id, const char* name) {
    OutputDisplayInfo d;
    d.displayId = QString::fromLatin1(id);
    d.screenName = QString::fromLatin1(name);
    d.resolutionLabel = QStringLiteral("1920 x 1080");
    return d;
  };
  // Three shapes of current id: a bare output, one with monitor details, and one on the second X
  // screen.
  const QList<OutputDisplayInfo> now{display("OPERATOR", "OPERATOR (Primary)"), display("HDMI-1|GSM|LG|1", "HDMI-1"),
                                     display("screen#1", "screen")};
  struct Case {
    const char* saved;
    std::optional<QString> found;
  };
  const Case cases[] = {
      {"HDMI-1|GSM|LG|1", QStringLiteral("HDMI-1|GSM|LG|1")},
      {"HDMI-1@3000,0,1280x720", QStringLiteral("HDMI-1|GSM|LG|1")},  // an older id, the display moved since
      {"screen@0,0,1920x1080#1", QStringLiteral("screen#1")},
      {"screen@0,0,1920x1080", std::nullopt},  // no such output on the first X screen
      {"DP-3@0,0,1920x1080", std::nullopt},
  };
  for (const Case& c : cases) {
    // This name and resolution fit none of the connected displays, so a match can come from the id
    // alone.
    const SavedDisplayPreference saved{QString::fromLatin1(c.saved), "Gone", "800 x 600", false};
    const std::optional<OutputDisplayInfo> match = matchSavedDisplay(now, saved);
    EXPECT_EQ(match ? std::optional(match->displayId) : std::nullopt, c.found) << c.saved;
  }
  // Two displays of one output (the id's numbering) leave an older id unmatched.
  EXPECT_FALSE(matchSavedDisplay({display("HDMI-1", "A"), display("HDMI-1|GSM|LG|2", "B")},
                                 SavedDisplayPreference{"HDMI-1@0,0,1920x1080", "Gone", "", false}));
}

TEST(DiscoveryLifetime, ARefreshOutlivingItsContainerTouchesNothing) {
  auto time = std::make_shared<FakeClock>();
  auto enumerator = std::make_shared<test::FakeDisplayEnumerator>(time);
  enumerator->displays = {platformDisplay("a")};
  // Keeps both refreshes waiting when the inner block ends and destroys the container; the clock
  // and the enumerator outlive it.
  enumerator->listDelay = 500ms;
  {
    auto overrides = fakeTimeOverrides(time);
    overrides.push_back(displayEnumeratorProvider.overrideWithValue(enumerator));
    ProviderContainer container(overrides);
    // The returned tasks are dropped on purpose: a QCoro task starts at once and runs on without
    // its handle.
    container.read(outputDisplayDiscoveryProvider.controller()).refreshDisplays();
    container.read(displaySettingsProvider.controller()).refreshDisplays();
  }
  // Goes past the 500 ms delay, so the waiting refreshes resume with their container gone and must
  // not use it.
  time->advance(3s);
  test::drainEvents();
  EXPECT_EQ(enumerator->listCalls, 2);
}

// Answers its reads only when released; counts its writes.
class HeldStore final : public AppSettingsStore {
 public:
  // Suspends until the test completes the signal, then answers that nothing is saved.
  QCoro::Task<std::optional<QString>> getRawAppSetting(QString) override {
    co_await released->wait();
    co_return std::nullopt;
  }
  // Counting is enough here: the test asks whether a write happened, not what it held.
  QCoro::Task<> setRawAppSetting(QString, QString) override {
    ++writes;
    co_return;
  }
  QCoro::Task<> deleteAppSetting(QString) override { co_return; }
  std::shared_ptr<OneShotSignal> released = std::make_shared<OneShotSignal>();
  int writes = 0;
};

TEST(DiscoveryLifetime, AChangeWaitingOnALoadWhoseContainerWentEnds) {
  auto store = std::make_shared<HeldStore>();
  auto container = std::make_unique<ProviderContainer>(
      std::vector<Override>{appSettingsStoreProvider.overrideWithValue(std::shared_ptr<AppSettingsStore>(store))});
  bool ended = false;
  bool cancelled = false;
  // The wrapper records how the change ended. The coroutine uses the captures through this lambda
  // object, so the lambda and both flags must live until it finishes; the change itself is a
  // parameter and is kept with the coroutine.
  auto change = [&](QCoro::Task<> changing) -> QCoro::Task<> {
    try {
      co_await std::move(changing);
    } catch (const OperationCancelled&) {
      cancelled = true;
    }
    ended = true;
  };
  // Runs up to the load, which waits in the store, so the change is pending when the container is
  // destroyed.
  change(container->read(displaySettingsProvider.controller()).setRestoreOnLaunch(false));
  container.reset();  // the window went away while the load was reading
  // Must follow the reset: released earlier, the load could finish normally and the change would
  // be saved.
  store->released->complete();
  // The flags are checked only after the coroutine has ended; before that, the write count would
  // prove nothing.
  EXPECT_TRUE(test::waitUntil([&] { return ended; }));
  EXPECT_TRUE(cancelled);
  // A cancelled change leaves the store alone, so defaults from a half-finished load cannot
  // replace the saved preferences.
  EXPECT_EQ(store->writes, 0);
}

TEST(DisplayPreferences, ReadingRules) {
  // A value of the wrong type counts as absent: null and 1 are not booleans, so both fields keep
  // their defaults.
  EXPECT_EQ(DisplayAssignmentPreferences::fromJsonText(QStringLiteral(R"({"restoreOnLaunch":null,"showVovazovorDiagnosticsOverlay":1})")),
            DisplayAssignmentPreferences{});
  // The text "no" is not false; restoring stays on, which is its default.
  EXPECT_TRUE(DisplayAssignmentPreferences::fromJsonText(QStringLiteral(R"({"restoreOnLaunch":"no"})")).restoreOnLaunch);
  // A saved display whose id is not text is dropped as a whole.
  EXPECT_EQ(DisplayAssignmentPreferences::fromJsonText(QStringLiteral(R"({"audienceDisplay":{"id":7}})")),
            DisplayAssignmentPreferences{});
  // Valid JSON that is not an object gives the defaults too.
  EXPECT_EQ(DisplayAssignmentPreferences::fromJsonText(QStringLiteral("[1]")), DisplayAssignmentPreferences{});
  const auto read = DisplayAssignmentPreferences::fromJsonText(
      QStringLiteral(R"({"stageDisplay":{"id":"x","isPrimary":true},"restoreOnLaunch":false})"));
  EXPECT_FALSE(read.restoreOnLaunch);
  // Fields that are absent, here the name and the resolution, keep their defaults and do not
  // invalidate the display.
  EXPECT_EQ(read.stageDisplay, (SavedDisplayPreference{.id = "x", .isPrimary = true}));
  // Writing and reading again must give equal preferences, since every save goes through this
  // form.
  EXPECT_EQ(DisplayAssignmentPreferences::fromJsonText(QString::fromStdString(read.toJson().dump())), read);
}

}  // namespace
}  // namespace tivro
