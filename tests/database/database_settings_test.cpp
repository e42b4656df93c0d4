// The settings rows: unreadable values read as defaults and stay as they are, keys are scoped to
// a workspace where they belong to a library, and a write updates its row in place.
#include "database/database_fixture.h"

using namespace tivro;
using namespace tivro::test;

namespace {

template <class T>
bool isDefault(QCoro::Task<T>&& read) {
  const T value = await(std::move(read));
  return value == T{};
}

bool readsAsDefault(TivroDatabase& db, const QString& key) {
  const std::optional<QString> none;
  if (key == QLatin1String("general.settings")) return isDefault(db.getGeneralSettings());
  if (key == QLatin1String("shell.layout_settings")) return isDefault(db.getAppLayoutSettings());
  if (key == QLatin1String("presentation.settings")) return isDefault(db.getPresentationSettings(none));
  if (key == QLatin1String("scripture.settings")) return isDefault(db.getScriptureSettings());
  if (key == QLatin1String("remote_control.settings")) return isDefault(db.getRemoteControlSettings());
  if (key == QLatin1String("outputs.display_preferences")) return isDefault(db.getDisplayAssignmentPreferences());
  if (key == QLatin1String("outputs.stage_display_settings")) return isDefault(db.getStageDisplaySettings(none));
  if (key == QLatin1String("macro.store")) return isDefault(db.getMacroStore(none));
  if (key == QLatin1String("macro.run_history")) return isDefault(db.getMacroRunHistoryStore(none));
  if (key == QLatin1String("macro.template_pack_store")) return isDefault(db.getMacroTemplatePackStore(none));
  if (key == QLatin1String("macro.template_pack_remote_index_cache"))
    return isDefault(db.getMacroTemplatePackRemoteIndexCacheStore());
  if (key == QLatin1String("keyboard_shortcuts.overrides")) return isDefault(db.getKeyboardShortcutOverrides(none));
  if (key == QLatin1String("keyboard_shortcuts.preset_store")) return isDefault(db.getShortcutPresetStore(none));
  ADD_FAILURE() << "no reader for " << key.toStdString();
  return false;
}

}  // namespace

TEST_F(DatabaseTest, UnreadableSettingsReadAsTheirDefaultAndStayAsStored) {
  struct Case {
    const char* key;
    const char* stored;
  };
  const Case cases[] = {
      {"general.settings", "[1, 2]"},
      {"general.settings", "not json"},
      {"general.settings", R"({"showTooltips": "yes"})"},
      {"shell.layout_settings", "42"},
      {"presentation.settings", R"({"includeSystemFonts": 1})"},
      {"presentation.settings", R"({"slideTemplateDeckIds": "deck"})"},
      {"scripture.settings", R"(["KJV"])"},
      {"remote_control.settings", R"({"enabled": "true"})"},
      {"outputs.display_preferences", R"({"audienceDisplay": "HDMI-1"})"},
      {"outputs.stage_display_settings", R"({"otherLayouts": {}})"},
      {"macro.store", R"({"macros": {}})"},
      {"macro.run_history", R"({"schemaVersion": "1"})"},
      {"macro.template_pack_store", R"({"installedSharedPacks": "none"})"},
      {"macro.template_pack_remote_index_cache", "\"text\""},
      {"keyboard_shortcuts.overrides", R"({"entries": 5})"},
      {"keyboard_shortcuts.preset_store", R"({"activePresetId": false})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
    await(db().setRawAppSetting(QString::fromLatin1(c.key), QString::fromUtf8(c.stored)));
    EXPECT_TRUE(readsAsDefault(db(), QString::fromLatin1(c.key)));
    EXPECT_EQ(await(db().getRawAppSetting(QString::fromLatin1(c.key))), QString::fromUtf8(c.stored));
  }
  // A missing row reads as the default too.
  EXPECT_TRUE(readsAsDefault(db(), QStringLiteral("macro.store")));
  EXPECT_EQ(await(db().getShortcutPresetStore(QStringLiteral("w"))).activePresetId, "preset.tivroDefault");
}

TEST_F(DatabaseTest, LibrarySettingsLiveUnderTheirWorkspaceKey) {
  EXPECT_EQ(workspaceSettingKey("presentation.settings", QStringLiteral("org.default")),
            "workspace.org.default.presentation.settings");
  EXPECT_EQ(workspaceSettingKey("presentation.settings", QStringLiteral("  ")), "presentation.settings");

  PresentationSettings fade;
  fade.defaultTransition = {PresentationTransitionType::fade, 5000};
  fade.slideTemplateDeckIds = {"slide_template_1"};
  await(db().setPresentationSettings(fade, QStringLiteral(" org.default ")));
  await(db().setPresentationSettings(PresentationSettings{}, QStringLiteral("   ")));
  await(db().setScriptureSettings({.defaultVersion = QStringLiteral("KJV")}, QStringLiteral("church.a")));
  await(db().setRecentPresentationIds({"p1", "p2"}, QStringLiteral("church.a")));
  await(db().setLiveOnSelectEnabled(true));
  await(db().setRemoteControlSettings({.enabled = true, .hostLabel = QStringLiteral("Booth")}));
  EXPECT_EQ(column("SELECT key FROM app_settings WHERE key NOT LIKE 'bible.%' ORDER BY key"),
            (QStringList{"presentation.settings", "remote_control.settings", "transport.live_on_select",
                         "workspace.church.a.library.recentPresentations", "workspace.church.a.scripture.settings",
                         "workspace.org.default.presentation.settings"}));

  PresentationSettings clamped = fade;
  clamped.defaultTransition.durationMs = 2000;
  EXPECT_EQ(await(db().getPresentationSettings(QStringLiteral("org.default"))), clamped);
  EXPECT_EQ(await(db().getPresentationSettings(std::nullopt)), PresentationSettings{});
  EXPECT_EQ(await(db().getScriptureSettings(QStringLiteral("church.a"))).defaultVersion, "KJV");
  EXPECT_FALSE(await(db().getScriptureSettings()).defaultVersion.has_value());
  EXPECT_EQ(await(db().getRemoteControlSettings()).hostLabel, "Booth");
}

TEST_F(DatabaseTest, PlainValuesAndListsReadByTheirOwnRules) {
  struct Case {
    const char* stored;
    bool liveOnSelect;
  };
  for (const Case c : {Case{"  TRUE ", true}, Case{"yes", false}, Case{"false", false}}) {
    await(db().setRawAppSetting(QStringLiteral("transport.live_on_select"), QString::fromLatin1(c.stored)));
    EXPECT_EQ(await(db().getLiveOnSelectEnabled()), c.liveOnSelect) << c.stored;
  }
  for (const char* stored : {"\"\"", "12", "not json"}) {
    await(db().setRawAppSetting(QStringLiteral("outputs.stage_video_device"), QString::fromLatin1(stored)));
    EXPECT_FALSE(await(db().getStageVideoDeviceId()).has_value()) << stored;
  }
  await(db().setStageVideoDeviceId(QStringLiteral("cam \"1\"")));
  EXPECT_EQ(await(db().getStageVideoDeviceId()), "cam \"1\"");
  await(db().setStageVideoDeviceId(QString()));
  EXPECT_FALSE(await(db().getRawAppSetting(QStringLiteral("outputs.stage_video_device"))).has_value());

  await(db().setRawAppSetting(QStringLiteral("library.recentPresentations"), R"(["a", 3, "", "b"])"));
  EXPECT_EQ(await(db().getRecentPresentationIds(std::nullopt)), (QStringList{"a", "b"}));
  await(db().setRawAppSetting(QStringLiteral("library.recentPresentations"), R"({"a": 1})"));
  EXPECT_TRUE(await(db().getRecentPresentationIds(std::nullopt)).isEmpty());

  // Blank keys are ignored; keys are trimmed.
  await(db().setRawAppSetting(QStringLiteral("  "), QStringLiteral("x")));
  await(db().setRawAppSetting(QStringLiteral(" k "), QStringLiteral("v")));
  EXPECT_EQ(await(db().getRawAppSetting(QStringLiteral("k"))), "v");
  EXPECT_FALSE(await(db().getRawAppSetting(QStringLiteral(""))).has_value());
  await(db().deleteAppSetting(QStringLiteral("k ")));
  EXPECT_FALSE(await(db().getRawAppSetting(QStringLiteral("k"))).has_value());
}

TEST_F(DatabaseTest, ASecondWriteUpdatesTheRowInPlace) {
  await(db().setRawAppSetting(QStringLiteral("general.settings"), QStringLiteral("{}")));
  await(db().execute(QStringLiteral("UPDATE app_settings SET updated_at = 1 WHERE key = 'general.settings'")));
  const qint64 rows = scalar("SELECT COUNT(*) FROM app_settings");
  GeneralSettings settings;
  settings.showTooltips = false;
  await(db().setGeneralSettings(settings));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM app_settings"), rows);
  EXPECT_GT(scalar("SELECT updated_at FROM app_settings WHERE key = 'general.settings'"), 1);
  EXPECT_FALSE(await(db().getGeneralSettings()).showTooltips);
}

TEST_F(DatabaseTest, StageSettingsOfALibraryNeverKeepTheVideoDevice) {
  const auto stage = [](const char* device) {
    StageDisplaySettings other;
    other.videoDeviceId = QString::fromLatin1(device);
    StageDisplaySettings root;
    root.videoDeviceId = QString::fromLatin1(device);
    root.otherLayouts = {other};
    root.layoutId = QStringLiteral("layout-band");
    return root;
  };
  await(db().setStageDisplaySettings(stage("cam"), QStringLiteral("church.a")));
  const std::optional<QString> stored = await(db().getRawAppSetting(QStringLiteral("workspace.church.a.outputs.stage_display_settings")));
  ASSERT_TRUE(stored.has_value());
  EXPECT_FALSE(stored->contains("videoDeviceId")) << stored->toStdString();

  // Per library the computer's device is read in; without a row the read builds on nothing.
  await(db().setStageVideoDeviceId(QStringLiteral("usb-cam")));
  const StageDisplaySettings read = await(db().getStageDisplaySettings(QStringLiteral("church.a")));
  EXPECT_EQ(read.videoDeviceId, "usb-cam");
  ASSERT_EQ(read.otherLayouts.size(), 1u);
  EXPECT_EQ(read.otherLayouts[0].videoDeviceId, "usb-cam");
  EXPECT_EQ(read.layoutId, "layout-band");
  const StageDisplaySettings fresh = await(db().getStageDisplaySettings(QStringLiteral("church.b")));
  EXPECT_EQ(fresh.videoDeviceId, "usb-cam");
  EXPECT_NE(fresh, StageDisplaySettings{});

  // Without a workspace the object is kept whole.
  await(db().setStageDisplaySettings(stage("plain-cam"), std::nullopt));
  EXPECT_EQ(await(db().getStageDisplaySettings(std::nullopt)).videoDeviceId, "plain-cam");
}
