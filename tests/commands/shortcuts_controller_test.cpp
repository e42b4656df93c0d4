/*
 * Runs the keyboard shortcuts controller against a real container and database, and compares what
 * it holds in memory, what the shortcuts service shows and what is stored. A typical test waits
 * for the first load, awaits one change after another and checks these views after each step. To
 * test loading, rows are written straight to the database, the provider is invalidated and the new
 * controller's load is awaited, in that order. Presets are switched, copied, renamed, deleted,
 * exported and imported this way.
 */
#include "features/commands/shortcuts_providers.h"
#include "shell_actions/shell_actions_fixture.h"

#include <gtest/gtest.h>

namespace tivro::controller_test {
namespace {

using Json = nlohmann::ordered_json;
constexpr ShortcutPlatform kWin = ShortcutPlatform::windows;

ShortcutBinding key(const char* id, bool control = false, bool shift = false) {
  return {.platform = kWin, .keystroke = {.keyId = id, .control = control, .shift = shift}};
}

// The container and the database come from the base class. Base members are built first and
// destroyed last, so the container exists when the subscription below is made and is still there
// when it ends.
class ShortcutsController : public test::ShellActionsFixture {
 protected:
  // As the toolbar does in the program: a listener keeps the service and the controller alive.
  ProviderSubscription keep_ = container_.listen(shortcutsServiceProvider, [](const auto&) {});

  // Reads the provider anew on each call. After an invalidate this gives the new controller, so
  // tests should not hold on to an earlier reference.
  KeyboardShortcutsController& controller() { return container_.read(keyboardShortcutsProvider.controller()); }
  KeyboardShortcutsState state() { return container_.read(keyboardShortcutsProvider); }
  std::optional<QString> workspace() { return settingsWorkspaceIdOf(container_); }
  // Reads the stored row directly, past the controller, so a change that reached memory but was
  // not saved shows up as a difference.
  ShortcutPresetStore storedStore() { return test::await(db_->getShortcutPresetStore(workspace())).require(); }
  KeyboardShortcutOverrides storedOverrides() { return test::await(db_->getKeyboardShortcutOverrides(workspace())).require(); }
  void loaded() { test::await(controller().loaded()); }
  // The first key of a command as the service shows it for the current state, or nullopt when the
  // command has no key.
  std::optional<QString> label(const char* id) {
    return container_.read(shortcutsServiceProvider)->primaryLabelForCommand(QString::fromLatin1(id));
  }
  // Awaits the task and gives the text of the expected exception. An exception of another type
  // passes through and fails the test, while a task that succeeds gives "no failure", which then
  // differs from the expected message.
  template <class E>
  QString failure(QCoro::Task<> task) {
    try {
      test::await(std::move(task));
    } catch (const E& e) {
      return QString::fromUtf8(e.what());
    }
    return QStringLiteral("no failure");
  }
};

TEST_F(ShortcutsController, DuplicateRenameAndDeletePresets) {
  loaded();
  ASSERT_TRUE(workspace());
  test::await(controller().switchActivePreset("preset.operatorCompact"));
  EXPECT_EQ(label("quickOpen.show"), "Ctrl+O");
  // A blank name is replaced by the active preset's name with "Copy" added, and the id is made
  // from that name: "Operator Compact Copy" gives user.operator-compact-copy. The copy becomes the
  // active preset.
  EXPECT_EQ(test::await(controller().duplicateActivePreset("  ")), "user.operator-compact-copy");
  EXPECT_EQ(state().activePreset().name, "Operator Compact Copy");
  EXPECT_EQ(label("quickOpen.show"), "Ctrl+O");  // the copy keeps the effective keys
  // Going back to the shipped preset makes the next blank copy arrive at the same id. That id is
  // taken, so ".2" is added. A name without letters or digits, such as "!!!", leaves nothing to
  // build an id from and gives user.preset.
  test::await(controller().switchActivePreset("preset.operatorCompact"));
  EXPECT_EQ(test::await(controller().duplicateActivePreset("")), "user.operator-compact-copy.2");
  EXPECT_EQ(test::await(controller().duplicateActivePreset(" !!! ")), "user.preset");

  EXPECT_EQ(failure<std::invalid_argument>(controller().renameUserPreset("preset.operatorCompact", "Mine")),
            "Only user presets can be renamed.");
  EXPECT_EQ(failure<std::invalid_argument>(controller().renameUserPreset("user.preset", "  ")),
            "Preset name cannot be empty.");
  EXPECT_EQ(failure<std::invalid_argument>(controller().deleteUserPreset("preset.tivroDefault")),
            "Only user presets can be deleted.");
  // Outer spaces are trimmed and inner runs shrink to one. The id does not follow the new name, so
  // the preset is still found as user.preset.
  test::await(controller().renameUserPreset("user.preset", "  Sunday   team "));
  EXPECT_EQ(state().presetStore.userPresetById("user.preset")->name, "Sunday team");

  // Deleting the active preset falls back to Tivro Default; everything is in the row.
  test::await(controller().deleteUserPreset("user.preset"));
  EXPECT_EQ(state().presetStore.activePresetId, "preset.tivroDefault");
  EXPECT_EQ(label("quickOpen.show"), "Ctrl+K");
  const ShortcutPresetStore stored = storedStore();
  EXPECT_EQ(stored, state().presetStore);
  QStringList ids;
  for (const ShortcutPreset& p : stored.userPresets) ids << p.id;
  EXPECT_EQ(ids, (QStringList{"user.operator-compact-copy", "user.operator-compact-copy.2"}));
}

TEST_F(ShortcutsController, SetBindingsAndReset) {
  loaded();
  // An unknown command and an unusable key are refused with the same exception type, so the tests
  // tell them apart by the message.
  const QString unknown = failure<ShortcutBindingValidationException>(controller().setBindings("no.such", kWin, {key("k")}));
  EXPECT_EQ(unknown, "Unknown command `no.such` cannot be updated.");
  EXPECT_EQ(failure<ShortcutBindingValidationException>(controller().setBindings("presentation.goLive", kWin, {key("shift")})),
            "Modifier-only shortcuts are not supported.");
  EXPECT_EQ(storedStore(), ShortcutPresetStore{});  // refused changes save nothing

  test::await(controller().setBindings("presentation.goLive", kWin, {key("g", true)}));
  EXPECT_EQ(label("presentation.goLive"), "Ctrl+G");
  EXPECT_TRUE(container_.read(shortcutsServiceProvider)->isCustomized("presentation.goLive"));
  // The active preset's overrides are stored twice, in the workspace's own overrides row and in
  // the preset store under the preset's id. Both have to change together.
  EXPECT_EQ(storedOverrides(), state().activePresetOverrides);
  ASSERT_EQ(storedStore().presetOverrides.size(), 1);

  // The preset's own keys again: no entry is kept, in the state or the row.
  test::await(controller().setBindings("presentation.goLive", kWin, {key(" L ", true)}));
  // The key " L " with Ctrl is normalised to ctrl+l, the built-in Windows key of this command, so
  // there is no difference left to store.
  EXPECT_TRUE(state().activePresetOverrides.entries.isEmpty());
  EXPECT_TRUE(storedStore().presetOverrides.isEmpty());

  // An empty list is an override of its own and takes the key away. Resetting removes that entry,
  // which brings back the built-in F1.
  test::await(controller().setBindings("presentation.clearAll", kWin, {}));
  EXPECT_EQ(label("presentation.clearAll"), std::nullopt);
  test::await(controller().resetCommand("presentation.clearAll", kWin));
  EXPECT_EQ(label("presentation.clearAll"), "F1");
}

TEST_F(ShortcutsController, StoredDataIsCleanedAndLegacyOverridesMoveOnce) {
  const std::optional<QString> ws = settingsWorkspaceIdOf(container_);
  ASSERT_TRUE(ws);
  // The second entry names a command that is not registered. It must be dropped when the overrides
  // are moved into the preset store, while ctrl+g for going live is kept.
  const KeyboardShortcutOverrides legacy{{{"presentation.goLive", kWin, {key("g", true)}}, {"gone", kWin, {key("x")}}}};
  test::await(db_->setKeyboardShortcutOverrides(legacy, ws));
  // A new controller for the same library loads what is stored now.
  container_.invalidate(keyboardShortcutsProvider);
  loaded();
  EXPECT_EQ(label("presentation.goLive"), "Ctrl+G");
  // Loading writes nothing; the moved overrides are stored with the next change.
  EXPECT_EQ(storedOverrides(), legacy);
  EXPECT_TRUE(storedStore().presetOverrides.isEmpty());
  // Selecting the preset that is already active still saves, so it serves here as the smallest
  // change that writes the loaded state.
  test::await(controller().switchActivePreset("preset.tivroDefault"));
  const KeyboardShortcutOverrides migrated{{{"presentation.goLive", kWin, {key("g", true)}}}};
  EXPECT_EQ(storedStore().overridesEntryForPreset("preset.tivroDefault")->overrides, migrated);
  EXPECT_EQ(storedOverrides(), migrated);

  // Once moved, the store has entries, so an older value written again is not read.
  ShortcutPresetStore dirty = storedStore();
  // Of these four presets just the first survives loading: the second repeats its id, the third
  // uses the id of a shipped preset and the fourth has a blank name. The active id set below
  // belongs to no preset, so Tivro Default is chosen.
  dirty.userPresets = {{.id = "user.a", .name = "A"}, {.id = "user.a", .name = "Second"},
                       {.id = "preset.operatorCompact", .name = "Fake"}, {.id = "user.b", .name = "  "}};
  dirty.activePresetId = "user.missing";
  test::await(db_->setShortcutPresetStore(dirty, ws));
  // Ctrl+H goes into the older row alone. If loading still read that row, the label below would be
  // Ctrl+H and not Ctrl+G.
  test::await(db_->setKeyboardShortcutOverrides({{{"presentation.goLive", kWin, {key("h", true)}}}}, ws));
  const QString storeKey = workspaceSettingKey(QStringLiteral("keyboard_shortcuts.preset_store"), ws);
  // The raw text is kept because a parsed store would hide a rewrite that changed just the form of
  // the row.
  const std::optional<QString> dirtyText = test::await(db_->getRawAppSetting(storeKey));
  container_.invalidate(keyboardShortcutsProvider);
  loaded();
  EXPECT_EQ(label("presentation.goLive"), "Ctrl+G");
  ASSERT_EQ(state().presetStore.userPresets.size(), 1);
  EXPECT_EQ(state().presetStore.userPresets[0].name, "A");
  EXPECT_EQ(state().presetStore.activePresetId, "preset.tivroDefault");
  EXPECT_EQ(test::await(db_->getRawAppSetting(storeKey)), dirtyText);  // as stored until the next change
  test::await(controller().switchActivePreset("preset.tivroDefault"));
  EXPECT_EQ(storedStore(), state().presetStore);
  // The save also replaced the ctrl+h value in the older row, so the two places agree again.
  EXPECT_EQ(storedOverrides(), migrated);
}

TEST_F(ShortcutsController, UnreadableRowsReadAsDefaults) {
  const std::optional<QString> ws = settingsWorkspaceIdOf(container_);
  // The version is a string, which the store's reader refuses. The whole row then counts as
  // unreadable, so even its valid active preset id is ignored and the load ends with defaults
  // instead of an exception.
  test::await(db_->setRawAppSetting(workspaceSettingKey(QStringLiteral("keyboard_shortcuts.preset_store"), ws),
                                    QStringLiteral(R"({"schemaVersion":"2","activePresetId":"preset.operatorCompact"})")));
  container_.invalidate(keyboardShortcutsProvider);
  loaded();
  EXPECT_EQ(state().presetStore.activePresetId, "preset.tivroDefault");
  EXPECT_EQ(label("quickOpen.show"), "Ctrl+K");
}

TEST_F(ShortcutsController, WithoutAReadyScopeItReadsThePlainKeysAndNeverWrites) {
  test::await(db_->setShortcutPresetStore({.activePresetId = "preset.laptopFriendly"}, std::nullopt));
  // Built by hand with no workspace instead of through the provider, so its load has to be started
  // explicitly before it can be awaited.
  auto early = std::make_shared<KeyboardShortcutsController>(container_.read(moduleRegistryProvider)->commands(), db_,
                                                              std::nullopt);
  KeyboardShortcutsController::load(early);
  test::await(early->loaded());
  EXPECT_EQ(early->state().activePreset().name, "Laptop Friendly");
  // The switch takes effect in memory, while the stored row still names the laptop preset that was
  // written at the start.
  test::await(early->switchActivePreset("preset.operatorCompact"));
  EXPECT_EQ(early->state().activePreset().name, "Operator Compact");
  EXPECT_EQ(test::await(db_->getShortcutPresetStore(std::nullopt)).require().activePresetId, "preset.laptopFriendly");
}

TEST_F(ShortcutsController, ExportOfTivroDefault) {
  loaded();
  // The text is compared as a whole, so key order, the indent of two spaces and the missing final
  // newline are all part of the format. The preset has no overrides, hence the empty list.
  EXPECT_EQ(controller().exportPresetJson(), QStringLiteral(R"({
  "type": "tivro.shortcuts.preset",
  "version": 1,
  "preset": {
    "name": "Tivro Default",
    "sourcePresetId": "preset.tivroDefault",
    "overrides": {
      "entries": []
    }
  }
})"));
}

TEST_F(ShortcutsController, ImportFiles) {
  loaded();
  const QString entry = QStringLiteral(R"({"commandId":"presentation.goLive","platform":"windows","bindings":[{"platform":"windows","keystroke":{"keyId":"g","control":true},"scope":"global","contextId":null}]})");
  const QString gone = QStringLiteral(R"({"commandId":"gone.command","platform":"windows","bindings":[]})");
  const QString bad = QStringLiteral(R"({"commandId":"presentation.goLive","platform":"windows","bindings":[{"keystroke":{"keyId":"shift"}}]})");
  // The body may still contain %1 when it is put in, because one arg() call does not look into the
  // text it inserts. The arg() that follows in the cases then fills that place with the entries.
  const auto file = [](const QString& body) { return QStringLiteral(R"({"type":"tivro.shortcuts.preset",%1})").arg(body); };
  // A missing version or name is accepted, the name becoming "Imported Preset". A bare list of
  // entries and an unknown command are imported with one warning each. An unusable binding on a
  // known command refuses the whole file.
  const struct Case {
    const char* name;
    QString text;
    QString failure;    // empty: imported
    QString presetName;
    int warnings;
  } cases[] = {
      {"valid", file(R"("version":1,"preset":{"name":" Youth  night ","overrides":{"entries":[%1]}})").arg(entry), "", "Youth night", 0},
      {"no version", file(R"("preset":{"overrides":{"entries":[%1]}})").arg(entry), "", "Imported Preset", 0},
      {"version 2", file(R"("version":2,"preset":{"overrides":{"entries":[]}})"),
       "Preset format version 2 is not supported by this build.", "", 0},
      {"wrong type", QStringLiteral(R"({"type":"tivro.macro.export","version":1,"preset":{"overrides":{"entries":[]}}})"),
       "Unsupported preset file type. Expected `tivro.shortcuts.preset`.", "", 0},
      {"missing preset", file(R"("version":1)"), "Preset file is missing `preset` payload.", "", 0},
      {"missing overrides", file(R"("version":1,"preset":{"name":"X","overrides":[]})"),
       "Preset file is missing `preset.overrides` payload.", "", 0},
      {"bare entries", QStringLiteral(R"({"entries":[%1]})").arg(entry), "", "Imported Preset", 1},
      {"unknown command", file(R"("version":1,"preset":{"name":"U","overrides":{"entries":[%1,%2]}})").arg(gone, entry), "", "U", 1},
      {"invalid binding", file(R"("version":1,"preset":{"name":"B","overrides":{"entries":[%1]}})").arg(bad),
       "Modifier-only shortcuts are not supported.", "", 0},
      {"array root", "[1,2]", "Shortcut preset file is not a JSON object.", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read again for each case, since every successful import adds a preset to the same store. A
    // refused file must leave exactly this state behind.
    const ShortcutPresetStore before = storedStore();
    try {
      const ShortcutPresetImportResult result = test::await(controller().importPresetJson(c.text));
      // Reached when nothing was thrown, so a file that should have been refused fails here. In
      // the other direction, an unexpected exception fails in the catch block, where its text is
      // compared with an empty string.
      EXPECT_TRUE(c.failure.isEmpty());
      EXPECT_EQ(state().activePreset().id, result.presetId);
      EXPECT_EQ(state().activePreset().name, c.presetName);
      EXPECT_EQ(result.warnings.size(), c.warnings);
      // Each case that can be imported contains the ctrl+g entry, including the one that mixes it
      // with an unknown command, so one label check serves them all.
      EXPECT_EQ(label("presentation.goLive"), "Ctrl+G");
      EXPECT_EQ(storedStore(), state().presetStore);
    } catch (const std::exception& e) {
      EXPECT_EQ(QString::fromUtf8(e.what()), c.failure);
      EXPECT_EQ(storedStore(), before);
    }
  }
  EXPECT_THROW(test::await(controller().importPresetJson("{not json")), ShortcutPresetFormatError);
  // A file whose single entry is for an unknown command is still imported; the warning names what
  // was left out.
  const ShortcutPresetImportResult warned = test::await(
      controller().importPresetJson(file(R"("preset":{"overrides":{"entries":[%1]}})").arg(gone)));
  EXPECT_EQ(warned.warnings.first().message, "Ignored unknown command `gone.command` while importing preset.");
}

TEST_F(ShortcutsController, ExportThenImportKeepsTheEffectiveKeys) {
  loaded();
  test::await(controller().switchActivePreset("preset.laptopFriendly"));
  // Adds a change on top of the preset's own overrides, with two keys for one command, so the
  // exported text has more than the shipped data to carry.
  test::await(controller().setBindings("presentation.clearAll", kWin, {key("f9"), key("f1", false, true)}));
  // Holding the old service keeps its keys available for the comparison after the presets have
  // been switched.
  const std::shared_ptr<const ShortcutsService> before = container_.read(shortcutsServiceProvider);
  const QString text = controller().exportPresetJson();
  // Leaving the preset first makes sure that the keys compared below come from the import and not
  // from the preset that was still active.
  test::await(controller().switchActivePreset("preset.tivroDefault"));
  const ShortcutPresetImportResult result = test::await(controller().importPresetJson(text));
  EXPECT_EQ(state().activePreset().name, "Laptop Friendly");
  EXPECT_EQ(result.presetId, "user.laptop-friendly");
  const std::shared_ptr<const ShortcutsService> after = container_.read(shortcutsServiceProvider);
  // Going through every command covers the keys that come from Laptop Friendly itself, the added
  // change and the commands that must have stayed as they were.
  for (const CommandDefinition& command : after->commands())
    EXPECT_EQ(after->bindingsForCommand(command.id), before->bindingsForCommand(command.id)) << command.id.toStdString();
}

}  // namespace
}  // namespace tivro::controller_test
