/*
 * Pins the built-in command list to a literal table, then checks how commands are run and how
 * their context is worked out. The default registry's definitions are flattened to plain text by
 * small helpers and compared with the table row by row, so order counts as much as content. The
 * service test builds a short command list from canned handlers and records, through a container
 * override, what observers are told. The context test feeds activity, overlay, settings section
 * and focused panel into one function and compares the whole snapshot. Each test builds its own
 * registry, service or inputs, so none depends on another having run.
 */
#include "features/commands/commands_providers.h"
#include "features/shell/builtin_commands.h"
#include "support/task_wait.h"

#include <QSet>
#include <gtest/gtest.h>

namespace tivro {
namespace {

// Every built-in command as its table lists it. Chords per platform are separated by "; ", a
// scoped chord names its scope and context in brackets, "-" is none.
struct Row {
  const char* id;
  const char* title;
  const char* description;
  const char* category;
  // Scope names, and below them context ids, are joined with ", " in the order the definition
  // holds them. The same names in another order fail the comparison.
  const char* scopes;
  const char* contexts;
  // Modifiers stand in the order serialized() writes them, which is why the macOS palette chord
  // reads shift+meta+k and not meta+shift+k. Several chords for one command also keep the order of
  // the definition's binding list, as in "arrowleft; pageup".
  const char* windows;
  const char* macos;
  // Text as commandSafetyLevelName gives it; the rows use safe, guarded and liveImpact.
  const char* safety;
  // Compared with macroEligible, which does not follow from the safety level: presentation.goLive
  // and presentation.toggleLogo are both liveImpact, yet the first is true and the second false.
  bool macro;
};

// Rows stand in registration order, because the test compares row i with command i. A command
// registered in the middle needs its row at the same place; put at the end, it makes every row
// from that point on fail. The array's length is also the expected number of commands.
const Row kTable[] = {
    {"commandPalette.show", "Show Command Palette", "Open the searchable command palette for all registered commands.", "View", "global", "", "ctrl+shift+k", "shift+meta+k", "safe", false},
    {"quickOpen.show", "Quick Open", "Open the quick switcher for searchable workspace targets.", "View", "global", "", "ctrl+k", "meta+k", "safe", false},
    {"modal.close", "Close Modal", "Close the active modal overlay such as Command Palette or Quick Open.", "Modal", "modal", "modal.commandPalette, modal.quickOpen", "escape (modal, \"modal.commandPalette\"); escape (modal, \"modal.quickOpen\")", "escape (modal, \"modal.commandPalette\"); escape (modal, \"modal.quickOpen\")", "safe", false},
    {"modal.confirm", "Confirm Modal Action", "Confirm the primary action in the active modal overlay.", "Modal", "modal", "modal.commandPalette, modal.quickOpen", "enter (modal, \"modal.commandPalette\"); enter (modal, \"modal.quickOpen\")", "enter (modal, \"modal.commandPalette\"); enter (modal, \"modal.quickOpen\")", "safe", false},
    {"modal.cancel", "Cancel Modal Action", "Cancel the active modal action.", "Modal", "modal", "modal.commandPalette, modal.quickOpen", "-", "-", "safe", false},
    {"search.focus", "Focus Search", "Focus the primary search field for the active workspace.", "Workspace", "global, activeWorkspace", "workspace.media, workspace.scripture, workspace.settings", "ctrl+f", "meta+f", "safe", true},
    {"layout.toggleSideBar", "Toggle Side Bar", "Show or hide the main left side bar.", "View", "global", "", "ctrl+alt+s", "ctrl+meta+s", "safe", true},
    {"layout.togglePanel", "Toggle Panel", "Show or hide the lower utility panel.", "View", "global", "", "ctrl+j", "meta+j", "safe", true},
    {"layout.toggleInspector", "Toggle Right Inspector", "Show or hide the right inspector panel.", "View", "global", "", "ctrl+backslash", "meta+backslash", "safe", true},
    {"layout.focusPanel", "Focus Panel", "Reveal the lower panel for panel-based work.", "View", "global", "", "-", "-", "safe", true},
    {"layout.focusSideBar", "Focus Side Bar", "Reveal the left side bar for navigation.", "View", "global", "", "-", "-", "safe", true},
    {"layout.focusWorkspace", "Focus Workspace", "Focus the center workspace panel.", "View", "global, focusedPanel", "panel.shell.leftSidebar, panel.shell.centerWorkspace, panel.shell.rightInspector", "-", "-", "safe", true},
    {"layout.focusInspector", "Focus Right Inspector", "Reveal and focus the right inspector panel.", "View", "global", "", "-", "-", "safe", true},
    {"activity.switchTivro", "Open Show", "Switch to the main Show workspace.", "Workspace", "global", "", "ctrl+1", "meta+1", "safe", true},
    {"activity.switchScripture", "Open Scripture", "Switch to the Scripture workspace.", "Workspace", "global", "", "ctrl+2", "meta+2", "safe", true},
    {"activity.switchMedia", "Open Media", "Switch to the Media workspace.", "Workspace", "global", "", "ctrl+3", "meta+3", "safe", true},
    {"activity.switchSettings", "Open Settings", "Switch to the settings workspace.", "Workspace", "global", "", "-", "-", "safe", true},
    {"activity.switchAccount", "Open Account", "Switch to account and workspace details.", "Workspace", "global", "", "-", "-", "safe", true},
    {"workspace.next", "Next Workspace", "Move to the next workspace tab.", "Workspace", "global", "", "ctrl+pagedown", "ctrl+pagedown", "safe", false},
    {"workspace.previous", "Previous Workspace", "Move to the previous workspace tab.", "Workspace", "global", "", "ctrl+pageup", "ctrl+pageup", "safe", false},
    {"settings.openKeyboardShortcutsPage", "Open Keyboard Shortcuts Page", "Open Settings > Keyboard Shortcuts and focus a command when provided.", "Settings", "global", "", "-", "-", "safe", false},
    {"settings.toggleKeyboardShortcutsPage", "Toggle Keyboard Shortcuts Page", "Open the Keyboard Shortcuts settings page, or leave it when already active.", "Settings", "global", "", "ctrl+alt+k", "alt+meta+k", "safe", false},
    {"show.selectPreviousCue", "Select Previous Cue", "Move cue selection to the previous slide without changing Preview.", "Show", "global, activeWorkspace", "workspace.tivro", "shift+arrowup", "shift+arrowup", "safe", true},
    {"show.selectNextCue", "Select Next Cue", "Move cue selection to the next slide without changing Preview.", "Show", "global, activeWorkspace", "workspace.tivro", "shift+arrowdown", "shift+arrowdown", "safe", true},
    {"show.previewSelectedCue", "Preview Selected Cue", "Send the selected cue to Preview.", "Show", "global, activeWorkspace", "workspace.tivro", "shift+space", "shift+space", "safe", true},
    {"presentation.previousSlide", "Previous Slide", "Preview the previous slide in the current presentation.", "Presentation", "global", "", "arrowleft; pageup", "arrowleft; pageup", "safe", false},
    {"presentation.nextSlide", "Next Slide", "Preview the next slide in the current presentation.", "Presentation", "global", "", "arrowright; pagedown", "arrowright; pagedown", "safe", false},
    {"presentation.goLive", "Go Live", "Promote the current preview to the selected live output channel.", "Presentation", "global", "", "ctrl+l", "meta+l", "liveImpact", true},
    {"presentation.retriggerLive", "Retrigger Live", "Re-send the current live cue.", "Presentation", "global", "", "-", "-", "guarded", true},
    {"presentation.clearLive", "Clear Live", "Clear the currently selected live output channel.", "Presentation", "global", "", "ctrl+shift+backspace", "shift+meta+backspace", "guarded", true},
    {"presentation.clearAll", "Clear All Live Layers", "Clear live outputs and audience overlay layers.", "Presentation", "global", "", "f1", "f1", "guarded", true},
    {"presentation.clearMessages", "Clear Messages", "Clear the message on the audience screen.", "Presentation", "global", "", "f2", "f2", "guarded", true},
    {"presentation.clearProps", "Clear Props", "Clear the props on the audience screen.", "Presentation", "global", "", "f3", "f3", "guarded", true},
    {"presentation.clearAnnouncements", "Clear Announcements", "Clear the announcement on the audience screen.", "Presentation", "global", "", "f4", "f4", "guarded", true},
    {"presentation.clearSlide", "Clear Slide", "Clear the slide on the audience screen.", "Presentation", "global", "", "f5", "f5", "guarded", true},
    {"presentation.clearMedia", "Clear Media", "Clear the media layer on the audience screen.", "Presentation", "global", "", "f6", "f6", "guarded", true},
    {"output.toggleDiagnostics", "Show Output Diagnostics", "Show or hide the diagnostics overlay on the Audience output.", "Output", "global", "", "ctrl+shift+d", "shift+meta+d", "safe", true},
    {"presentation.toggleBlack", "Toggle Black", "Send or clear a black frame on the selected live output channel.", "Presentation", "global", "", "b", "b", "liveImpact", true},
    {"presentation.toggleLogo", "Toggle Logo", "Show or clear the current logo hold on the audience output when available.", "Presentation", "global", "", "l", "l", "liveImpact", false},
    {"scripture.preview", "Scripture Preview", "Stage the resolved scripture passage in Preview.", "Scripture", "activeWorkspace", "workspace.scripture", "-", "-", "safe", true},
    {"scripture.goLive", "Scripture Go Live", "Send the resolved scripture passage live.", "Scripture", "activeWorkspace", "workspace.scripture", "-", "-", "liveImpact", true},
    {"scripture.addToService", "Scripture Add To Service", "Add the resolved scripture passage to the active playlist.", "Scripture", "activeWorkspace", "workspace.scripture", "-", "-", "safe", true},
    {"scripture.createSlides", "Scripture Create Slides", "Create a scripture presentation from the resolved passage.", "Scripture", "activeWorkspace", "workspace.scripture", "-", "-", "safe", true},
    {"import.propresenter", "Import from ProPresenter…", "Import songs, presentations and playlists from ProPresenter.", "Import", "global", "", "-", "-", "safe", false},
    {"media.import", "Import Media", "Import media files into the Media workspace.", "Media", "activeWorkspace", "workspace.media", "-", "-", "safe", true},
    {"media.setSelectedAsBackground", "Set Selected Media As Background", "Apply the selected media item to the selected Show cue.", "Media", "activeWorkspace", "workspace.media", "-", "-", "safe", true},
    {"media.sendSelectedToAudience", "Send Selected Media To Audience", "Send the selected media item to the audience media layer.", "Media", "activeWorkspace", "workspace.media", "-", "-", "liveImpact", true},
    {"window.toggleFullScreen", "Toggle Full Screen", "Toggle full-screen mode for the main operator window.", "Window", "global", "", "f11", "f11", "safe", true},
    {"view.toggleBoothMode", "Toggle Booth Mode", "Switch the high-contrast Booth appearance on or off for this computer.", "View", "global", "", "ctrl+alt+b", "alt+meta+b", "safe", true},
    {"audio.stop", "Stop Audio", "Stop the audio channel (a walk-in track or bed).", "Audio", "global", "", "-", "-", "safe", true},
    {"audio.playPause", "Play/Pause Audio", "Pause a playing audio track, or resume/restart it when paused or stopped.", "Audio", "global", "", "-", "-", "safe", true},
};

// Gives the chord as the table spells it: the serialized form, with a backslash key written as a
// word. Ctrl with the backslash key serializes with the bare character at the end; one character
// is cut off, leaving "ctrl+", and the word makes it "ctrl+backslash".
QString chordText(const ShortcutKeystroke& k) {
  QString text = k.serialized();
  if (k.keyId == u"\\") {
    // Cutting one character is right because the serialized text ends with the key id and this id
    // is one character long. The modifiers before it stay untouched.
    text.chop(1);
    text += QStringLiteral("backslash");
  }
  return text;
}

// Builds the windows or macos column for one command. A definition holds the bindings of both
// platforms in one list, so the others are filtered out first and the rest keep their order.
QString bindingsText(const QList<ShortcutBinding>& bindings, ShortcutPlatform platform) {
  QStringList parts;
  for (const ShortcutBinding& b : bindings) {
    if (b.platform != platform) continue;
    QString text = chordText(b.keystroke);
    // Global bindings get no suffix, so a plain chord in the table also states that its scope is
    // global. A binding of another scope carries both scope and context, as in escape (modal,
    // "modal.quickOpen"); if it had no context, the quotes would be empty and the row would not
    // match.
    if (b.scope != ShortcutScope::global) {
      text += QStringLiteral(" (%1, \"%2\")").arg(shortcutScopeName(b.scope), b.contextId.value_or(QString()));
    }
    parts << text;
  }
  // An empty list joined would give an empty string; the dash makes "no default key" a visible
  // value in the table.
  return parts.isEmpty() ? QStringLiteral("-") : parts.join(QStringLiteral("; "));
}

QString scopesText(const QList<ShortcutScope>& scopes) {
  QStringList names;
  for (ShortcutScope scope : scopes) names << shortcutScopeName(scope);
  return names.join(QStringLiteral(", "));
}

TEST(CommandRegistry, HoldsTheBuiltInCommandsThenTheAudioOnes) {
  // The vector is a local copy, so the references taken in the loop stay valid after the temporary
  // registry pointer is gone.
  const std::vector<CommandDefinition> commands = makeDefaultModuleRegistry()->commands();
  // This has to be fatal: the loop runs to commands.size() and indexes kTable with the same i, so
  // a longer command list would read past the end of the table.
  ASSERT_EQ(commands.size(), std::size(kTable));
  QSet<QString> ids;
  for (size_t i = 0; i < commands.size(); ++i) {
    const CommandDefinition& c = commands[i];
    const Row& row = kTable[i];
    // Puts the row's id into each failure message of this pass. When a command is missing or out
    // of place, the first trace shows where the two lists part.
    SCOPED_TRACE(row.id);
    EXPECT_EQ(c.id, QString::fromUtf8(row.id));
    EXPECT_EQ(c.title, QString::fromUtf8(row.title));
    EXPECT_EQ(c.description, QString::fromUtf8(row.description));
    EXPECT_EQ(c.category, QString::fromUtf8(row.category));
    EXPECT_EQ(scopesText(c.scopes), QString::fromUtf8(row.scopes));
    EXPECT_EQ(c.contexts.join(QStringLiteral(", ")), QString::fromUtf8(row.contexts));
    EXPECT_EQ(bindingsText(c.defaultBindings, ShortcutPlatform::windows), QString::fromUtf8(row.windows));
    EXPECT_EQ(bindingsText(c.defaultBindings, ShortcutPlatform::macos), QString::fromUtf8(row.macos));
    EXPECT_EQ(commandSafetyLevelName(c.safetyLevel), QString::fromUtf8(row.safety));
    EXPECT_EQ(c.macroEligible, row.macro);
    // Checks that a handler is set, not what it does; no command is run here.
    EXPECT_TRUE(bool(c.handler));
    ids.insert(c.id);
  }
  // The set folds equal ids into one, so its size matches the list only when each id is different.
  // The registry comparison alone would not show this if the table repeated an id too, and the
  // service below runs just the last definition of a repeated id.
  EXPECT_EQ(ids.size(), qsizetype(commands.size()));
}

// Exactly nine keys are guarded; every guarded or live command, and the slide steps (Live on
// select takes the slide live), change what the audience sees.
TEST(CommandRegistry, DefinitionsCarryTheirKeyRuleAndAudienceReach) {
  using R = LiveKeyRule;
  // Ids left out of this hash are expected to have no key rule at all. The rule is separate from
  // the safety level: presentation.goLive is liveImpact and presentation.retriggerLive is guarded,
  // yet neither is listed. A new entry here needs the same rule in the command's definition.
  const QHash<QString, R> rules{
      {"presentation.clearAll", R::holdOrSecondPress},         {"presentation.clearLive", R::holdOrSecondPress},
      {"presentation.clearMessages", R::holdOrSecondPress},    {"presentation.clearProps", R::holdOrSecondPress},
      {"presentation.clearAnnouncements", R::holdOrSecondPress}, {"presentation.clearSlide", R::holdOrSecondPress},
      {"presentation.clearMedia", R::holdOrSecondPress},       {"presentation.toggleBlack", R::holdOnly},
      {"presentation.toggleLogo", R::holdOnly},
  };
  // The table lists both of these as safe, so the level alone would not mark them as changing the
  // audience screen.
  const QSet<QString> safeButAudience{"presentation.nextSlide", "presentation.previousSlide"};
  for (const CommandDefinition& c : makeDefaultModuleRegistry()->commands()) {
    SCOPED_TRACE(c.id.toStdString());
    // A listed id expects its rule wrapped in an optional, any other id expects nullopt. Testing
    // contains() first matters, since value() on a missing key would return a default-built rule
    // instead of nothing.
    EXPECT_EQ(c.liveKeyRule, rules.contains(c.id) ? std::optional(rules.value(c.id)) : std::nullopt);
    // Both non-safe levels count. For presentation.goLive the first half is true, for
    // presentation.nextSlide the second; quickOpen.show meets neither, so its flag must be false.
    EXPECT_EQ(c.changesAudience, c.safetyLevel != CommandSafetyLevel::safe || safeButAudience.contains(c.id));
  }
}

TEST(CommandRegistry, ListsAreCopies) {
  ModuleRegistry registry;
  registry.add({.id = QStringLiteral("a.one")});
  const std::vector<CommandDefinition> before = registry.commands();
  // The list taken before this call still holds one definition afterwards, and the new one shows
  // up at the end of a list taken later. An id is all the definition needs to be added.
  registry.add({.id = QStringLiteral("a.two")});
  EXPECT_EQ(before.size(), 1u);
  EXPECT_EQ(registry.commands().back().id, "a.two");
}

// Makes a handler that gives the same result on each run and, when calls is set, counts the runs.
// The counter is held by pointer, so the int must outlive the handler. The coroutine body reads
// its captures from the lambda object, which therefore has to stay alive until the task has
// finished.
CommandHandler answering(CommandExecutionResult result, int* calls = nullptr) {
  return [result, calls](ProviderContainer&, CommandInvocation) -> QCoro::Task<CommandExecutionResult> {
    if (calls) ++*calls;
    co_return result;
  };
}

// One finished run as an observer was told of it. The values are copied because the observer gets
// them by reference.
struct Seen {
  QString id;
  CommandSource source;
  CommandExecutionResult result;
};

TEST(CommandsService, ExecutesByIdAndTellsObserversOfFinishedRuns) {
  auto seen = std::make_shared<QList<Seen>>();
  auto observers = std::make_shared<QList<CommandExecutionObserver>>();
  observers->push_back([seen](const QString& id, const CommandInvocation& invocation, const CommandExecutionResult& result) {
    seen->push_back({id, invocation.source, result});
  });
  // The service is built without observers; they reach it through the container passed to
  // execute(). Overriding the provider is what connects the recording list to the runs below.
  ProviderContainer container({commandExecutionObserversProvider.overrideWithValue(observers)});

  int earlierCalls = 0;
  int laterCalls = 0;
  // Two definitions share the id x.repeat and have separate counters, so the test can tell which
  // of them ran.
  const CommandsService service({
      {.id = "x.repeat", .handler = answering(CommandExecutionResult::executed(QStringLiteral("first")), &earlierCalls)},
      {.id = "x.throws",
       .handler = [](ProviderContainer&, CommandInvocation) -> QCoro::Task<CommandExecutionResult> {
         // The co_return after the throw is not reached, but it makes the lambda a coroutine. The
         // exception is then kept in the task and comes out when the task is awaited, not at the
         // call of the handler.
         throw std::runtime_error("The projector caught fire.");
         co_return CommandExecutionResult::executed();
       }},
      {.id = "x.blocked", .handler = answering(CommandExecutionResult::blocked(QStringLiteral("Select a thing first.")))},
      {.id = "x.repeat", .handler = answering(CommandExecutionResult::executed(QStringLiteral("second")), &laterCalls)},
  });
  EXPECT_EQ(service.commands().size(), 4u);  // a repeated id stays in the list

  const CommandInvocation palette{.source = CommandSource::commandPalette};
  // An unknown id gives a result and not an exception. No handler ran, so the observers hear
  // nothing.
  EXPECT_EQ(test::await(service.execute(QStringLiteral("x.missing"), container, palette)), CommandExecutionResult::notFound());
  EXPECT_TRUE(seen->isEmpty());

  // A throwing handler ends as a failed result that carries the exception's text. It still counts
  // as a finished run, so the observers get the same result as the caller, along with the source
  // from the invocation.
  const CommandExecutionResult failed = test::await(service.execute(QStringLiteral("x.throws"), container, palette));
  EXPECT_EQ(failed, CommandExecutionResult::failed(QStringLiteral("The projector caught fire.")));
  ASSERT_EQ(seen->size(), 1);
  EXPECT_EQ(seen->first().id, "x.throws");
  EXPECT_EQ(seen->first().result, failed);
  EXPECT_EQ(seen->first().source, CommandSource::commandPalette);

  // With a repeated id the later definition wins: "second" comes back and the first handler is not
  // called.
  EXPECT_EQ(test::await(service.execute(QStringLiteral("x.repeat"), container, palette)).message, "second");
  EXPECT_EQ(earlierCalls, 0);
  EXPECT_EQ(laterCalls, 1);
  EXPECT_EQ(test::await(service.execute(QStringLiteral("x.blocked"), container, palette)).status,
            CommandExecutionStatus::blocked);
  // The three runs are x.throws, x.repeat and x.blocked. A blocked command is reported like any
  // other result; x.missing added nothing.
  EXPECT_EQ(seen->size(), 3);
}

TEST(CommandContext, FromActivityOverlayAndFocus) {
  // One set of inputs with the snapshot they must give. The snapshot is written as workspace,
  // panel and modal context; a shorter list leaves the later ones at their defaults.
  struct Case {
    ActivityId activity;
    OverlayType overlay;
    SettingsSection section;
    std::optional<QString> focused;
    CommandContextSnapshot expected;
  };
  const QString shortcutsPanel = QStringLiteral("panel.settings.keyboardShortcuts");
  const QString inspector = QStringLiteral("panel.shell.rightInspector");
  // An activity need not have a context of its own: audio gives workspace.media and account gives
  // workspace.settings. The keyboardShortcuts section adds its panel for the settings activity,
  // but not for account, although the section is the same. A panel passed as focused takes the
  // place of the one derived from the section, as the last case shows.
  const Case cases[] = {
      {ActivityId::tivro, OverlayType::commandPalette, SettingsSection::general, std::nullopt,
       {"workspace.tivro", std::nullopt, QStringLiteral("modal.commandPalette")}},
      {ActivityId::scripture, OverlayType::quickOpen, SettingsSection::general, std::nullopt,
       {"workspace.scripture", std::nullopt, QStringLiteral("modal.quickOpen")}},
      {ActivityId::audio, OverlayType::none, SettingsSection::general, std::nullopt, {"workspace.media"}},
      {ActivityId::account, OverlayType::none, SettingsSection::keyboardShortcuts, std::nullopt, {"workspace.settings"}},
      {ActivityId::settings, OverlayType::none, SettingsSection::keyboardShortcuts, std::nullopt,
       {"workspace.settings", shortcutsPanel}},
      {ActivityId::settings, OverlayType::none, SettingsSection::keyboardShortcuts, inspector, {"workspace.settings", inspector}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(commandContextFor(c.activity, c.overlay, c.section, c.focused), c.expected) << c.expected.workspaceContextId.toStdString();
  }
}

}  // namespace
}  // namespace tivro
