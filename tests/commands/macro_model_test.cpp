/*
 * Checks macros without a database or controller: reading and writing their JSON, validating them
 * against the command registry and its key bindings, and resolving a keystroke to a macro. Small
 * builders make the definitions, and validate() hands one to kMacroValidator together with the
 * other macros and the bindings. The tests then look at the issue messages and at the cleaned
 * macro that comes back beside them. The registry is built once and shared. upsert, remove and
 * append return the changed store, so a caller that wants to keep the change must assign the
 * result.
 */
#include "features/commands/commands_providers.h"
#include "features/shell/builtin_commands.h"
#include "shared/services/macros/macro_trigger_service.h"
#include "shared/services/macros/macro_validator.h"
#include "shared/services/shortcuts/shortcuts_service.h"

#include <gtest/gtest.h>

namespace tivro::macro_model_test {
namespace {

using Json = nlohmann::ordered_json;
constexpr ShortcutPlatform kWin = ShortcutPlatform::windows;

// The platform is fixed to Windows, so a trigger made here takes part only where Windows bindings
// are looked at. Without further arguments the binding is global and has no context.
ShortcutBinding key(const char* id, bool control = false, ShortcutScope scope = ShortcutScope::global,
                    std::optional<QString> context = std::nullopt) {
  return {.platform = kWin, .keystroke = {.keyId = id, .control = control}, .scope = scope, .contextId = std::move(context)};
}

MacroStep command(const char* id, Json args = Json::object()) { return MacroCommandStep{id, std::move(args)}; }
MacroStep delay(qint64 ms) { return MacroDelayStep{ms}; }

// Members not set here, such as enabled and requireConfirmation, keep the defaults of
// MacroDefinition. Nothing is trimmed or checked, which lets tests pass in blank ids and bad
// steps.
MacroDefinition macro(const char* id, const char* name, QList<MacroStep> steps, std::optional<ShortcutBinding> trigger = {}) {
  return {.id = id, .name = name, .steps = std::move(steps), .trigger = std::move(trigger)};
}

const std::vector<CommandDefinition>& registry() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid and every test sees the same commands.
  static const std::vector<CommandDefinition> commands = makeDefaultModuleRegistry()->commands();
  return commands;
}

// The built-in keys on both platforms, plus any extra bindings given per command.
MacroCommandBindings bindingsWith(const QHash<QString, QList<ShortcutBinding>>& extra = {}) {
  MacroCommandBindings out;
  for (const ShortcutPlatform platform : {ShortcutPlatform::macos, kWin}) {
    const ShortcutsService service(registry(), {}, {}, platform);
    for (const CommandDefinition& c : registry()) out[platform].insert(c.id, service.bindingsForCommand(c.id));
  }
  // Appends to the command's list instead of replacing it, so the built-in keys still take part in
  // the conflict checks. Only the Windows table gets the extras.
  for (auto it = extra.begin(); it != extra.end(); ++it) out[kWin][it.key()] << it.value();
  return out;
}

MacroValidationResult validate(const MacroDefinition& m, QList<MacroDefinition> others = {},
                               const QHash<QString, QList<ShortcutBinding>>& extra = {}) {
  // The last context member names the macro being edited. It is empty here, so no entry in others
  // is set aside as the stored copy of m.
  return kMacroValidator.validateMacro({registry(), std::move(others), bindingsWith(extra), std::nullopt}, m);
}

QStringList messages(const MacroValidationResult& r) {
  QStringList out;
  for (const MacroValidationIssue& i : r.issues) out << i.message;
  return out;
}

TEST(MacroModel, ReadsStepsTagsAndDefaultsLeniently) {
  const Json stored = Json::parse(R"({
    "id": " macro.intro ", "name": "Intro", "tags": ["  Walk   in", "walk in", "", 4, "Band"],
    "steps": [{"type": " COMMAND ", "commandId": " presentation.goLive "}, {"type": "sparkle"},
              {"type": "delay", "delayMs": 250.9}],
    "trigger": null})");
  const MacroDefinition m = MacroDefinition::fromJson(stored);
  EXPECT_EQ(m.id, "macro.intro");
  // Tags are trimmed, runs of spaces shrink to one, and blanks and non-strings are skipped. "walk
  // in" repeats "Walk in" in another case, so the first spelling stays, and the result is sorted:
  // five entries become two.
  EXPECT_EQ(m.tags, (QStringList{"Band", "Walk in"}));
  EXPECT_TRUE(m.enabled);
  EXPECT_FALSE(m.requireConfirmation);
  EXPECT_FALSE(m.trigger);
  // The step of unknown type "sparkle" is skipped, so two of the three stored steps remain and the
  // delay moves up to index 1.
  ASSERT_EQ(m.steps.size(), 2);
  ASSERT_TRUE(m.steps[0].command());
  EXPECT_EQ(m.steps[0].command()->commandId, "presentation.goLive");
  // The stored step has no args member; it reads as an empty object, not as null.
  EXPECT_EQ(m.steps[0].command()->args, Json::object());
  // A fraction is cut off, not rounded: 250.9 gives 250.
  EXPECT_EQ(m.steps[1].delay()->delayMs, 250);

  // Written and read again it is the same macro, with the keys in their stored order.
  const Json written = m.copyWith({.trigger = key("l", true)}).toJson();
  QStringList keys;
  // Json is the ordered variant, so iteration follows the order of writing. With the plain
  // nlohmann type the keys would come out sorted and this comparison would fail. description is
  // written although the input had none.
  for (auto it = written.begin(); it != written.end(); ++it) keys << QString::fromStdString(it.key());
  EXPECT_EQ(keys, (QStringList{"id", "name", "description", "tags", "enabled", "steps", "trigger", "requireConfirmation"}));
  EXPECT_EQ(MacroDefinition::fromJson(written), m.copyWith({.trigger = key("l", true)}));
  // When a new trigger and clearTrigger are both given, clearTrigger wins.
  EXPECT_FALSE(m.copyWith({.trigger = key("l", true), .clearTrigger = true}).trigger);
}

TEST(MacroModel, UnreadableStoresReadAsEmptyAndStoreOperationsKeepOrder) {
  // A wrong kind anywhere fails the whole read, which the settings reader turns into the default.
  EXPECT_THROW(MacroStore::fromJson(Json::parse(R"({"macros":[{"id":"a","enabled":"yes"}]})")), std::exception);
  EXPECT_THROW(MacroStore::fromJson(Json::parse(R"({"macros":[{"id":12}]})")), std::exception);
  EXPECT_THROW(MacroStore::fromJson(Json::parse(R"({"macros":[{"id":"a","steps":[7]}]})")), std::exception);
  EXPECT_THROW(MacroStore::fromJson(Json::parse(R"({"macros":[{"id":"a","trigger":"ctrl+l"}]})")), std::exception);
  EXPECT_THROW(MacroStore::fromJson(Json::parse(R"({"macros":"a"})")), std::exception);

  MacroStore store;
  store = store.upsert(macro("a", "A", {delay(5)})).upsert(macro("b", "B", {delay(5)}));
  // Upserting a known id takes the old entry out and puts the new one at the end, so the order a,
  // b becomes b, a.
  store = store.upsert(macro("a", "A again", {delay(5)}));
  ASSERT_EQ(store.macros.size(), 2);
  EXPECT_EQ(store.macros[0].id, "b");
  EXPECT_EQ(store.macros[1].name, "A again");
  EXPECT_EQ(store.remove("b").macros.size(), 1);
  EXPECT_EQ(MacroStore::fromJson(store.toJson()), store);
}

TEST(MacroModel, HistoryKeepsTwoHundredNewestFirstAndDropsRecordsWithoutIds) {
  MacroRunHistoryStore history;
  for (int i = 0; i < 200; ++i)
    history = history.append({.runId = QStringLiteral("run.%1").arg(i), .macroId = "m", .startedAtEpochMs = i});
  // The 201st record. The store is full at 200, so adding it at the front pushes run.0 off the
  // back.
  history = history.append({.runId = "run.new", .macroId = "m", .startedAtEpochMs = 500});
  ASSERT_EQ(history.runs.size(), 200);
  EXPECT_EQ(history.runs.first().runId, "run.new");
  EXPECT_EQ(history.runs.last().runId, "run.1");  // run.0, the oldest, went

  Json stored = history.toJson();
  // Added behind the existing runs although they are newer, so that the order after reading shows
  // the sort. The first has a blank runId and the second no macroId; both are dropped.
  stored["runs"].push_back(Json{{"runId", ""}, {"macroId", "m"}, {"startedAtEpochMs", 900}});
  stored["runs"].push_back(Json{{"runId", "run.x"}, {"startedAtEpochMs", 901}});
  stored["runs"].push_back(Json{{"runId", "run.late"}, {"macroId", "m"}, {"startedAtEpochMs", 902}, {"status", "bogus"}});
  const MacroRunHistoryStore read = MacroRunHistoryStore::fromJson(stored);
  // 200 kept runs plus run.late. Reading does not cut the list back to 200; append does that.
  ASSERT_EQ(read.runs.size(), 201);
  EXPECT_EQ(read.runs.first().runId, "run.late");  // sorted newest first on reading
  // A status text that is not known reads as failed.
  EXPECT_EQ(read.runs.first().status, MacroExecutionStatus::failed);
  EXPECT_EQ(read.runs[1], history.runs.first());
}

TEST(MacroValidation, StepsNameTheirNumberAndAreLeftOutOnError) {
  struct Case {
    const char* name;
    MacroStep bad;
    const char* message;
  };
  // Each bad step has its own reason, yet all are reported the same way: by a sentence that counts
  // from 1 and a stepIndex that counts from 0.
  const Case cases[] = {
      {"unknown", command("no.such"), "Step 2 references unknown command `no.such`."},
      {"not eligible", command("presentation.nextSlide"), "Step 2 cannot use Next Slide because it is not macro-eligible."},
      {"zero delay", delay(0), "Step 2 delay must be at least 1ms."},
      {"blank arg key", command("presentation.goLive", Json{{"  ", 1}}),
       "Step 2 has invalid args. Only JSON-like values are supported."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bad step sits between two good ones, so it is number 2 in the text and index 1 in the
    // issue. Dropping it must leave both neighbours in place.
    const MacroValidationResult r = validate(macro("macro.a", "A", {delay(1), c.bad, command("presentation.clearAll")}));
    ASSERT_FALSE(r.issues.isEmpty());
    EXPECT_EQ(r.issues.first().message, c.message);
    EXPECT_EQ(r.issues.first().stepIndex, 1);
    EXPECT_TRUE(r.hasErrors());
    ASSERT_EQ(r.macro.steps.size(), 2);  // the bad step left out
    EXPECT_EQ(r.macro.steps[0], delay(1));
  }

  const MacroValidationResult args =
      validate(macro(" macro.a ", "  Walk   in ", {command(" presentation.goLive ", Json{{" b", 1}, {"a", 2}})}));
  EXPECT_FALSE(args.hasErrors());
  EXPECT_EQ(args.macro.id, "macro.a");
  EXPECT_EQ(args.macro.name, "Walk in");
  // Argument keys are trimmed and then sorted, so " b", "a" becomes "a", "b". The ordered Json
  // type would otherwise have kept b first.
  EXPECT_EQ(args.macro.steps[0].command()->args.dump(), R"({"a":2,"b":1})");

  // Validation does not stop at the first problem: id, name and steps are all reported in one
  // pass. A name of one space counts as missing.
  EXPECT_EQ(messages(validate(macro("", " ", {}))),
            (QStringList{"Macro id cannot be empty.", "Macro name is required.", "Macro must contain at least one step."}));
}

TEST(MacroValidation, TriggerConflictsAndLiveSteps) {
  const QString live = "This macro has live steps, so its shortcut needs a modifier key (⌘, ⌥, ⌃ or ⇧; Ctrl, Alt, Shift or Win "
                       "on Windows).";
  const QString confirm = "Live steps (Go Live, Clear, Black…) run as soon as this macro is triggered. Tick Require "
                          "confirmation to be asked first.";
  // Go Live's global ctrl+l: a direct conflict.
  const MacroValidationResult direct = validate(macro("macro.a", "A", {delay(5)}, key("l", true)));
  ASSERT_EQ(direct.issues.size(), 1);
  EXPECT_EQ(direct.issues[0].message, "Direct conflict: `Go Live` (Presentation) already uses scope Global.");
  EXPECT_EQ(direct.issues[0].conflictPartnerName, "Go Live");
  EXPECT_TRUE(direct.hasErrors());

  // A key the user gave a command only in the show workspace: a warning.
  const MacroValidationResult shadow =
      validate(macro("macro.a", "A", {delay(5)}, key("y", true)), {},
               {{"show.selectNextCue", {key("y", true, ShortcutScope::activeWorkspace, "workspace.tivro")}}});
  ASSERT_EQ(shadow.issues.size(), 1);
  EXPECT_EQ(shadow.issues[0].severity, MacroValidationSeverity::warning);
  EXPECT_EQ(shadow.issues[0].message,
            "Contextual shadowing: `Select Next Cue` (Show) uses scope Workspace · context Show and may shadow this macro "
            "trigger (scope Global). Command shortcuts take precedence.");
  EXPECT_FALSE(shadow.hasErrors());

  // Other macros: same scope, different contexts do not collide; the macro under edit is no partner.
  const MacroDefinition media = macro("macro.m", "Media", {delay(5)}, key("y", true, ShortcutScope::activeWorkspace, "workspace.media"));
  EXPECT_TRUE(validate(macro("macro.a", "A", {delay(5)}, key("y", true, ShortcutScope::activeWorkspace, "workspace.tivro")),
                       {media})
                  .issues.isEmpty());
  const MacroDefinition global = macro("macro.g", "Walk in", {delay(5)}, key("y", true));
  EXPECT_EQ(messages(validate(macro("macro.a", "A", {delay(5)}, key("y", true)), {global})),
            (QStringList{"Direct conflict: macro `Walk in` already uses scope Global."}));
  EXPECT_TRUE(kMacroValidator
                  .validateMacro({registry(), {global}, bindingsWith(), QString("macro.g")}, global.copyWith({.id = "macro.g"}))
                  .issues.isEmpty());

  // A bare key on a guarded step.
  const MacroValidationResult bare = validate(macro("macro.a", "A", {command("presentation.clearAll")}, key("f8")));
  EXPECT_EQ(messages(bare), (QStringList{live, confirm}));
  // With Ctrl held the sentence about a missing modifier goes away, which leaves one message of
  // the two above.
  EXPECT_EQ(messages(validate(macro("macro.a", "A", {command("presentation.clearAll")}, key("f8", true)))).size(), 1);

  // A trigger no command could carry: dropped with the binding check's sentence.
  const MacroValidationResult modifierOnly = validate(macro("macro.a", "A", {delay(5)}, key("shift")));
  EXPECT_EQ(messages(modifierOnly), (QStringList{"Modifier-only shortcuts are not supported."}));
  EXPECT_FALSE(modifierOnly.macro.trigger);
}

TEST(MacroValidation, StoreDropsRepeatedIdsAndKeepsConflictingTriggers) {
  MacroStore store;
  // One entry for each outcome: a bad step to remove, an id that equals the first once trimmed, a
  // trigger that collides with First, and a trigger that is not valid at all.
  store.macros = {macro("macro.a", "First", {delay(5), command("no.such")}, key("y", true)),
                  macro(" macro.a ", "Second", {delay(5)}),
                  macro("macro.b", "Third", {delay(5)}, key("y", true)),
                  macro("macro.c", "Fourth", {delay(5)}, key("shift"))};
  const MacroStore clean = kMacroValidator.validateStore(registry(), bindingsWith(), store);
  ASSERT_EQ(clean.macros.size(), 3);
  EXPECT_EQ(clean.macros[0].name, "First");
  // The unknown command is gone and the delay stays; a bad step does not cost the macro its place
  // in the store.
  EXPECT_EQ(clean.macros[0].steps.size(), 1);
  EXPECT_TRUE(clean.macros[1].trigger);  // collides with First, stays
  EXPECT_FALSE(clean.macros[2].trigger);  // invalid, removed
}

TEST(MacroTriggers, HighestScopeWinsAndEqualScopesAreAmbiguous) {
  const CommandContextSnapshot show{.workspaceContextId = "workspace.tivro"};
  const ShortcutKeystroke f8{.keyId = "f8"};
  QList<MacroDefinition> macros = {macro("macro.a", "A", {delay(5)}, key("f8")), macro("macro.b", "B", {delay(5)}, key("f8"))};
  EXPECT_EQ(MacroTriggerService(macros, kWin).resolve(f8, show).status, MacroTriggerResolutionStatus::ambiguous);
  // Now macro.b is bound to the show workspace while macro.a stays global. In that workspace both
  // fit and the narrower scope wins, so the tie is gone.
  macros[1].trigger = key("f8", false, ShortcutScope::activeWorkspace, "workspace.tivro");
  const MacroTriggerResolution scoped = MacroTriggerService(macros, kWin).resolve(f8, show);
  ASSERT_EQ(scoped.status, MacroTriggerResolutionStatus::matched);
  EXPECT_EQ(scoped.match->macroId, "macro.b");
  // In the media workspace macro.b's context does not fit, which leaves the global macro.a as the
  // only candidate.
  EXPECT_EQ(MacroTriggerService(macros, kWin).resolve(f8, {.workspaceContextId = "workspace.media"}).match->macroId, "macro.a");
  macros[0].enabled = false;
  EXPECT_EQ(MacroTriggerService(macros, kWin).resolve(f8, {.workspaceContextId = "workspace.media"}).status,
            MacroTriggerResolutionStatus::noMatch);
  // On Windows this snapshot would match macro.b. The triggers carry the Windows platform, so a
  // macOS service finds none.
  EXPECT_EQ(MacroTriggerService(macros, ShortcutPlatform::macos).resolve(f8, show).status, MacroTriggerResolutionStatus::noMatch);
}

}  // namespace
}  // namespace tivro::macro_model_test
