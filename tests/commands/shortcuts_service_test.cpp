/*
 * Checks how keystrokes are matched to commands, how user overrides are previewed and edited, and
 * what recording a new key yields. The small helpers build keystrokes, bindings and commands; some
 * cases use a hand-made command list, others the program's own registry, whose declared default
 * keys the expectations then depend on. Overrides flow from an editor or a recording into a
 * service, which is asked to list bindings, report conflicts and resolve a key in a given context.
 * The context snapshot decides which scoped bindings can match, so the same key can give different
 * answers.
 */
#include "features/commands/commands_providers.h"
#include "features/shell/builtin_commands.h"
#include "shared/services/shortcuts/shortcut_recording.h"

#include <gtest/gtest.h>

namespace tivro::service_test {
namespace {

using S = ShortcutScope;
using Status = ShortcutResolutionStatus;
using Kind = ShortcutConflictKind;
// The helpers and services below work on Windows bindings; the macOS value is for checking that
// the platform is respected.
constexpr ShortcutPlatform kWin = ShortcutPlatform::windows;
constexpr ShortcutPlatform kMac = ShortcutPlatform::macos;

// The flags are positional, in the order control, alt, shift: chord("s", true, true) is
// Ctrl+Alt+S, and shift alone needs two false values before it.
ShortcutKeystroke chord(const char* id, bool control = false, bool alt = false, bool shift = false) {
  return {.keyId = id, .control = control, .alt = alt, .shift = shift};
}
// The platform is fixed to Windows here, so a macOS binding has to be written out as an
// initializer. A panel, workspace or modal scope is paired with the context id it applies to; a
// global one leaves the id empty.
ShortcutBinding bind(ShortcutKeystroke k, S scope = S::global, std::optional<QString> context = std::nullopt) {
  return {.platform = kWin, .keystroke = std::move(k), .scope = scope, .contextId = std::move(context)};
}
// The title repeats the id, so an order by title can be read straight from the ids in a test.
CommandDefinition command(const char* id, QList<ShortcutBinding> keys, QList<S> scopes = {S::global},
                          QStringList contexts = {}) {
  return {.id = id, .title = id, .scopes = scopes, .contexts = contexts, .defaultBindings = keys};
}
// With no focused panel and no workspace set, panel and workspace bindings have nothing to match,
// which leaves the global ones.
const CommandContextSnapshot kShow{};
// Differs from kShow only in the focused panel, so a changed answer comes from the focus alone.
const CommandContextSnapshot kSidebarFocused{.focusedPanelId = "panel.shell.leftSidebar"};

// Builds a new registry on each call and returns its commands by value, so they outlive the
// temporary registry. Changing a shipped default key can change expectations in this file.
std::vector<CommandDefinition> registry() { return makeDefaultModuleRegistry()->commands(); }

// The service the program builds for user overrides over Tivro Default.
ShortcutsService serviceWith(const KeyboardShortcutOverrides& user, bool yield = true) {
  // The same overrides fill both override parameters. The last argument decides whether the side
  // bar toggle gives up its default key when a user binding takes it.
  return ShortcutsService(registry(), user, user, kWin, {}, yield);
}

TEST(ShortcutsService, ConflictsAndResolution) {
  // The list holds one pair for each relation: a and b share K globally, the F2 pair overlaps
  // global and panel scope, and the M pair sits in two different workspaces.
  const ShortcutsService service(
      {command("a", {bind(chord("k"))}), command("b", {bind(chord("k")), {.platform = kMac, .keystroke = chord("j")}}),
       command("global.f2", {bind(chord("f2"))}),
       command("panel.f2", {bind(chord("f2"), S::focusedPanel, "panel.shell.leftSidebar")}),
       command("media.m", {bind(chord("m"), S::activeWorkspace, "workspace.media")}),
       command("scripture.m", {bind(chord("m"), S::activeWorkspace, "workspace.scripture")}),
       command("right", {bind(chord("arrowright"))})},
      {}, {}, kWin);
  EXPECT_EQ(service.conflictsForCommand("a"), (QList<ShortcutConflict>{{Kind::direct, "b", bind(chord("k")), bind(chord("k"))}}));
  // Still one conflict: the macOS J of b does not take part on Windows.
  EXPECT_EQ(service.conflictsForCommand("b").size(), 1);
  EXPECT_EQ(service.bindingsForCommand("b"), QList<ShortcutBinding>{bind(chord("k"))});  // windows only
  // Both commands are global and neither is customised, so nothing ranks one above the other, and
  // the service reports the tie instead of choosing by list order.
  EXPECT_EQ(service.resolve(chord("k"), kShow).status, Status::ambiguous);

  // The size is asserted first because the next line indexes the list.
  ASSERT_EQ(service.conflictsForCommand("global.f2").size(), 1);
  EXPECT_EQ(service.conflictsForCommand("global.f2")[0].kind, Kind::contextual);
  // The overlap is settled by context: with the side bar focused the panel binding beats the
  // global one, and without that focus only the global one applies.
  EXPECT_EQ(service.resolve(chord("f2"), kSidebarFocused).match->commandId, "panel.f2");
  EXPECT_EQ(service.resolve(chord("f2"), kShow).match->commandId, "global.f2");

  // Two different workspace contexts are not treated as overlapping, so sharing M is no conflict,
  // and the active workspace picks the command.
  EXPECT_TRUE(service.conflictsForCommand("media.m").isEmpty());
  EXPECT_EQ(service.resolve(chord("m"), {.workspaceContextId = "workspace.scripture"}).match->commandId, "scripture.m");
  EXPECT_EQ(service.resolve(chord("m"), kShow).status, Status::noMatch);

  EXPECT_EQ(service.resolve(chord("arrowright"), kShow).match->commandId, "right");
  // Key ids are not aliased: "right" is the id of a command here, but as a key it does not stand
  // for "arrowright".
  EXPECT_EQ(service.resolve(chord("right"), kShow).status, Status::noMatch);
  // Modifiers have to match exactly; an extra Shift makes it a different chord.
  EXPECT_EQ(service.resolve(chord("arrowright", false, false, true), kShow).status, Status::noMatch);

  // An unknown command id gives an empty list or no label rather than an error.
  EXPECT_TRUE(service.conflictDetailsForCommand("nobody").empty());
  EXPECT_EQ(service.primaryLabelForCommand("a"), "K");
  EXPECT_EQ(service.primaryLabelForCommand("nobody"), std::nullopt);
}

TEST(ShortcutsService, ConflictDetailsAreSortedDirectFirstThenByTitle) {
  // The commands are listed in neither expected order. Global w and z conflict directly with me
  // and come first, sorted by title; x and y overlap only in their contexts and follow, sorted the
  // same way.
  const ShortcutsService service({command("me", {bind(chord("k"))}), command("z", {bind(chord("k"))}),
                                  command("y", {bind(chord("k"), S::modal, "modal.quickOpen")}),
                                  command("x", {bind(chord("k"), S::activeWorkspace, "workspace.media")}),
                                  command("w", {bind(chord("k"))})},
                                 {}, {}, kWin);
  QStringList order;
  for (const ShortcutConflictDetails& d : service.conflictDetailsForCommand("me")) order << d.otherCommand.id;
  EXPECT_EQ(order, (QStringList{"w", "z", "x", "y"}));
}

TEST(ShortcutsService, CustomisedCommandsWinAndTheSideBarToggleYields) {
  // Clear Messages is on F2; giving F2 to Clear Props as well makes Clear Props win.
  const ShortcutsService shared = serviceWith({{{"presentation.clearProps", kWin, {bind(chord("f2"))}}}});
  // Both bindings are global, so without the override's priority this would be ambiguous, as K was
  // above.
  EXPECT_EQ(shared.resolve(chord("f2"), kShow).match->commandId, "presentation.clearProps");
  // Losing the key in resolution does not remove it: the other command still lists F2 and still
  // counts as having its default.
  EXPECT_EQ(shared.bindingsForCommand("presentation.clearMessages"), QList<ShortcutBinding>{bind(chord("f2"))});
  EXPECT_TRUE(shared.isCustomized("presentation.clearProps"));
  EXPECT_FALSE(shared.isDefaultBinding("presentation.clearProps"));
  EXPECT_TRUE(shared.isDefaultBinding("presentation.clearMessages"));

  // Ctrl+Alt+S is the key that the side bar toggle holds by default.
  const KeyboardShortcutOverrides taken{{{"layout.togglePanel", kWin, {bind(chord("s", true, true))}}}};
  const ShortcutsService yielded = serviceWith(taken);
  // Yielding removes the binding from the toggle itself, so no conflict is left to report for the
  // command that took the key.
  EXPECT_TRUE(yielded.bindingsForCommand("layout.toggleSideBar").isEmpty());
  EXPECT_EQ(yielded.resolve(chord("s", true, true), kShow).match->commandId, "layout.togglePanel");
  EXPECT_TRUE(yielded.conflictsForCommand("layout.togglePanel").isEmpty());
  // The same overrides without yielding leave the toggle its key, and the conflict shows again.
  const ShortcutsService kept = serviceWith(taken, false);
  EXPECT_EQ(kept.conflictsForCommand("layout.togglePanel").size(), 1);

  // Another command's default key is not yielded: both keep it and the customised one wins.
  const ShortcutsService both = serviceWith({{{"layout.toggleInspector", kWin, {bind(chord("j", true))}}}});
  EXPECT_EQ(both.primaryLabelForCommand("layout.togglePanel"), "Ctrl+J");
  EXPECT_EQ(both.resolve(chord("j", true), kShow).match->commandId, "layout.toggleInspector");

  // An entry with an empty list is not the same as no entry: it turns the command's keys off,
  // while the declared default can still be read.
  const ShortcutsService off = serviceWith({{{"presentation.clearAll", kWin, {}}}});
  EXPECT_EQ(off.primaryLabelForCommand("presentation.clearAll"), std::nullopt);
  EXPECT_EQ(off.defaultBindingsForCommand("presentation.clearAll"), QList<ShortcutBinding>{bind(chord("f1"))});
}

TEST(ShortcutEditor, PreviewRemoveAndAssess) {
  const KeyboardShortcutOverrides user{{{"presentation.goLive", kWin, {bind(chord("g", true))}}}};
  const ShortcutEditorService editor(registry(), {}, user, kWin);
  // Back to the declared key: the entry goes.
  EXPECT_TRUE(editor.previewBindings({bind(chord("L", true))}, "presentation.goLive").overrides.entries.isEmpty());

  // A modifier alone is not a usable key. It is reported as one issue and left out, while the
  // valid F9 beside it still reaches the overrides.
  const ShortcutEditorPreview invalid = editor.previewBindings({bind(chord("shift")), bind(chord("f9"))}, "presentation.clearAll");
  EXPECT_EQ(invalid.validation.issues.size(), 1);
  EXPECT_EQ(invalid.overrides.entryFor("presentation.clearAll", kWin)->bindings, QList<ShortcutBinding>{bind(chord("f9"))});

  // The preview reports the clash with the side bar toggle even though a yielding service would
  // drop the toggle's key.
  const ShortcutEditorPreview sideBarKey = editor.previewBindings({bind(chord("s", true, true))}, "layout.togglePanel");
  ASSERT_EQ(sideBarKey.conflicts.size(), 1);
  EXPECT_EQ(sideBarKey.conflicts[0].otherCommand.id, "layout.toggleSideBar");

  // Starts with F1 and F9, where F1 is the declared key. Removing F1 leaves F9 as a real override.
  const ShortcutEditorService two(registry(), {}, {{{"presentation.clearAll", kWin, {bind(chord("f1")), bind(chord("f9"))}}}}, kWin);
  EXPECT_EQ(two.removeBindingFromCommand("presentation.clearAll", bind(chord("f1"))).entryFor("presentation.clearAll", kWin)->bindings,
            QList<ShortcutBinding>{bind(chord("f9"))});
  // Removing F9 instead leaves just F1, which equals the default, so the whole entry disappears.
  EXPECT_TRUE(two.removeBindingFromCommand("presentation.clearAll", bind(chord("f9"))).entries.isEmpty());
  // Removing the last key leaves an empty entry: the command's keys are off.
  const KeyboardShortcutOverrides none = editor.removeBindingFromCommand("presentation.clearAll", bind(chord("f1")));
  EXPECT_TRUE(none.entryFor("presentation.clearAll", kWin)->bindings.isEmpty());

  // Each row gives a command, a key and the expected notice. A bare Space is an error on a Live
  // Impact command, a warning on a Guarded one and unremarked on a plain one; adding Ctrl clears
  // the error.
  const struct {
    const char* command;
    ShortcutKeystroke key;
    std::optional<ShortcutSafetyNotice> notice;
  } cases[] = {
      {"presentation.goLive", chord("space"),
       ShortcutSafetyNotice{ShortcutSafetyNoticeSeverity::error,
                            "Space cannot be assigned because Live Impact commands require modifier keys."}},
      {"presentation.goLive", chord("space", true), std::nullopt},
      {"presentation.clearLive", chord("space"),
       ShortcutSafetyNotice{ShortcutSafetyNoticeSeverity::warning,
                            "Space is easy to trigger accidentally on a Guarded command. Prefer a more deliberate shortcut."}},
      {"layout.togglePanel", chord("space"), std::nullopt},
  };
  for (const auto& c : cases) {
    const ShortcutSafetyAssessment a = editor.assessBindings({bind(c.key)}, editor.command(c.command));
    // An empty list is turned into no value so that it compares with the table; otherwise the
    // first notice is compared, severity and text together.
    EXPECT_EQ(a.notices.isEmpty() ? std::nullopt : std::optional(a.notices.first()), c.notice) << c.command;
  }
}

TEST(ShortcutRecording, Outcomes) {
  const std::vector<CommandDefinition> commands = registry();
  // Returns a variant of saved, blocked, warning or conflict. Reading the wrong alternative with
  // std::get throws, so the reads below also check the kind of outcome.
  const auto record = [&](const char* id, ShortcutKeystroke key, const KeyboardShortcutOverrides& user = {}) {
    return za4RecordShortcut({}, id, commands, key, user, kWin);
  };
  const KeyboardShortcutOverrides user{{{"layout.togglePanel", kWin, {bind(chord("j", true)), bind(chord("p", true, true))}}}};
  // Recording a key the command already has changes nothing: the result equals the overrides
  // passed in, both bindings included.
  const Za4RecordOutcome same = record("layout.togglePanel", chord("j", true), user);
  ASSERT_TRUE(std::holds_alternative<Za4RecordSaved>(same));
  EXPECT_EQ(std::get<Za4RecordSaved>(same).overrides, user);

  // No overrides exist here, and the recorded key ends up as the command's only binding.
  const Za4RecordOutcome replaced = record("output.toggleDiagnostics", chord("f9"));
  EXPECT_EQ(std::get<Za4RecordSaved>(replaced).overrides.entryFor("output.toggleDiagnostics", kWin)->bindings,
            QList<ShortcutBinding>{bind(chord("f9"))});
  // With two bindings already stored the new key is added to them: Ctrl+J, Ctrl+Alt+P and F9 make
  // three.
  const Za4RecordOutcome third = record("layout.togglePanel", chord("f9"), user);
  EXPECT_EQ(std::get<Za4RecordSaved>(third).overrides.entryFor("layout.togglePanel", kWin)->bindings.size(), 3);

  EXPECT_EQ(std::get<Za4RecordBlocked>(record("presentation.goLive", chord("space"))).message,
            "Space cannot be assigned because Live Impact commands require modifier keys.");
  const Za4RecordWarning warned = std::get<Za4RecordWarning>(record("presentation.clearLive", chord("space")));
  EXPECT_EQ(warned.message, "Space is easy to trigger accidentally on a Guarded command. Prefer a more deliberate shortcut.");
  // A warning carries the overrides that would apply if the user goes ahead, so nothing has to be
  // recorded again.
  EXPECT_EQ(warned.overrides.entryFor("presentation.clearLive", kWin)->bindings, QList<ShortcutBinding>{bind(chord("space"))});

  // Ctrl+J belongs to Toggle Panel in the same scope: replace only.
  const Za4RecordConflict direct = std::get<Za4RecordConflict>(record("layout.toggleInspector", chord("j", true)));
  ASSERT_EQ(direct.conflicts.size(), 1);
  EXPECT_EQ(direct.conflicts[0].otherCommand.id, "layout.togglePanel");
  EXPECT_FALSE(direct.keepBothOverrides);
  EXPECT_FALSE(direct.warning);
  // Replacing is checked through a new service: the former owner has lost the key and the new
  // command resolves without ambiguity.
  const ShortcutsService after = serviceWith(direct.replaceOverrides);
  EXPECT_TRUE(after.bindingsForCommand("layout.togglePanel").isEmpty());
  EXPECT_EQ(after.resolve(chord("j", true), kShow).match->commandId, "layout.toggleInspector");

  // F2 clears messages everywhere; in the palette's modal scope both may keep it.
  const Za4RecordConflict contextual = std::get<Za4RecordConflict>(record("modal.cancel", chord("f2")));
  // Asserted because the optional is dereferenced next. It holds a value here since the scopes
  // differ, unlike in the direct conflict above.
  ASSERT_TRUE(contextual.keepBothOverrides);
  EXPECT_EQ(contextual.keepBothOverrides->entryFor("modal.cancel", kWin)->bindings,
            QList<ShortcutBinding>{bind(chord("f2"), S::modal, "modal.commandPalette")});
  // The replace choice is still offered beside keeping both, and it takes F2 from its former
  // owner.
  EXPECT_TRUE(serviceWith(contextual.replaceOverrides).bindingsForCommand("presentation.clearMessages").isEmpty());

  // When a key both clashes and is risky for the command, the outcome is a conflict with the
  // warning inside it.
  const Za4RecordConflict guarded = std::get<Za4RecordConflict>(record("presentation.clearLive", chord("f2")));
  EXPECT_TRUE(guarded.warning);
}

TEST(ShortcutRecording, SearchKeycapsBindingsAndGroups) {
  const ShortcutsService service = serviceWith({});
  const auto matches = [&](const char* id, const char* text) {
    return za4ShortcutMatches(service.commandState(id), kWin, text);
  };
  // Typed words may be separated by spaces, plus signs or nothing, and case is ignored.
  EXPECT_TRUE(matches("commandPalette.show", "ctrl shift"));  // Ctrl+Shift+K
  EXPECT_TRUE(matches("commandPalette.show", "CTRL+SHIFT+k"));
  EXPECT_TRUE(matches("commandPalette.show", "ctrlshift"));
  EXPECT_FALSE(matches("layout.togglePanel", "ctrl shift"));  // Ctrl+J
  // The words are not part of the key label Ctrl+J, so the search also reads other text of the
  // command.
  EXPECT_TRUE(matches("layout.togglePanel", "lower utility"));
  // A blank search filters nothing out.
  EXPECT_TRUE(matches("layout.togglePanel", "   "));

  EXPECT_EQ(za4KeycapParts(chord("k", true, false, true), kWin), (QStringList{"Ctrl", "Shift", "K"}));
  // The same chord gives symbols on macOS and words on Windows, in the same order, with the key
  // last.
  EXPECT_EQ(za4KeycapParts(chord("k", true, false, true), kMac), (QStringList{"⌃", "⇧", "K"}));
  EXPECT_EQ(za4KeycapParts(chord("arrowup", false, true), kWin), (QStringList{"Alt", "Up"}));

  const CommandDefinition focus = command("f", {}, {S::focusedPanel}, {"panel.shell.leftSidebar"});
  const ShortcutBinding existing = bind(chord("a"), S::activeWorkspace, "workspace.media");
  // An existing binding passes on its scope and context, even where the command declares a
  // different scope.
  EXPECT_EQ(za4BindingFor(focus, kWin, chord("q"), existing), bind(chord("q"), S::activeWorkspace, "workspace.media"));
  // With no existing binding they come from what the command declares.
  EXPECT_EQ(za4BindingFor(focus, kWin, chord("q"), std::nullopt), bind(chord("q"), S::focusedPanel, "panel.shell.leftSidebar"));
  EXPECT_EQ(za4BindingFor(command("g", {}, {}), kMac, chord("q"), std::nullopt).platform, kMac);

  const auto group = [&](const char* id) { return za4ShortcutGroupOf(service.commandState(id).definition); };
  EXPECT_EQ(group("presentation.nextSlide"), Za4ShortcutGroup::live);
  // The id prefix alone does not decide the group: this media command is live, while media.import
  // below is content.
  EXPECT_EQ(group("media.sendSelectedToAudience"), Za4ShortcutGroup::live);
  EXPECT_EQ(group("layout.togglePanel"), Za4ShortcutGroup::navigation);
  EXPECT_EQ(group("media.import"), Za4ShortcutGroup::content);
  EXPECT_EQ(za4ShortcutGroupLabel(Za4ShortcutGroup::content), "Scripture & Media");
}

}  // namespace
}  // namespace tivro::service_test
