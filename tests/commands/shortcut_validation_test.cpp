/*
 * Checks the rules that shortcut bindings, override entries and preset stores must meet before
 * they are used or saved. Most bindings come from one small builder and are run against a single
 * sample command whose allowed scopes and contexts are deliberately narrow. The validator tests
 * compare the issues in order as well as the bindings that are left after normalising and sorting.
 * The store tests cover ordering, replacing and removing, reading of damaged JSON, and the presets
 * that ship with the program.
 */
#include "shared/services/shortcuts/shortcut_binding_validator.h"

#include <gtest/gtest.h>

namespace tivro::validation_test {
namespace {

using Code = ShortcutBindingValidationCode;
using S = ShortcutScope;
constexpr ShortcutPlatform kWin = ShortcutPlatform::windows;
constexpr ShortcutPlatform kMac = ShortcutPlatform::macos;

// Builds a binding without normalising anything, so a case can pass raw input such as " K ". With
// just an id it is a global Windows binding with no context and no modifier.
ShortcutBinding key(const char* id, S scope = S::global, std::optional<QString> context = std::nullopt,
                    ShortcutPlatform platform = kWin, bool control = false) {
  return {.platform = platform, .keystroke = {.keyId = id, .control = control}, .scope = scope, .contextId = context};
}

// The cases depend on what is absent here: modal is not an allowed scope and modal.quickOpen is
// not an allowed context. Adding either would remove issues that the cases expect.
const CommandDefinition kFocus{.id = "layout.focusWorkspace",
                               .title = "Focus Workspace",
                               .scopes = {S::global, S::activeWorkspace, S::focusedPanel},
                               .contexts = {"workspace.media", "panel.shell.leftSidebar"}};

// Keeps the order of the issues, so the tests fix the order of the checks too.
QList<Code> codesOf(const QList<ShortcutBindingValidationIssue>& issues) {
  QList<Code> codes;
  for (const auto& i : issues) codes << i.code;
  return codes;
}

TEST(ShortcutValidation, EachBindingIsCheckedAndNormalised) {
  // One binding can collect several issues: the macOS one on a modal gets wrongPlatform,
  // disallowedScope and disallowedContext in that order. A binding with an issue is left out of
  // the result; of two duplicates, the first is kept. Normalising comes before the duplicate
  // check, so the padded panel id equals the plain one. In the sorted case ctrl+k comes before
  // both f2 bindings, and the workspace f2 before the global one.
  const struct Case {
    const char* name;
    QList<ShortcutBinding> given;
    QList<Code> codes;
    QStringList messages;
    QList<ShortcutBinding> kept;
  } cases[] = {
      {"mac binding for windows", {key("k", S::global, {}, kMac)}, {Code::wrongPlatform},
       {"Bindings for Windows cannot be saved with macOS metadata."}, {}},
      {"unknown key", {key("unknown")}, {Code::unsupportedBinding},
       {"This shortcut is malformed or unsupported. Capture it again before saving."}, {}},
      {"modifier only", {key("shift left")}, {Code::modifierOnly}, {"Modifier-only shortcuts are not supported."}, {}},
      {"global loses its context", {key(" K ", S::global, "workspace.media")}, {}, {}, {key("k")}},
      {"workspace without context", {key("k", S::activeWorkspace)}, {Code::missingContext},
       {"Workspace shortcuts must target a specific context."}, {}},
      {"panel binding on a modal", {key("k", S::focusedPanel, "modal.quickOpen")},
       {Code::scopeContextMismatch, Code::disallowedContext},
       {"Focused Panel shortcuts cannot target Quick Open.", "Focus Workspace does not allow shortcuts in Quick Open."}, {}},
      {"scope the command does not allow", {key("k", S::modal, "modal.quickOpen", kMac)},
       {Code::wrongPlatform, Code::disallowedScope, Code::disallowedContext},
       {"Bindings for Windows cannot be saved with macOS metadata.", "Focus Workspace does not allow shortcuts in Modal.",
        "Focus Workspace does not allow shortcuts in Quick Open."}, {}},
      {"padded context is a duplicate",
       {key("f2", S::focusedPanel, "  panel.shell.leftSidebar "), key("f2", S::focusedPanel, "panel.shell.leftSidebar")},
       {Code::duplicateBinding},
       {"Each command can only use one copy of the same shortcut per platform, scope, and context."},
       {key("f2", S::focusedPanel, "panel.shell.leftSidebar")}},
      {"kept bindings are sorted",
       {key("k", S::global, {}, kWin, true), key("f2"), key("f2", S::activeWorkspace, "workspace.media")},
       {}, {}, {key("k", S::global, {}, kWin, true), key("f2", S::activeWorkspace, "workspace.media"), key("f2")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShortcutBindingValidationResult result = kShortcutBindingValidator.validateCommandBindings(c.given, kFocus, kWin);
    EXPECT_EQ(codesOf(result.issues), c.codes);
    QStringList messages;
    for (const auto& i : result.issues) messages << i.message;
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(result.bindings, c.kept);
    // Each code used in these cases counts as an error, so the flag must be set exactly when codes
    // are expected.
    EXPECT_EQ(result.hasErrors(), !c.codes.isEmpty());
  }
}

TEST(ShortcutValidation, OverrideEntries) {
  const KeyboardShortcutOverrides overrides{{
      {"layout.focusWorkspace", kWin, {key("a")}},
      {"gone.command", kWin, {key("b")}},
      {"layout.focusWorkspace", kWin, {key("c")}},  // takes the first one's place
      {"layout.focusWorkspace", kMac, {key("shift", S::global, {}, kMac), key("unknown", S::global, {}, kMac)}},
  }};
  const ShortcutOverridesValidationResult result = kShortcutBindingValidator.validateOverrides({kFocus}, overrides);
  QList<Code> codes;
  for (const auto& i : result.issues) codes << i.issue.code;
  // The repeated entry is reported first, although gone.command stands before it in the input. The
  // two binding issues come from the macOS entry, one for each of its keys.
  EXPECT_EQ(codes, (QList<Code>{Code::duplicateOverrideEntry, Code::unknownCommand, Code::modifierOnly,
                                Code::unsupportedBinding}));
  // This issue concerns a whole entry, so it names no binding.
  EXPECT_FALSE(result.issues[0].issue.binding);
  EXPECT_EQ(result.issues[1].issue.message, "The shortcut override references a command that is no longer registered.");
  EXPECT_EQ(result.issues[0].issue.message, "Only one override entry is allowed per command and platform.");
  // Key order: the command id, then the platform name; the failing entry stays, empty.
  EXPECT_EQ(result.overrides.entries,
            (QList<KeyboardShortcutOverrideEntry>{{"layout.focusWorkspace", kMac, {}},
                                                  {"layout.focusWorkspace", kWin, {key("c")}}}));
}

TEST(ShortcutStores, UpsertRemoveAndPresetOverrides) {
  KeyboardShortcutOverrides o{{{"b", kWin, {}}, {"a", kWin, {}}}};  // not sorted as stored
  // An entry is identified by command and platform together. The first call adds b for macOS next
  // to b for Windows, the second replaces the empty entry of a. Two entries become three, and the
  // result comes out sorted.
  o = o.upsert({"b", kMac, {key("x", S::global, {}, kMac)}}).upsert({"a", kWin, {key("y")}});
  EXPECT_EQ(o.entries, (QList<KeyboardShortcutOverrideEntry>{
                           {"a", kWin, {key("y")}}, {"b", kMac, {key("x", S::global, {}, kMac)}}, {"b", kWin, {}}}));
  EXPECT_EQ(o.remove("b", kMac).entries.size(), 2);

  ShortcutPresetStore store;
  // The padded id is trimmed before it is stored, and the entries are sorted by preset id, so the
  // preset added second comes first.
  store = store.setPresetOverrides(" user.b ", o).setPresetOverrides("preset.tivroDefault", o);
  ASSERT_EQ(store.presetOverrides.size(), 2);
  EXPECT_EQ(store.presetOverrides[0].presetId, "preset.tivroDefault");
  EXPECT_EQ(store.presetOverrides[1].presetId, "user.b");
  // A blank id changes nothing, and setting empty overrides removes the preset's entry instead of
  // keeping an empty one.
  EXPECT_EQ(store.setPresetOverrides("   ", {}), store);
  EXPECT_EQ(store.setPresetOverrides("user.b", {}).presetOverrides.size(), 1);

  // Uppercase B has code 66 and lowercase b has 98, so user.c is sorted before user.b. Index 1 is
  // therefore the preset passed in with isShipped set, and the store has cleared that flag.
  store = store.upsertUserPreset({.id = "user.b", .name = "b", .isShipped = true}).upsertUserPreset({.id = "user.c", .name = "B"});
  EXPECT_EQ(store.userPresets[0].name, "B");  // by character code
  EXPECT_FALSE(store.userPresets[1].isShipped);
  // Removing a user preset also removes its overrides entry, so none is left without a preset.
  store = store.removeUserPreset("user.b");
  EXPECT_FALSE(store.userPresetById("user.b"));
  EXPECT_FALSE(store.overridesEntryForPreset("user.b"));
}

TEST(ShortcutStores, JsonIsReadLeniently) {
  using Json = nlohmann::ordered_json;
  // Each damaged part falls back by itself: the blank active id becomes the default preset, the
  // number among the user presets is skipped, and the two overrides values of the wrong type are
  // read as empty. The id and name of user.x are trimmed.
  const ShortcutPresetStore blank = ShortcutPresetStore::fromJson(Json::parse(R"({"activePresetId":"   ",
      "userPresets":[1,{"id":" user.x ","name":" X ","baseOverrides":[]}],"presetOverrides":"no"})"));
  EXPECT_EQ(blank.schemaVersion, 1);
  EXPECT_EQ(blank.activePresetId, "preset.tivroDefault");
  ASSERT_EQ(blank.userPresets.size(), 1);
  EXPECT_EQ(blank.userPresets[0].id, "user.x");
  EXPECT_TRUE(blank.userPresets[0].baseOverrides.entries.isEmpty());
  EXPECT_TRUE(blank.presetOverrides.isEmpty());
  // A schema version of the wrong type is not forgiven like the fields above; it makes the whole
  // read throw.
  EXPECT_THROW(ShortcutPresetStore::fromJson(Json::parse(R"({"schemaVersion":"2"})")), std::exception);

  const KeyboardShortcutOverrides read = KeyboardShortcutOverrides::fromJson(
      Json::parse(R"({"entries":[{"commandId":"a","platform":"beos","bindings":[{"keystroke":{"keyId":"K"}}, 3]}]})"));
  ASSERT_EQ(read.entries.size(), 1);
  // An unknown platform name is read as Windows. The binding's missing fields get their defaults,
  // its key id is lowercased, and the stray 3 is dropped.
  EXPECT_EQ(read.entries[0].platform, kWin);
  EXPECT_EQ(read.entries[0].bindings, QList<ShortcutBinding>{key("k")});
  // A binding without context is written with a null one; a round trip keeps everything.
  EXPECT_TRUE(read.toJson()["entries"][0]["bindings"][0]["contextId"].is_null());
  EXPECT_EQ(KeyboardShortcutOverrides::fromJson(read.toJson()), read);
  const ShortcutPresetStore full{.activePresetId = "user.x", .userPresets = {{.id = "user.x", .name = "X", .baseOverrides = read}},
                                 .presetOverrides = {{"user.x", read}}};
  EXPECT_EQ(ShortcutPresetStore::fromJson(full.toJson()), full);
}

TEST(ShortcutStores, ShippedPresets) {
  const QList<ShortcutPreset>& shipped = shippedShortcutPresets();
  ASSERT_EQ(shipped.size(), 3);
  EXPECT_EQ(shipped[0].id, "preset.tivroDefault");
  EXPECT_TRUE(shipped[0].baseOverrides.entries.isEmpty());
  EXPECT_EQ(shipped[1].name, "Operator Compact");
  // Entries are counted per command and platform, so a command changed on both platforms adds two.
  EXPECT_EQ(shipped[1].baseOverrides.entries.size(), 14);
  EXPECT_EQ(shipped[2].baseOverrides.entries.size(), 10);
  const KeyboardShortcutOverrideEntry* clear = shipped[1].baseOverrides.entryFor("presentation.clearLive", kMac);
  // The lookup gives a pointer that is null when there is no such entry, so this check must be
  // fatal before the line below uses it. The labels differ by platform: symbols run together on
  // macOS, names joined with plus signs on Windows.
  ASSERT_TRUE(clear);
  EXPECT_EQ(clear->bindings.first().keystroke.displayLabel(kMac), QStringLiteral("⇧⌘L"));
  const KeyboardShortcutOverrideEntry* live = shipped[2].baseOverrides.entryFor("presentation.goLive", kWin);
  ASSERT_TRUE(live);
  EXPECT_EQ(live->bindings.first().keystroke.displayLabel(kWin), "Ctrl+Alt+Enter");
}

}  // namespace
}  // namespace tivro::validation_test
