// The settings rows: every typed read says what it found and unreadable rows stay as they are,
// keys are scoped to a workspace where they belong to a library, and a write updates its row in
// place.
#include "database/database_fixture.h"

using namespace tivro;
using namespace tivro::test;

namespace {

// What one typed read gave, whatever its type.
struct Seen {
  // The -1 matches none of the four kinds, so a Seen that no read filled in fails any check of its
  // kind.
  int kind = -1;  // StoredRead's Kind
  // True only when a value was read and equals T{}. A read without a value leaves it false.
  bool isDefault = false;
  QString raw;
  QString problem;
};

// These numbers are compared with the enum cast to int in seen(), so they have to follow the order
// of StoredRead's kinds.
constexpr int kAbsent = 0, kValue = 1, kUnreadable = 2, kFailed = 3;

// Reads of many result types become one plain struct here, which lets a single loop check all the
// getters.
template <class T>
Seen seen(QCoro::Task<StoredRead<T>>&& task) {
  const StoredRead<T> read = await(std::move(task));
  // hasValue() is tested first, so value() is not asked of a read that has none.
  return {int(read.kind()), read.hasValue() && read.value() == T{}, read.rawText(), read.problemText()};
}

// Ties a key to the typed read that uses it, so a test can store raw text under the key and then
// see what the getter makes of it.
struct Getter {
  QString key;
  std::function<Seen(TivroDatabase&)> read;
  QString valid;  // a stored text the getter reads as a value
};

// For types that can write themselves as JSON, the valid text is the default object's own output,
// so reading it back also exercises the writer.
template <class T, class F>
Getter object(const char* key, F read) {
  return {QString::fromLatin1(key), [read](TivroDatabase& db) { return seen(read(db)); },
          QString::fromStdString(T{}.toJson().dump())};
}

// For reads whose valid text is given by hand, such as a bare boolean, a quoted string or a list.
template <class F>
Getter plain(const char* key, F read, const char* valid) {
  return {QString::fromLatin1(key), [read](TivroDatabase& db) { return seen(read(db)); }, QString::fromLatin1(valid)};
}

std::vector<Getter> everyGetter() {
  // With no workspace the getters use the bare key. A workspace would move the row under a
  // prefixed key, and text stored under g.key would not be seen.
  const std::optional<QString> none;
  return {
      object<GeneralSettings>("general.settings", [](TivroDatabase& db) { return db.getGeneralSettings(); }),
      object<AppLayoutSettings>("shell.layout_settings", [](TivroDatabase& db) { return db.getAppLayoutSettings(); }),
      object<PresentationSettings>("presentation.settings",
                                   [none](TivroDatabase& db) { return db.getPresentationSettings(none); }),
      object<ScriptureSettings>("scripture.settings", [](TivroDatabase& db) { return db.getScriptureSettings(); }),
      object<RemoteControlSettings>("remote_control.settings",
                                    [](TivroDatabase& db) { return db.getRemoteControlSettings(); }),
      object<DisplayAssignmentPreferences>("outputs.display_preferences",
                                           [](TivroDatabase& db) { return db.getDisplayAssignmentPreferences(); }),
      object<StageDisplaySettings>("outputs.stage_display_settings",
                                   [none](TivroDatabase& db) { return db.getStageDisplaySettings(none); }),
      object<MacroStore>("macro.store", [none](TivroDatabase& db) { return db.getMacroStore(none); }),
      object<MacroRunHistoryStore>("macro.run_history",
                                   [none](TivroDatabase& db) { return db.getMacroRunHistoryStore(none); }),
      plain("macro.template_pack_store", [none](TivroDatabase& db) { return db.getMacroTemplatePackStore(none); },
            R"({"schemaVersion": 1, "installedSharedPacks": []})"),
      plain("macro.template_pack_remote_index_cache",
            [](TivroDatabase& db) { return db.getMacroTemplatePackRemoteIndexCacheStore(); }, R"({"schemaVersion": 1})"),
      object<KeyboardShortcutOverrides>("keyboard_shortcuts.overrides",
                                        [none](TivroDatabase& db) { return db.getKeyboardShortcutOverrides(none); }),
      object<ShortcutPresetStore>("keyboard_shortcuts.preset_store",
                                  [none](TivroDatabase& db) { return db.getShortcutPresetStore(none); }),
      plain("transport.live_on_select", [](TivroDatabase& db) { return db.getLiveOnSelectEnabled(); }, "true"),
      plain("outputs.stage_video_device", [](TivroDatabase& db) { return db.getStageVideoDeviceId(); }, "\"cam\""),
      plain("library.recentPresentations", [none](TivroDatabase& db) { return db.getRecentPresentationIds(none); },
            R"(["a"])"),
  };
}

// Stores `stored` under `key` and reads it back through that key's getter.
Seen storeAndRead(TivroDatabase& db, const char* key, const char* stored) {
  // The list is built anew on each call. It holds only keys, functions and texts, so nothing
  // carries over from one case to the next.
  const std::vector<Getter> getters = everyGetter();
  const auto g = std::find_if(getters.begin(), getters.end(), [&](const Getter& x) { return x.key == QLatin1String(key); });
  EXPECT_NE(g, getters.end()) << "no getter of " << key;
  // A mistyped key is reported above, and the return then avoids using the end iterator. The empty
  // Seen it gives back has kind -1.
  if (g == getters.end()) return {};
  await(db.setRawAppSetting(g->key, QString::fromUtf8(stored)));
  return g->read(db);
}

}  // namespace

// Every typed read tells a missing row, a value, text it cannot read (kept as found) and a failed
// statement apart; none of them reads as the default.
TEST_F(DatabaseTest, EveryStoredGetterTellsAbsentValueUnreadableAndFailedApart) {
  // The JSON breaks off inside a list, as a partly written row would.
  const QString broken = QStringLiteral("{\"truncated\": [1, 2");
  for (const Getter& g : everyGetter()) {
    SCOPED_TRACE(g.key.toStdString());
    // This has to run before anything is stored under the key, and it relies on a new file having
    // none of these rows.
    EXPECT_EQ(g.read(db()).kind, kAbsent);
    await(db().setRawAppSetting(g.key, g.valid));
    EXPECT_EQ(g.read(db()).kind, kValue);
    await(db().setRawAppSetting(g.key, broken));
    const Seen unreadable = g.read(db());
    EXPECT_EQ(unreadable.kind, kUnreadable);
    // The reader hands back the stored text itself, so a caller can show or keep what could not be
    // read.
    EXPECT_EQ(unreadable.raw, broken);
    EXPECT_TRUE(unreadable.problem.contains(g.key)) << unreadable.problem.toStdString();
    // Read again after the typed read, to show that failing to read the row did not rewrite or
    // delete it.
    EXPECT_EQ(await(db().getRawAppSetting(g.key)), broken);
  }
  // A statement that fails (here: the table is gone) is a failed read with SQLite's words.
  await(db().execute(QStringLiteral("ALTER TABLE app_settings RENAME TO app_settings_elsewhere")));
  // The database is already open, so creation does not run again and the renamed table stays
  // missing for all the getters.
  for (const Getter& g : everyGetter()) {
    SCOPED_TRACE(g.key.toStdString());
    const Seen failed = g.read(db());
    EXPECT_EQ(failed.kind, kFailed);
    // SQLite's message names the table it could not find, and that name has to reach the caller.
    EXPECT_TRUE(failed.problem.contains(QStringLiteral("app_settings"))) << failed.problem.toStdString();
  }
}

// Values of the wrong kind inside readable JSON never read as something else, and the row stays.
TEST_F(DatabaseTest, WrongKindsNeverReadAsAnotherValueAndStayAsStored) {
  struct Case {
    const char* key;
    const char* stored;
  };
  // The texts are well-formed JSON apart from the bare word yes, so it is the kind of value that
  // is wrong: a list for an object, a number for a flag, an object for a list.
  const Case cases[] = {
      {"general.settings", "[1, 2]"},
      {"general.settings", R"({"showTooltips": "yes"})"},
      {"shell.layout_settings", "42"},
      {"presentation.settings", R"({"includeSystemFonts": 1})"},
      {"presentation.settings", R"({"slideTemplateDeckIds": "deck"})"},
      {"scripture.settings", R"(["KJV"])"},
      {"remote_control.settings", R"({"enabled": "true"})"},
      {"outputs.display_preferences", R"({"audienceDisplay": {"id": 7}})"},
      {"outputs.stage_display_settings", R"({"otherLayouts": {}})"},
      {"macro.store", R"({"macros": {}})"},
      {"macro.run_history", R"({"schemaVersion": "1"})"},
      {"macro.template_pack_store", R"({"installedSharedPacks": "none"})"},
      {"macro.template_pack_remote_index_cache", "\"text\""},
      {"keyboard_shortcuts.overrides", R"({"entries": 5})"},
      {"keyboard_shortcuts.preset_store", R"({"activePresetId": false})"},
      {"transport.live_on_select", "yes"},
      {"outputs.stage_video_device", "12"},
      {"library.recentPresentations", R"({"a": 1})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
    const Seen read = storeAndRead(db(), c.key, c.stored);
    // Two outcomes pass: the row is unreadable, or it reads as the plain default. A value that
    // differs from the default fails, since it could only have been made out of the wrong kind.
    EXPECT_TRUE(read.kind == kUnreadable || (read.kind == kValue && read.isDefault)) << read.kind;
    // Whichever outcome it was, the stored text must still be the same, so no read may tidy the
    // row.
    EXPECT_EQ(await(db().getRawAppSetting(QString::fromLatin1(c.key))), QString::fromUtf8(c.stored));
  }
}

// In the remote and macro rows a member of the wrong kind is unreadable, never a default that
// the next change would store over it.
TEST_F(DatabaseTest, WrongKindsInTheRemoteAndMacroRowsAreUnreadable) {
  struct Case {
    const char* key;
    const char* stored;
  };
  // The mistakes sit at growing depth: a member of the object, the macro list itself, an entry in
  // it, then the steps, tags or trigger of one macro. A good member beside a bad one, such as
  // hostLabel next to a numeric enabled, does not save the row.
  const Case cases[] = {
      {"remote_control.settings", R"({"enabled": "true"})"},
      {"remote_control.settings", R"({"enabled": 1, "hostLabel": "Booth"})"},
      {"remote_control.settings", R"({"hostLabel": 7})"},
      {"macro.store", R"({"macros": {}})"},
      {"macro.store", R"({"macros": [5]})"},
      {"macro.store", R"({"macros": [{"id": "m", "steps": "delay"}]})"},
      {"macro.store", R"({"macros": [{"id": "m", "steps": [3]}]})"},
      {"macro.store", R"({"macros": [{"id": "m", "tags": "live"}]})"},
      {"macro.store", R"({"macros": [{"id": "m", "trigger": "F5"}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
    const Seen read = storeAndRead(db(), c.key, c.stored);
    // Stricter than the test above: falling back to the default is not accepted here, because
    // saving it later would replace the user's row.
    EXPECT_EQ(read.kind, kUnreadable);
    EXPECT_EQ(read.raw, QString::fromUtf8(c.stored));
  }
}

TEST_F(DatabaseTest, LibrarySettingsLiveUnderTheirWorkspaceKey) {
  // The key is built as workspace, the id, then the setting's own key, joined by dots. Ids contain
  // dots themselves, as org.default does.
  EXPECT_EQ(workspaceSettingKey("presentation.settings", QStringLiteral("org.default")),
            "workspace.org.default.presentation.settings");
  // A blank workspace gives the bare key and not a prefix with an empty id.
  EXPECT_EQ(workspaceSettingKey("presentation.settings", QStringLiteral("  ")), "presentation.settings");

  PresentationSettings fade;
  // 5000 ms is longer than the settings allow, which the comparison with clamped below makes
  // visible.
  fade.defaultTransition = {PresentationTransitionType::fade, 5000};
  fade.slideTemplateDeckIds = {"slide_template_1"};
  // The padded workspace must lead to the same key as the trimmed one, since the read below uses
  // it without spaces.
  await(db().setPresentationSettings(fade, QStringLiteral(" org.default ")));
  await(db().setPresentationSettings(PresentationSettings{}, QStringLiteral("   ")));
  await(db().setScriptureSettings({.defaultVersion = QStringLiteral("KJV")}, QStringLiteral("church.a")));
  await(db().setRecentPresentationIds({"p1", "p2"}, QStringLiteral("church.a")));
  // The live switch and the remote control take no workspace here, and their rows appear under
  // bare keys in the list below.
  await(db().setLiveOnSelectEnabled(true));
  await(db().setRemoteControlSettings({.enabled = true, .hostLabel = QStringLiteral("Booth")}));
  // The open stores a record for the sample Bible under a bible. key, so those rows are left out
  // of the count of what this test wrote.
  EXPECT_EQ(column("SELECT key FROM app_settings WHERE key NOT LIKE 'bible.%' ORDER BY key"),
            (QStringList{"presentation.settings", "remote_control.settings", "transport.live_on_select",
                         "workspace.church.a.library.recentPresentations", "workspace.church.a.scripture.settings",
                         "workspace.org.default.presentation.settings"}));

  // The whole object is compared and differs from what was written in the duration alone: 5000
  // comes back as 2000.
  PresentationSettings clamped = fade;
  clamped.defaultTransition.durationMs = 2000;
  EXPECT_EQ(await(db().getPresentationSettings(QStringLiteral("org.default"))).require(), clamped);
  // The bare row was written with defaults, so the fade stored for org.default must not show
  // through here.
  EXPECT_EQ(await(db().getPresentationSettings(std::nullopt)).require(), PresentationSettings{});
  EXPECT_EQ(await(db().getScriptureSettings(QStringLiteral("church.a"))).require().defaultVersion, "KJV");
  // No bare scripture row exists, so this also shows that require() gives the default for a
  // missing row, and that church.a's version stays with church.a.
  EXPECT_FALSE(await(db().getScriptureSettings()).require().defaultVersion.has_value());
  EXPECT_EQ(await(db().getRemoteControlSettings()).require().hostLabel, "Booth");
}

TEST_F(DatabaseTest, PlainValuesAndListsReadByTheirOwnRules) {
  struct Case {
    const char* stored;
    bool liveOnSelect;
  };
  // Spaces around the word and its letter case are ignored, so a padded TRUE still reads as true.
  for (const Case c : {Case{"  TRUE ", true}, Case{"false", false}}) {
    await(db().setRawAppSetting(QStringLiteral("transport.live_on_select"), QString::fromLatin1(c.stored)));
    EXPECT_EQ(await(db().getLiveOnSelectEnabled()).require(), c.liveOnSelect) << c.stored;
  }
  // The stored text is two quote marks, an empty JSON string. It can be read, but it means that no
  // device is chosen.
  await(db().setRawAppSetting(QStringLiteral("outputs.stage_video_device"), QStringLiteral("\"\"")));
  EXPECT_FALSE(await(db().getStageVideoDeviceId()).require().has_value());
  // The quotes inside the name have to be escaped when stored, or the text could not be read back.
  await(db().setStageVideoDeviceId(QStringLiteral("cam \"1\"")));
  EXPECT_EQ(await(db().getStageVideoDeviceId()).require(), "cam \"1\"");
  // Setting an empty id removes the row instead of storing an empty string.
  await(db().setStageVideoDeviceId(QString()));
  EXPECT_FALSE(await(db().getRawAppSetting(QStringLiteral("outputs.stage_video_device"))).has_value());

  await(db().setRawAppSetting(QStringLiteral("library.recentPresentations"), R"(["a", 3, "", "b"])"));
  // Entries that are not text and empty ones are skipped, so four stored entries give two and keep
  // their order. One bad entry does not make the list unreadable.
  EXPECT_EQ(await(db().getRecentPresentationIds(std::nullopt)).require(), (QStringList{"a", "b"}));

  // Blank keys are ignored; keys are trimmed.
  await(db().setRawAppSetting(QStringLiteral("  "), QStringLiteral("x")));
  await(db().setRawAppSetting(QStringLiteral(" k "), QStringLiteral("v")));
  EXPECT_EQ(await(db().getRawAppSetting(QStringLiteral("k"))), "v");
  // The write under a blank key stored nothing, and reading with a blank key finds nothing instead
  // of failing.
  EXPECT_FALSE(await(db().getRawAppSetting(QStringLiteral(""))).has_value());
  // Deleting trims the key as well, so the trailing space still finds k.
  await(db().deleteAppSetting(QStringLiteral("k ")));
  EXPECT_FALSE(await(db().getRawAppSetting(QStringLiteral("k"))).has_value());
}

TEST_F(DatabaseTest, ASecondWriteUpdatesTheRowInPlace) {
  await(db().setRawAppSetting(QStringLiteral("general.settings"), QStringLiteral("{}")));
  // The time is set far back by hand, so the second write shows up as a greater number without
  // waiting for the clock to move.
  await(db().execute(QStringLiteral("UPDATE app_settings SET updated_at = 1 WHERE key = 'general.settings'")));
  // Counted after the first write, so a second write that added a row would raise it.
  const qint64 rows = scalar("SELECT COUNT(*) FROM app_settings");
  GeneralSettings settings;
  settings.showTooltips = false;
  await(db().setGeneralSettings(settings));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM app_settings"), rows);
  EXPECT_GT(scalar("SELECT updated_at FROM app_settings WHERE key = 'general.settings'"), 1);
  EXPECT_FALSE(await(db().getGeneralSettings()).require().showTooltips);
}

TEST_F(DatabaseTest, StageSettingsOfALibraryNeverKeepTheVideoDevice) {
  // The device is set on the root and on a nested layout, because it has to be removed from both
  // before the row is stored.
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
  // The raw text has to be examined, since the typed read fills the device in again and would hide
  // one that had been stored.
  const std::optional<QString> stored = await(db().getRawAppSetting(QStringLiteral("workspace.church.a.outputs.stage_display_settings")));
  ASSERT_TRUE(stored.has_value());
  // Searching for the member's name covers the nested layout too.
  EXPECT_FALSE(stored->contains("videoDeviceId")) << stored->toStdString();

  // Per library the computer's device is read in; without a row the read builds on nothing.
  await(db().setStageVideoDeviceId(QStringLiteral("usb-cam")));
  // The stored cam does not come back: the device set for this computer takes its place, in the
  // root and in the nested layout.
  const StageDisplaySettings read = await(db().getStageDisplaySettings(QStringLiteral("church.a"))).require();
  EXPECT_EQ(read.videoDeviceId, "usb-cam");
  ASSERT_EQ(read.otherLayouts.size(), 1u);
  EXPECT_EQ(read.otherLayouts[0].videoDeviceId, "usb-cam");
  // Members other than the device must pass through the stripping and filling unchanged.
  EXPECT_EQ(read.layoutId, "layout-band");
  // church.b has no row, yet its read carries the computer's device and so differs from plain
  // defaults, which the last check here confirms.
  const StageDisplaySettings fresh = await(db().getStageDisplaySettings(QStringLiteral("church.b"))).require();
  EXPECT_EQ(fresh.videoDeviceId, "usb-cam");
  EXPECT_NE(fresh, StageDisplaySettings{});

  // Without a workspace the object is kept whole.
  await(db().setStageDisplaySettings(stage("plain-cam"), std::nullopt));
  // usb-cam is still set for the computer, but without a workspace it does not replace the device
  // stored in the object.
  EXPECT_EQ(await(db().getStageDisplaySettings(std::nullopt)).require().videoDeviceId, "plain-cam");
}
