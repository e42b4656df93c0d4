// The presentation settings of a library as stored in the database file.
#include "features/settings/state/presentation_settings_controller.h"
#include "settings_fixture.h"

using namespace tivro;
using namespace tivro::test;

namespace {

const QString kPresentationKey = QStringLiteral("presentation.settings");
// The plain key prefixed with `workspace.` and the workspace id. The id used here, `church.a`,
// contains a dot itself and goes into the key unchanged.
const QString kScopedKey = QStringLiteral("workspace.church.a.presentation.settings");


// Looks at the settings from two sides: `read()` parses raw text directly through the database,
// while `controller()` runs the load and save logic the application uses. `storedJson()` shows the
// exact text a save left behind.
class PresentationSettingsTest : public SettingsDatabaseTest {
 protected:
  // Built on first use, so a test can put rows or set the store to hold or fail its reads before
  // any controller starts loading.
  ProviderContainer& container() {
    if (!container_)
      container_ = std::make_unique<ProviderContainer>(std::vector<Override>{
          appSettingsStoreProvider.overrideWithValue(std::shared_ptr<AppSettingsStore>(store)),
          plainWorkspaceScope()});
    return *container_;
  }
  PresentationSettingsController& controller() { return container().read(presentationSettingsProvider.controller()); }
  // Replaces the row and parses it without a controller. When the database reports no value the
  // defaults are returned, so a caller sees the same result as for settings that were rejected as
  // a whole.
  PresentationSettings read(const QString& text) {
    putRow(kPresentationKey, text);
    // Text that cannot be read as settings is never read as other settings.
    const StoredRead<PresentationSettings> stored = await(db->getPresentationSettings(std::nullopt));
    EXPECT_FALSE(stored.isFailed());
    return stored.hasValue() ? stored.value() : PresentationSettings{};
  }
  nlohmann::ordered_json storedJson(const QString& key = kPresentationKey) {
    return nlohmann::ordered_json::parse(row(key).value_or(QStringLiteral("null")).toStdString());
  }

  std::unique_ptr<ProviderContainer> container_;
};

}  // namespace

TEST_F(PresentationSettingsTest, StoredTextReadsByItsRules) {
  // Reading does not clamp: 5000 comes back as 5000, and the limits are applied on writing.
  // Fractions are cut off, not rounded, so 250.9 gives 250.
  EXPECT_EQ(read(QStringLiteral(R"({"defaultTransitionDurationMs": 5000})")).defaultTransition.durationMs, 5000);
  EXPECT_EQ(read(QStringLiteral(R"({"defaultTransitionDurationMs": 250.9})")).defaultTransition.durationMs, 250);
  // Case and the hyphen do not matter when a type is read.
  EXPECT_EQ(read(QStringLiteral(R"({"defaultTransitionType": "Slide-Left"})")).defaultTransition.type,
            PresentationTransitionType::slideLeft);
  // An empty preset list is kept apart from no presets at all.
  EXPECT_EQ(read(QStringLiteral(R"({"sectionPresets": []})")).sectionPresets, std::vector<SongSectionPreset>{});
  EXPECT_FALSE(read(QStringLiteral(R"({})")).sectionPresets.has_value());
  // A preset member that is not a list counts as absent, and the rest of the object is still read.
  EXPECT_FALSE(read(QStringLiteral(R"({"sectionPresets": "Verse"})")).sectionPresets.has_value());
  // Bad entries are dropped one by one. Of the five here, the blank name, the colour given as text
  // and the bare 7 go, leaving "Verse" and "Bridge" in their order. 4278221004 is 0xFF0078CC, and
  // the small colour 12 is kept as it is.
  const auto presets = read(QStringLiteral(
      R"({"sectionPresets": [{"name": "Verse", "color": 4278221004}, {"name": "  ", "color": 1},
          {"name": "Tag", "color": "red"}, 7, {"name": "Bridge", "color": 12}]})"));
  EXPECT_EQ(presets.sectionPresets,
            (std::vector<SongSectionPreset>{{QStringLiteral("Verse"), 0xFF0078CC}, {QStringLiteral("Bridge"), 12}}));
  // The number is skipped and the ids around it keep their order.
  EXPECT_EQ(read(QStringLiteral(R"({"slideTemplateDeckIds": ["a", 3, "b"]})")).slideTemplateDeckIds,
            (QStringList{"a", "b"}));
  // A member of the wrong kind makes the whole object read as the defaults.
  EXPECT_EQ(read(QStringLiteral(R"({"includeSystemFonts": "yes", "showSongCopyright": true})")), PresentationSettings{});
  EXPECT_EQ(read(QStringLiteral(R"({"defaultTransitionType": 3, "showSongCopyright": true})")), PresentationSettings{});
}

TEST_F(PresentationSettingsTest, WritesClampTheDurationAndKeepTheCanonicalType) {
  putRow(kPresentationKey, QStringLiteral(R"({"defaultTransitionDurationMs": 5000, "defaultTransitionType": "slideleft",
                                  "sectionPresets": []})"));
  await(controller().loadCompleted());
  // The controller publishes what was stored, still unclamped.
  EXPECT_EQ(controller().state().settings.defaultTransition.durationMs, 5000);
  // Changing one switch writes the whole object, so the duration is clamped from 5000 to 2000 and
  // "slideleft" becomes "slide_left" although neither was edited. The empty preset list must
  // survive this as an empty list.
  await(controller().setIncludeSystemFonts(true));
  const auto json = storedJson();
  EXPECT_EQ(json["defaultTransitionDurationMs"], 2000);
  EXPECT_EQ(json["defaultTransitionType"], "slide_left");
  EXPECT_EQ(json["sectionPresets"], nlohmann::ordered_json::array());
  EXPECT_EQ(json["includeSystemFonts"], true);

  PresentationSettings shortOne = controller().state().settings;
  // Below the lower limit, so the save raises 50 to 120.
  shortOne.defaultTransition.durationMs = 50;
  await(controller().saveSettings(shortOne));
  EXPECT_EQ(storedJson()["defaultTransitionDurationMs"], 120);

  // No presets removes the member, so the built-in ones apply again.
  await(controller().setSectionPresets(std::nullopt));
  EXPECT_FALSE(storedJson().contains("sectionPresets"));
  await(controller().setSectionPresets(std::vector<SongSectionPreset>{{QStringLiteral("Intro"), 5}}));
  EXPECT_EQ(storedJson()["sectionPresets"], nlohmann::ordered_json::parse(R"([{"name":"Intro","color":5}])"));
  await(controller().setShowSongCopyright(true));
  await(controller().setSlideTemplates({QStringLiteral("deck_1")}));
  // Read from the database and not from the controller, to compare the two after several different
  // setters.
  PresentationSettings last = await(db->getPresentationSettings(std::nullopt)).require();
  EXPECT_EQ(last.defaultTransition.durationMs, 120);
  // The row holds the clamped 120 while the controller still holds the 50 that was saved. Putting
  // 50 back removes that one expected difference, so the comparison covers all the other fields.
  last.defaultTransition.durationMs = 50;
  EXPECT_EQ(last, controller().state().settings);
  EXPECT_TRUE(last.showSongCopyright);
}

TEST_F(PresentationSettingsTest, ASetterDuringTheLoadKeepsTheStoredValues) {
  putRow(kPresentationKey, QStringLiteral(R"({"showSongCopyright": true, "slideTemplateDeckIds": ["t"]})"));
  // Has to be set before the first `controller()` call, which starts the load, so that the read is
  // still pending when the setter runs.
  store->holdReads = true;
  QCoro::Task<> fonts = controller().setIncludeSystemFonts(true);
  store->releaseReads();
  await(std::move(fonts));
  const PresentationSettings read = await(db->getPresentationSettings(std::nullopt)).require();
  EXPECT_TRUE(read.includeSystemFonts);
  EXPECT_TRUE(read.showSongCopyright);
  EXPECT_EQ(read.slideTemplateDeckIds, QStringList{"t"});
}

TEST_F(PresentationSettingsTest, TheScopedKeyOnceTheWorkspaceIsReady) {
  // While no workspace is ready, saves go to the plain key and the scoped row is not created.
  await(controller().setShowSongCopyright(true));
  EXPECT_TRUE(row(kPresentationKey).has_value());
  EXPECT_FALSE(row(kScopedKey).has_value());

  container().read(testScopeProvider.controller()).setState(CurrentWorkspaceScope{.workspaceId = QStringLiteral("church.a"), .isReady = true});
  // The controller is read again after the scope change, because the provider now has to serve the
  // settings of the other library.
  PresentationSettingsController& scoped = controller();
  await(scoped.loadCompleted());
  EXPECT_FALSE(scoped.state().settings.showSongCopyright);  // the library has its own row
  await(scoped.setIncludeSystemFonts(true));
  // Each row holds just its own change: the fonts switch went to the scoped row and left the plain
  // one alone.
  EXPECT_TRUE(await(db->getPresentationSettings(QStringLiteral("church.a"))).require().includeSystemFonts);
  EXPECT_FALSE(await(db->getPresentationSettings(std::nullopt)).require().includeSystemFonts);
}

TEST_F(PresentationSettingsTest, AFailedLoadCompletesAndFailsEverySave) {
  // Set before the controller exists, so its very first read fails.
  store->failReads = true;
  // Waiting for the load returns normally even though the read failed; the error comes out at the
  // next save.
  await(controller().loadCompleted());
  EXPECT_THROW(await(controller().setShowSongCopyright(true)), std::runtime_error);
  // Writing after a failed load would replace the unread row with defaults plus one change, so the
  // store must see no write. The published settings must not show the refused change either.
  EXPECT_EQ(store->writes, 0);
  EXPECT_FALSE(controller().state().settings.showSongCopyright);
}
