// The words of the macros page: waits typed and shown, reordering, run messages, the import
// summary, next names, trigger problems, the notes under the editor and the step picker's list.
#include "features/settings/ui/za4_macro_dialogs.h"
#include "features/settings/ui/za4_macro_page_model.h"
#include "ui/za4/za4_empty_state.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace tivro;

namespace macro_page_model_test {
namespace {

// The one command here with live impact, which is what brings out the modifier and confirmation
// notes.
const CommandDefinition kGoLive{.id = "presentation.goLive",
                                .title = "Go Live",
                                .description = "Promote the current preview.",
                                .category = "Presentation",
                                .scopes = {ShortcutScope::global},
                                .macroEligible = true,
                                .safetyLevel = CommandSafetyLevel::liveImpact};
// Sets no safety level, so it stands for a step that is not live.
const CommandDefinition kPanel{.id = "layout.togglePanel",
                               .title = "Toggle Panel",
                               .description = "Show or hide the lower utility panel.",
                               .category = "View",
                               .scopes = {ShortcutScope::global},
                               .macroEligible = true};

// The map holds pointers, so the commands are constants that outlive every map. "gone.command" is
// in no map and plays the missing command.
Za4CommandMap commandMap() { return {{kGoLive.id, &kGoLive}, {kPanel.id, &kPanel}}; }

// The partner is the name of whatever already uses the shortcut; the page puts it into its own
// wording.
MacroValidationIssue error(MacroValidationCode code, QString message, std::optional<QString> partner = std::nullopt) {
  return {.code = code, .message = std::move(message), .severity = MacroValidationSeverity::error, .conflictPartnerName = partner};
}
MacroValidationIssue warning(MacroValidationCode code, QString message, std::optional<QString> partner = std::nullopt) {
  return {.code = code, .message = std::move(message), .severity = MacroValidationSeverity::warning, .conflictPartnerName = partner};
}

// Results are in milliseconds, and a bare number means seconds. Values are rounded and must come
// to at least 1: 0.0005 s is half a millisecond and gives 1, while 0.0004 s gives 0 and is
// refused. A decimal comma, an exponent, a trailing point and a number too large are refused as
// well.
TEST(MacroPageModel, ParsesWaits) {
  const std::vector<std::pair<const char*, std::optional<qint64>>> cases = {
      {"0.5", 500},   {".5", 500},         {"2 s", 2000},  {"2s", 2000},   {"2", 2000},          {"250ms", 250},
      {" 250 MS ", 250}, {"0.0004", std::nullopt}, {"0", std::nullopt}, {"1,5", std::nullopt}, {"-1", std::nullopt},
      {"2.", std::nullopt}, {"5 min", std::nullopt}, {"", std::nullopt}, {"1e3", std::nullopt}, {"0.0005", 1},
      {"99999999999999999999999", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(za4ParseWait(QString::fromUtf8(text)), expected) << text;
}

TEST(MacroPageModel, FormatsWaitsThatReadBack) {
  // Milliseconds are used up to 999 and seconds from 1000, with no trailing zeros and no step up
  // to minutes.
  EXPECT_EQ(za4FormatWait(999), "999 ms");
  EXPECT_EQ(za4FormatWait(1000), "1 s");
  EXPECT_EQ(za4FormatWait(61000), "61 s");
  EXPECT_EQ(za4FormatWait(2250), "2.25 s");
  EXPECT_EQ(za4FormatWait(1234), "1.234 s");
  // Every wait up to 100 seconds has to survive being shown and typed back, so lost digits or a
  // rounding slip would show here.
  for (qint64 ms = 1; ms <= 100000; ++ms) {
    const std::optional<qint64> back = za4ParseWait(za4FormatWait(ms));
    // An optional without a value is unequal to any number, so text that cannot be parsed fails
    // too and is reported as -1. The loop stops at the first failure to avoid thousands of
    // messages.
    if (back != ms) {
      ADD_FAILURE() << ms << " reads back as " << back.value_or(-1);
      break;
    }
  }
}

// The second index is the item's place in the finished list: moving 0 to 3 puts it last, with no
// correction for the gap it leaves.
TEST(MacroPageModel, Reorders) {
  const QList<int> four{0, 1, 2, 3};
  EXPECT_EQ(za4Reorder(four, 0, 3), (QList<int>{1, 2, 3, 0}));
  EXPECT_EQ(za4Reorder(four, 3, 0), (QList<int>{3, 0, 1, 2}));
  EXPECT_EQ(za4Reorder(four, 1, 2), (QList<int>{0, 2, 1, 3}));
}

TEST(MacroPageModel, RunMessages) {
  // The step index counts from zero, while the messages count from one: index 2 is shown as step
  // 3.
  const auto result = [](MacroExecutionStatus status, std::optional<QString> message = std::nullopt,
                         std::optional<qsizetype> step = std::nullopt, int steps = 0) {
    MacroExecutionResult r{.macroName = "Walk In", .status = status, .message = message, .failedStepIndex = step};
    // Only the number of results matters to the message, so empty ones are enough.
    r.stepResults.resize(steps);
    return r;
  };
  EXPECT_EQ(za4MacroRunMessage(result(MacroExecutionStatus::executed, {}, {}, 1)), "“Walk In” ran (1 step).");
  EXPECT_EQ(za4MacroRunMessage(result(MacroExecutionStatus::executed, {}, {}, 3)), "“Walk In” ran (3 steps).");
  // With neither a message nor an index, the text falls back to step 1 and a general reason.
  EXPECT_EQ(za4MacroRunMessage(result(MacroExecutionStatus::failed)), "“Walk In” stopped at step 1: Something went wrong.");
  EXPECT_EQ(za4MacroRunMessage(result(MacroExecutionStatus::failed, "No audio is loaded.", 2)),
            "“Walk In” stopped at step 3: No audio is loaded.");
  EXPECT_EQ(za4MacroRunMessage(result(MacroExecutionStatus::blocked)), "“Walk In” didn’t run: It was blocked.");
  EXPECT_EQ(za4MacroRunMessage(result(MacroExecutionStatus::blocked, "Macro is disabled.")),
            "“Walk In” didn’t run: Macro is disabled.");
  EXPECT_EQ(za4MacroRunMessage(result(MacroExecutionStatus::canceled)), "“Walk In” was stopped.");
  // This message leaves out the name, even though the result carries one.
  EXPECT_EQ(za4MacroRunMessage(result(MacroExecutionStatus::notFound)), "That macro no longer exists.");
  EXPECT_EQ(za4MacroRunMessage(result(MacroExecutionStatus::requiresConfirmation)), "“Walk In” needs confirmation.");
}

TEST(MacroPageModel, ImportSummaryNamesSummaryAndSkips) {
  MacroImportReview review;
  // The planned action is a rename, so the line shows both names; the plain add below shows one.
  MacroImportReviewEntry added{.sourceMacro = {.name = "Walk In"}, .resolvedName = "Walk In (Imported 2)",
                               .plannedAction = MacroImportPlannedAction::renameAndAdd, .macroToImport = MacroDefinition{}};
  MacroImportReviewEntry same{.sourceMacro = {.name = "Outro"}, .resolvedName = "Outro",
                              .plannedAction = MacroImportPlannedAction::add, .macroToImport = MacroDefinition{}};
  // Nothing to import, so it is left out of the count and appears only in the skipped line.
  MacroImportReviewEntry skipped{.sourceMacro = {.name = "Bad"}, .plannedAction = MacroImportPlannedAction::skip};
  skipped.blockingIssues << MacroImportIssue{.severity = MacroImportIssueSeverity::error, .message = "Step 1 delay must be at least 1ms."};
  // The skipped entries are mixed in on purpose. The added ones keep their order, and both skips
  // share one line at the end with a single reason.
  review.entries = {added, skipped, same, skipped};
  const Za4ImportSummary summary = za4ImportSummary(review);
  EXPECT_EQ(summary.count, 2);
  EXPECT_EQ(summary.lines, (QStringList{"Walk In (renamed to Walk In (Imported 2))", "Outro",
                                        "2 skipped: Step 1 delay must be at least 1ms."}));

  // Skipped without an error of its own: the payload's error, else no reason.
  MacroImportReview quiet;
  quiet.entries = {{.plannedAction = MacroImportPlannedAction::skip}};
  EXPECT_EQ(za4ImportSummary(quiet).lines, QStringList{"1 skipped"});
  // The payload's error serves as the reason only because the skipped entry has none of its own.
  quiet.issues << MacroImportIssue{.severity = MacroImportIssueSeverity::error, .message = "Import payload is empty."};
  EXPECT_EQ(za4ImportSummary(quiet).lines, QStringList{"1 skipped: Import payload is empty."});
  EXPECT_EQ(za4ImportSummary({}), Za4ImportSummary{});
}

TEST(MacroPageModel, NamesSummariesAndSteps) {
  EXPECT_EQ(za4NextMacroName({}), "New macro");
  // Taken names are compared without case or outer spaces, so " new MACRO 2 " blocks number 2 and
  // the result is 3.
  EXPECT_EQ(za4NextMacroName({"New macro", " new MACRO 2 "}), "New macro 3");
  // The first free name is used, not one past the highest number.
  EXPECT_EQ(za4NextMacroName({"New macro 2"}), "New macro");

  // One step of each kind: a known live command, a wait, and a command the map does not know.
  const MacroDefinition macro{.steps = {MacroCommandStep{"presentation.goLive"}, MacroDelayStep{1500}, MacroCommandStep{"gone.command"}}};
  // The unknown command is shown by its id, so the step does not vanish from the summary.
  EXPECT_EQ(za4MacroSummary(macro, commandMap()), "3 steps · Go Live, Wait 1.5 s, gone.command");
  EXPECT_EQ(za4MacroSummary({.steps = {MacroDelayStep{20}}}, commandMap()), "1 step · Wait 20 ms");
  EXPECT_EQ(za4StepDetail(macro.steps[2], commandMap()), "Not available in this version");
  EXPECT_EQ(za4StepDetail(macro.steps[1], commandMap()), "1.5 s");
  EXPECT_EQ(za4StepLabel(macro.steps[1], commandMap()), "Wait");
  EXPECT_EQ(za4StepIcon(macro.steps[0], commandMap()), kZa4MacroIcon);
  EXPECT_EQ(za4StepIcon(macro.steps[1], commandMap()), TivroIcons::timer);
  EXPECT_EQ(za4StepIcon(macro.steps[2], commandMap()), TivroIcons::warning);
  // A known command that is not live gets an icon other than the one Go Live has.
  EXPECT_NE(za4StepIcon(MacroCommandStep{"layout.togglePanel"}, commandMap()), kZa4MacroIcon);

  const ShortcutBinding bareK{.keystroke = {.keyId = "k"}};
  // A bare key is a problem only together with a live step. Shift alone is enough as a modifier,
  // and the panel macro may keep the bare key.
  EXPECT_TRUE(za4MacroNeedsModifier(macro.copyWith({.trigger = bareK}), commandMap()));
  EXPECT_FALSE(za4MacroNeedsModifier(macro.copyWith({.trigger = ShortcutBinding{.keystroke = {.keyId = "k", .shift = true}}}),
                                     commandMap()));
  EXPECT_FALSE(za4MacroNeedsModifier({.steps = {MacroCommandStep{"layout.togglePanel"}}, .trigger = bareK}, commandMap()));
}

TEST(MacroPageModel, TriggerProblems) {
  const ShortcutKeystroke ctrlL{.keyId = "l", .control = true};
  // The issues are handed in ready made, so this checks which one is picked and how it is worded,
  // not the validation itself.
  const auto problem = [&](QList<MacroValidationIssue> issues) {
    return za4TriggerProblem(ctrlL, ShortcutPlatform::windows, {.issues = std::move(issues)});
  };
  // A clash in only some places is a warning and does not stop the shortcut from being used.
  EXPECT_EQ(problem({warning(MacroValidationCode::triggerContextualShadowing, "shadow", "Focus Search")}), std::nullopt);
  // The name error comes first in the list but is passed over for the one about the trigger, whose
  // text is built from the key and the partner.
  EXPECT_EQ(problem({error(MacroValidationCode::emptyName, "Macro name is required."),
                     error(MacroValidationCode::triggerDirectConflict, "direct", "Go Live")}),
            "Ctrl+L is already used by “Go Live”.");
  EXPECT_EQ(problem({error(MacroValidationCode::invalidTrigger, "Use a supported key.")}), "Use a supported key.");
  // The text is built from the key itself; the issue's own message "needs" does not appear.
  EXPECT_EQ(za4TriggerProblem({.keyId = "k"}, ShortcutPlatform::windows,
                              {.issues = {error(MacroValidationCode::liveTriggerNeedsModifier, "needs")}}),
            "K needs a modifier key (Ctrl, Alt or Shift) because this macro has live steps.");
  // With no trigger error in the list, another error is still reported, so the problem is not
  // hidden.
  EXPECT_EQ(problem({error(MacroValidationCode::noSteps, "Macro must contain at least one step.")}),
            "Macro must contain at least one step.");
}

TEST(MacroPageModel, EditorNotes) {
  // Each note is compared by its debug text, which covers its kind and its words; comparing the
  // whole list also fixes the order and rules out extra notes.
  const auto notes = [](const MacroDefinition& macro, QList<MacroValidationIssue> issues = {}) {
    std::vector<QString> out;
    for (const Za4MacroNote& note : za4MacroNotes(commandMap(), macro, ShortcutPlatform::windows, {.issues = std::move(issues)}))
      out.push_back(note.debugText());
    return out;
  };
  // The panel step comes first, so a note that simply named the first step would be wrong.
  const MacroDefinition live{.steps = {MacroCommandStep{"layout.togglePanel"}, MacroCommandStep{"presentation.goLive"}}};
  const ShortcutBinding bareK{.keystroke = {.keyId = "k"}};
  // K cannot start this macro, so the second note says "as soon as you run it" and does not name
  // the key. The messages "x" and "y" do not appear, because the page has its own words for both
  // issues.
  EXPECT_EQ(notes(live.copyWith({.trigger = bareK}), {error(MacroValidationCode::liveTriggerNeedsModifier, "x"),
                                                       warning(MacroValidationCode::highRiskRequiresConfirmation, "y")}),
            (std::vector<QString>{
                "Za4MacroNote(danger, K has no modifier key, so it won’t run this macro. Record one with Ctrl, Alt or Shift.)",
                "Za4MacroNote(info, Contains Go Live, so it runs as soon as you run it. Turn on Ask before running to be asked first.)"}));
  // With a modifier the shortcut does work, so the note names it.
  EXPECT_EQ(notes(live.copyWith({.trigger = ShortcutBinding{.keystroke = {.keyId = "f8", .control = true}}})),
            (std::vector<QString>{"Za4MacroNote(info, Contains Go Live, so it runs as soon as you press Ctrl+F8. Turn on Ask "
                                  "before running to be asked first.)"}));
  EXPECT_EQ(notes(live.copyWith({.requireConfirmation = true})),
            (std::vector<QString>{"Za4MacroNote(info, Asks before running, because it contains Go Live.)"}));
  // While the macro is off, the note about its live step is left out, since nothing can run.
  EXPECT_EQ(notes(live.copyWith({.enabled = false})),
            (std::vector<QString>{"Za4MacroNote(info, Off: it won’t run until you turn it on.)"}));

  // A trigger recorded for macOS and checked on Windows. It is still written as ⌘K in the last
  // note, in the style of the platform it was recorded on.
  const MacroDefinition mac{.steps = {MacroCommandStep{"layout.togglePanel"}},
                            .trigger = ShortcutBinding{.platform = ShortcutPlatform::macos, .keystroke = {.keyId = "k", .meta = true}}};
  // The warning is passed in first but comes out last, after the platform note and the error. The
  // unknown command's message is shown unchanged.
  EXPECT_EQ(notes(mac, {warning(MacroValidationCode::triggerContextualShadowing, "x", "Focus Search"),
                        error(MacroValidationCode::unknownCommand, "Step 2 references unknown command `a`.")}),
            (std::vector<QString>{
                "Za4MacroNote(warning, This shortcut was recorded on macOS and doesn’t work on Windows. Record one here.)",
                "Za4MacroNote(danger, Step 2 references unknown command `a`.)",
                "Za4MacroNote(warning, ⌘K is also used by “Focus Search” in some places; that shortcut wins there.)"}));
}

TEST(MacroPageModel, StepPickerListsWaitThenEligibleCommandsByGroup) {
  // Listed out of group order, so the picker has to do the grouping. Clear All has the category
  // View but is guarded, which puts it under Live; Quit is not eligible for macros.
  const std::vector<CommandDefinition> commands{
      kPanel,
      kGoLive,
      {.id = "audio.playPause", .title = "Play/Pause Audio", .description = "Start or pause the audio track.",
       .category = "Audio", .macroEligible = true},
      {.id = "show.next", .title = "Next Slide", .description = "Go to the next slide.", .category = "Show",
       .macroEligible = true},
      {.id = "view.clearAll", .title = "Clear All", .description = "Clear every layer.", .category = "View",
       .macroEligible = true, .safetyLevel = CommandSafetyLevel::guarded},
      {.id = "app.quit", .title = "Quit", .description = "Quit and pause nothing.", .category = "Application"},
  };
  // Headers are marked with "# ", so one list checks both the grouping and the order.
  const auto listed = [&](const QString& search) {
    QStringList out;
    for (const Za4StepPickerRow& row : za4StepPickerRows(commands, search))
      out << (row.header ? QStringLiteral("# ") + za4ShortcutGroupLabel(*row.header) : row.label);
    return out;
  };
  // Within Live the commands keep the order they were given in, and a header appears only for a
  // group that has rows.
  EXPECT_EQ(listed(QString()), (QStringList{"Wait", "# Live", "Go Live", "Next Slide", "Clear All", "# Navigation",
                                            "Toggle Panel", "# Scripture & Media", "Play/Pause Audio"}));
  // The wait matches by its description; Quit says "pause" too but may not run in a macro.
  EXPECT_EQ(listed(QStringLiteral("  PAUSE ")), (QStringList{"Wait", "# Scripture & Media", "Play/Pause Audio"}));
  // Toggle Panel matches by its description. Next Slide has the word in neither its title nor its
  // description, so the search looks beyond those two.
  EXPECT_EQ(listed(QStringLiteral("show")), (QStringList{"# Live", "Next Slide", "# Navigation", "Toggle Panel"}));
  // Not even the wait is left, so an empty list is possible and the picker needs its empty state.
  EXPECT_TRUE(listed(QStringLiteral("quit")).isEmpty());
  const QList<Za4StepPickerRow> waits = za4StepPickerRows(commands, QStringLiteral("wait"));
  ASSERT_EQ(waits.size(), 1);
  // A picked wait starts at 500 ms.
  EXPECT_EQ(waits[0].step, MacroStep(MacroDelayStep{500}));

  // The card has no parent, so the test owns it; the widgets found inside belong to the card and
  // must not be deleted separately.
  std::unique_ptr<QWidget> card(za4BuildStepPicker(commands, QStringLiteral("Add step")));
  auto* empty = card->findChild<Za4EmptyState*>(QStringLiteral("za4-step-picker-empty"));
  ASSERT_NE(empty, nullptr);
  // isHidden is used because the card is never shown: isVisible would be false both before and
  // after the search.
  EXPECT_TRUE(empty->isHidden());
  QTest::keyClicks(card->findChild<QLineEdit*>(), QStringLiteral("quit"));
  EXPECT_FALSE(empty->isHidden());
  // The rows must be gone from the card, not merely hidden, because findChildren would still
  // return hidden ones.
  EXPECT_EQ(card->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^za4-step-pick-"))).size(), 0);
}

}  // namespace
}  // namespace macro_page_model_test
