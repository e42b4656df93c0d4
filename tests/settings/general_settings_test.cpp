// The general settings as stored in the database file: how each kind of stored text reads, the
// form every write takes, and what the controller writes when.
#include "settings_fixture.h"
#include "state/settings/general_settings.h"

using namespace tivro;
using namespace tivro::test;

namespace {

// One QString for the row, so every put, read and delete below names the same key.
const QString kGeneralKey = QString::fromLatin1(kGeneralSettingsKey);

class GeneralSettingsTest : public SettingsDatabaseTest {
 protected:
  // Built at the first call, so a test can put its row and set the store's flags before any
  // provider is read. Later calls return the same container, and with it the same controller
  // state.
  ProviderContainer& container() {
    // The store is passed as its interface type because the override has to carry the provider's
    // own value type. The tests keep using the concrete store to count writes and to hold or fail
    // reads.
    if (!container_) container_ = std::make_unique<ProviderContainer>(std::vector<Override>{
                         appSettingsStoreProvider.overrideWithValue(std::shared_ptr<AppSettingsStore>(store))});
    return *container_;
  }
  GeneralSettingsController& controller() { return container().read(generalSettingsProvider.controller()); }
  // Reads the database directly, past the controller and the store, so it shows what was written
  // and still works while the store is set to fail its reads.
  GeneralSettings stored() { return await(db->getGeneralSettings()).require(); }
  // The value read, the defaults for text that cannot be read as one.
  GeneralSettings readOrDefaults() {
    // A failed read is a test failure, but a missing row and unreadable text both come back as
    // defaults. A test that has to tell those two apart must look at the read itself.
    const StoredRead<GeneralSettings> read = await(db->getGeneralSettings());
    EXPECT_FALSE(read.isFailed());
    return read.hasValue() ? read.value() : GeneralSettings{};
  }

  // A member of the derived class, so it is destroyed before the base fixture's members that its
  // providers use.
  std::unique_ptr<ProviderContainer> container_;
};

}  // namespace

// Wrong types are treated in two ways. A wrong type in showTooltips, performanceProfile or
// ndiOutput.senderName costs the whole record, while one inside audio or appearance, or in
// mainWindowPlacement, costs only that value.
TEST_F(GeneralSettingsTest, StoredTextReadsByItsRules) {
  // The unknown theme and the booth given as text fall back to dark and false, and the two valid
  // members beside them survive.
  GeneralSettings appearanceKept;
  appearanceKept.showTooltips = false;
  appearanceKept.performanceProfile = PerformanceProfile::lowSpec;
  // Shared by two rows of the table: volume 3 is brought down to 1.0 and a blank device id becomes
  // none, which is the same result as wrong types throughout those parts.
  GeneralSettings audioDefaults;
  audioDefaults.openWindowMaximized = false;
  GeneralSettings ndi;
  // The sender name keeps its outer spaces, unlike the device id below. The unknown frame rate
  // leaves the default, and a null restoreWorkspaceLayout leaves true.
  ndi.ndiOutput = {.audienceEnabled = true, .senderName = QStringLiteral(" Booth "),
                   .resolutionPreset = NdiResolutionPreset::hd720};
  GeneralSettings device;
  // " hdmi:1 " is trimmed, and volume -2 is raised to 0.0, the low end of the range.
  device.audio = {.deviceId = QStringLiteral("hdmi:1"), .volume = 0.0};
  struct Case {
    // Null stands for no row at all, which is a different state from a row with empty text.
    const char* stored;
    GeneralSettings read;
  };
  const Case cases[] = {
      {nullptr, GeneralSettings{}},
      {R"({"showTooltips": "no", "openWindowMaximized": false})", GeneralSettings{}},
      {R"({"performanceProfile": 2, "showTooltips": false})", GeneralSettings{}},
      {R"({"ndiOutput": {"senderName": 5}, "showTooltips": false})", GeneralSettings{}},
      {R"({"showTooltips": false, "performanceProfile": "lowSpec", "appearance": {"theme": "sepia", "booth": "yes"}})",
       appearanceKept},
      {R"({"openWindowMaximized": false, "audio": {"deviceId": "  ", "volume": 3}, "mainWindowPlacement": 5})",
       audioDefaults},
      {R"({"openWindowMaximized": false, "audio": {"volume": "loud"}, "appearance": 1, "ndiOutput": []})",
       audioDefaults},
      {R"({"ndiOutput": {"audienceEnabled": true, "senderName": " Booth ", "resolutionPreset": "hd720",
           "frameRatePreset": "fps120"}, "restoreWorkspaceLayout": null})",
       ndi},
      {R"({"audio": {"deviceId": " hdmi:1 ", "volume": -2}})", device},
      {"not json", GeneralSettings{}},
      {"[true]", GeneralSettings{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "no row");
    // The row is deleted for the null case so that the read really finds nothing, whatever
    // position the case has in the table.
    if (c.stored)
      putRow(kGeneralKey, QString::fromUtf8(c.stored));
    else
      await(db->deleteAppSetting(kGeneralKey));
    EXPECT_EQ(readOrDefaults(), c.read);
  }
  putRow(kGeneralKey, QStringLiteral("not json"));
  // The loop cannot see this difference, because its helper turns unreadable text into defaults.
  EXPECT_TRUE(await(db->getGeneralSettings()).isUnreadable());
  // A device id of another kind is taken as its text.
  putRow(kGeneralKey, QStringLiteral(R"({"audio": {"deviceId": 12}})"));
  // The number 12 becomes "12" here, whereas a number as sender name threw away the whole record
  // above.
  EXPECT_EQ(stored().audio.deviceId, QStringLiteral("12"));
}

// The first write fixes the exact text; the second changes one value in several parts and checks
// that they come back.
TEST_F(GeneralSettingsTest, AWriteHasAllNineMembersInOrder) {
  await(db->setGeneralSettings(GeneralSettings{}));
  // Compared as text, so another member order, added spaces, 1 in place of 1.0 or a null member
  // left out would all fail.
  EXPECT_EQ(row(kGeneralKey),
            QStringLiteral(R"({"restoreWorkspaceLayout":true,"reopenLastActivity":true,"openWindowMaximized":true,)"
                           R"("showTooltips":true,"performanceProfile":"balanced","ndiOutput":{"audienceEnabled":false,)"
                           R"("senderName":"","resolutionPreset":"fullHd1080","frameRatePreset":"fps2997"},)"
                           R"("appearance":{"theme":"dark","booth":false},"audio":{"deviceId":null,"volume":1.0},)"
                           R"("mainWindowPlacement":null})"));
  GeneralSettings changed;
  changed.appearance.theme = AppearanceTheme::system;
  changed.audio.deviceId = QStringLiteral("usb");
  changed.mainWindowPlacement = QStringLiteral("opaque");
  changed.ndiOutput.frameRatePreset = NdiFrameRatePreset::fps5994;
  await(db->setGeneralSettings(changed));
  EXPECT_EQ(stored(), changed);
}

TEST_F(GeneralSettingsTest, SettersPublishAndWriteTheWholeRecord) {
  // Only two members are stored; the others start from their defaults and are still part of each
  // later write.
  putRow(kGeneralKey, QStringLiteral(R"({"appearance": {"theme": "light"}, "showTooltips": false})"));
  await(controller().whenLoaded());
  EXPECT_EQ(controller().state().appearance.theme, AppearanceTheme::light);

  await(controller().setPerformanceProfile(PerformanceProfile::lowSpec));
  await(controller().setNdiSenderName(QStringLiteral("  Main  ")));
  await(controller().setAudioVolume(0.25));
  await(controller().setAudioDeviceId(QStringLiteral("hdmi")));
  await(controller().setAudioDeviceId(std::nullopt));
  // Each of the five calls writes on its own: nothing is gathered into one write, and clearing the
  // device id counts as well.
  EXPECT_EQ(store->writes, 5);
  const GeneralSettings read = stored();
  EXPECT_EQ(read, controller().state());
  // No setter touched this value. It came from the loaded row, which shows that a write carries
  // the loaded members along.
  EXPECT_FALSE(read.showTooltips);
  EXPECT_EQ(read.performanceProfile, PerformanceProfile::lowSpec);
  EXPECT_EQ(read.ndiOutput.senderName, QStringLiteral("  Main  "));
  // Clearing the device id leaves the volume set two calls earlier.
  EXPECT_EQ(read.audio, (AudioSettings{std::nullopt, 0.25}));
  EXPECT_EQ(container().read(audioSettingsProvider).volume, 0.25);

  // Booth mode toggles back and forth, writing each time.
  await(controller().toggleBoothMode());
  EXPECT_TRUE(stored().appearance.booth);
  await(controller().toggleBoothMode());
  EXPECT_FALSE(stored().appearance.booth);
  // The count runs on through the test: five writes before, and two from the toggles.
  EXPECT_EQ(store->writes, 7);

  // The same placement twice writes once.
  await(controller().setMainWindowPlacement(QStringLiteral("p1")));
  await(controller().setMainWindowPlacement(QStringLiteral("p1")));
  EXPECT_EQ(store->writes, 8);
  EXPECT_EQ(stored().mainWindowPlacement, QStringLiteral("p1"));
}

TEST_F(GeneralSettingsTest, ASetterDuringTheLoadKeepsTheStoredValues) {
  putRow(kGeneralKey, QStringLiteral(R"({"appearance": {"theme": "light"}, "openWindowMaximized": false})"));
  // Set before the first controller() call, so the load is still pending when both setters start.
  store->holdReads = true;
  // A QCoro task starts running when it is called, so both changes are under way before either is
  // awaited.
  QCoro::Task<> tooltips = controller().setShowTooltips(false);
  QCoro::Task<> profile = controller().setPerformanceProfile(PerformanceProfile::quality);
  // Must come before the awaits: the setters depend on the load, which cannot finish while reads
  // are held.
  store->releaseReads();
  await(std::move(tooltips));
  await(std::move(profile));
  const GeneralSettings read = stored();
  // The theme and window values come from the row, the other two from the setters. A setter that
  // wrote over plain defaults would lose the first two.
  EXPECT_EQ(read.appearance.theme, AppearanceTheme::light);
  EXPECT_FALSE(read.openWindowMaximized);
  EXPECT_FALSE(read.showTooltips);
  EXPECT_EQ(read.performanceProfile, PerformanceProfile::quality);
}

// Without the stored values a write would replace them with defaults, so a setter has to fail
// instead.
TEST_F(GeneralSettingsTest, AFailedLoadFailsEverySetterAndWritesNothing) {
  putRow(kGeneralKey, QStringLiteral(R"({"showTooltips": false})"));
  store->failReads = true;
  EXPECT_THROW(await(controller().setShowTooltips(true)), std::runtime_error);
  EXPECT_THROW(await(controller().toggleBoothMode()), std::runtime_error);
  EXPECT_THROW(await(controller().setMainWindowPlacement(QStringLiteral("p"))), std::runtime_error);
  EXPECT_EQ(store->writes, 0);
  // The refused toggle is not published either; booth would be true here if it had been.
  EXPECT_EQ(controller().state(), GeneralSettings{});
  EXPECT_FALSE(stored().showTooltips);
}

// No store is overridden here, so the setter has to complete with nowhere to write.
TEST(GeneralSettingsWithoutStore, ChangesArePublishedOnly) {
  ProviderContainer container;
  auto& controller = container.read(generalSettingsProvider.controller());
  await(controller.setAppearanceTheme(AppearanceTheme::system));
  EXPECT_EQ(container.read(generalSettingsProvider).appearance.theme, AppearanceTheme::system);
  EXPECT_EQ(appearanceThemeText(AppearanceTheme::system), QStringLiteral("AppearanceTheme.system"));
  // Keys match by exact case, so "Light" is unknown and gives dark, just as a missing profile key
  // below gives balanced.
  EXPECT_EQ(appearanceThemeFromKey(QStringLiteral("Light")), AppearanceTheme::dark);
  EXPECT_EQ(performanceProfileFromKey(QStringLiteral("lowSpec")), PerformanceProfile::lowSpec);
  EXPECT_EQ(performanceProfileFromKey(std::nullopt), PerformanceProfile::balanced);
}
