#include "features/commands/command_palette_module.h"

#include "features/commands/command_handlers.h"
#include "features/commands/commands_providers.h"
#include "features/media_library/state/audio_playback_controller.h"

namespace tivro {
namespace {

using S = ShortcutScope;
using L = CommandSafetyLevel;
namespace h = builtin;

const QStringList kModals = {QStringLiteral("modal.commandPalette"), QStringLiteral("modal.quickOpen")};

// Global bindings from the "; "-separated chords of each platform; "-" is none.
QList<ShortcutBinding> keys(const char* windows, const char* macos) {
  QList<ShortcutBinding> bindings;
  for (const auto& [platform, chords] : {std::pair{ShortcutPlatform::windows, windows}, {ShortcutPlatform::macos, macos}}) {
    const QString text = QString::fromLatin1(chords);
    if (text == u"-") continue;
    for (const QString& chord : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      bindings.push_back({.platform = platform, .keystroke = keystrokeFromChord(chord.trimmed())});
    }
  }
  return bindings;
}

// The same key in each modal, on both platforms.
QList<ShortcutBinding> modalKeys(const char* chord) {
  QList<ShortcutBinding> bindings;
  for (ShortcutPlatform platform : {ShortcutPlatform::windows, ShortcutPlatform::macos}) {
    for (const QString& modal : kModals) {
      bindings.push_back({.platform = platform,
                          .keystroke = keystrokeFromChord(QString::fromLatin1(chord)),
                          .scope = S::modal,
                          .contextId = modal});
    }
  }
  return bindings;
}

CommandDefinition command(const char* id, const char* title, const char* description, const char* category,
                          QList<ShortcutScope> scopes, QStringList contexts, QList<ShortcutBinding> bindings,
                          L safety, bool macro, CommandHandler handler) {
  return {.id = QString::fromUtf8(id),
          .title = QString::fromUtf8(title),
          .description = QString::fromUtf8(description),
          .category = QString::fromUtf8(category),
          .scopes = std::move(scopes),
          .contexts = std::move(contexts),
          .defaultBindings = std::move(bindings),
          .macroEligible = macro,
          .safetyLevel = safety,
          .handler = std::move(handler),
          // A guarded or live command changes the audience screen by definition.
          .changesAudience = safety != L::safe};
}

// A key that must be held for a second (or, with holdOrSecondPress, pressed twice) to run.
CommandDefinition heldKey(LiveKeyRule rule, CommandDefinition command) {
  command.liveKeyRule = rule;
  command.changesAudience = true;
  return command;
}

// A safe command whose run can still reach the audience (a slide step with Live on select).
CommandDefinition reachesAudience(CommandDefinition command) {
  command.changesAudience = true;
  return command;
}

const QStringList kNone;
const QStringList kShow = {QStringLiteral("workspace.tivro")};
const QStringList kScripture = {QStringLiteral("workspace.scripture")};
const QStringList kMedia = {QStringLiteral("workspace.media")};

void addPaletteAndLayout(ModuleRegistry& r) {
  r.add(command("commandPalette.show", "Show Command Palette", "Open the searchable command palette for all registered commands.",
                "View", {S::global}, kNone, keys("ctrl+shift+k", "shift+meta+k"), L::safe, false, h::showCommandPalette));
  r.add(command("quickOpen.show", "Quick Open", "Open the quick switcher for searchable workspace targets.", "View",
                {S::global}, kNone, keys("ctrl+k", "meta+k"), L::safe, false, h::showQuickOpen));
  r.add(command("modal.close", "Close Modal", "Close the active modal overlay such as Command Palette or Quick Open.",
                "Modal", {S::modal}, kModals, modalKeys("escape"), L::safe, false, h::closeModal));
  r.add(command("modal.confirm", "Confirm Modal Action", "Confirm the primary action in the active modal overlay.", "Modal",
                {S::modal}, kModals, modalKeys("enter"), L::safe, false, h::confirmModal));
  r.add(command("modal.cancel", "Cancel Modal Action", "Cancel the active modal action.", "Modal", {S::modal}, kModals, {},
                L::safe, false, h::closeModal));
  r.add(command("search.focus", "Focus Search", "Focus the primary search field for the active workspace.", "Workspace",
                {S::global, S::activeWorkspace},
                {QStringLiteral("workspace.media"), QStringLiteral("workspace.scripture"), QStringLiteral("workspace.settings")},
                keys("ctrl+f", "meta+f"), L::safe, true, h::focusSearch));
  r.add(command("layout.toggleSideBar", "Toggle Side Bar", "Show or hide the main left side bar.", "View", {S::global}, kNone,
                keys("ctrl+alt+s", "ctrl+meta+s"), L::safe, true, h::toggleSideBar));
  r.add(command("layout.togglePanel", "Toggle Panel", "Show or hide the lower utility panel.", "View", {S::global}, kNone,
                keys("ctrl+j", "meta+j"), L::safe, true, h::togglePanel));
  r.add(command("layout.toggleInspector", "Toggle Right Inspector", "Show or hide the right inspector panel.", "View",
                {S::global}, kNone, keys("ctrl+backslash", "meta+backslash"), L::safe, true, h::toggleInspector));
  r.add(command("layout.focusPanel", "Focus Panel", "Reveal the lower panel for panel-based work.", "View", {S::global},
                kNone, {}, L::safe, true, h::focusPanel));
  r.add(command("layout.focusSideBar", "Focus Side Bar", "Reveal the left side bar for navigation.", "View", {S::global},
                kNone, {}, L::safe, true, h::focusSideBar));
  r.add(command("layout.focusWorkspace", "Focus Workspace", "Focus the center workspace panel.", "View",
                {S::global, S::focusedPanel},
                {QStringLiteral("panel.shell.leftSidebar"), QStringLiteral("panel.shell.centerWorkspace"),
                 QStringLiteral("panel.shell.rightInspector")},
                {}, L::safe, true, h::focusWorkspace));
  r.add(command("layout.focusInspector", "Focus Right Inspector", "Reveal and focus the right inspector panel.", "View",
                {S::global}, kNone, {}, L::safe, true, h::focusInspector));
}

void addNavigation(ModuleRegistry& r) {
  r.add(command("activity.switchTivro", "Open Show", "Switch to the main Show workspace.", "Workspace", {S::global}, kNone,
                keys("ctrl+1", "meta+1"), L::safe, true, h::switchToShow));
  r.add(command("activity.switchScripture", "Open Scripture", "Switch to the Scripture workspace.", "Workspace", {S::global},
                kNone, keys("ctrl+2", "meta+2"), L::safe, true, h::switchToScripture));
  r.add(command("activity.switchMedia", "Open Media", "Switch to the Media workspace.", "Workspace", {S::global}, kNone,
                keys("ctrl+3", "meta+3"), L::safe, true, h::switchToMedia));
  r.add(command("activity.switchSettings", "Open Settings", "Switch to the settings workspace.", "Workspace", {S::global},
                kNone, {}, L::safe, true, h::switchToSettings));
  r.add(command("activity.switchAccount", "Open Account", "Switch to account and workspace details.", "Workspace",
                {S::global}, kNone, {}, L::safe, true, h::switchToAccount));
  r.add(command("workspace.next", "Next Workspace", "Move to the next workspace tab.", "Workspace", {S::global}, kNone,
                keys("ctrl+pagedown", "ctrl+pagedown"), L::safe, false, h::nextWorkspace));
  r.add(command("workspace.previous", "Previous Workspace", "Move to the previous workspace tab.", "Workspace", {S::global},
                kNone, keys("ctrl+pageup", "ctrl+pageup"), L::safe, false, h::previousWorkspace));
  r.add(command("settings.openKeyboardShortcutsPage", "Open Keyboard Shortcuts Page",
                "Open Settings > Keyboard Shortcuts and focus a command when provided.", "Settings", {S::global}, kNone, {},
                L::safe, false, h::openKeyboardShortcutsPage));
  r.add(command("settings.toggleKeyboardShortcutsPage", "Toggle Keyboard Shortcuts Page",
                "Open the Keyboard Shortcuts settings page, or leave it when already active.", "Settings", {S::global},
                kNone, keys("ctrl+alt+k", "alt+meta+k"), L::safe, false, h::toggleKeyboardShortcutsPage));
}

void addShowAndPresentation(ModuleRegistry& r) {
  const QList<ShortcutScope> showScopes = {S::global, S::activeWorkspace};
  r.add(command("show.selectPreviousCue", "Select Previous Cue", "Move cue selection to the previous slide without changing Preview.",
                "Show", showScopes, kShow, keys("shift+arrowup", "shift+arrowup"), L::safe, true, h::selectPreviousCue));
  r.add(command("show.selectNextCue", "Select Next Cue", "Move cue selection to the next slide without changing Preview.", "Show",
                showScopes, kShow, keys("shift+arrowdown", "shift+arrowdown"), L::safe, true, h::selectNextCue));
  r.add(command("show.previewSelectedCue", "Preview Selected Cue", "Send the selected cue to Preview.", "Show", showScopes,
                kShow, keys("shift+space", "shift+space"), L::safe, true, h::previewSelectedCue));
  r.add(reachesAudience(command("presentation.previousSlide", "Previous Slide", "Preview the previous slide in the current presentation.",
                "Presentation", {S::global}, kNone, keys("arrowleft; pageup", "arrowleft; pageup"), L::safe, false,
                h::previousSlide)));
  r.add(reachesAudience(command("presentation.nextSlide", "Next Slide", "Preview the next slide in the current presentation.", "Presentation",
                {S::global}, kNone, keys("arrowright; pagedown", "arrowright; pagedown"), L::safe, false, h::nextSlide)));
  r.add(command("presentation.goLive", "Go Live", "Promote the current preview to the selected live output channel.",
                "Presentation", {S::global}, kNone, keys("ctrl+l", "meta+l"), L::liveImpact, true, h::goLive));
  r.add(command("presentation.retriggerLive", "Retrigger Live", "Re-send the current live cue.", "Presentation", {S::global},
                kNone, {}, L::guarded, true, h::retriggerLive));
  r.add(heldKey(LiveKeyRule::holdOrSecondPress, command("presentation.clearLive", "Clear Live", "Clear the currently selected live output channel.", "Presentation",
                {S::global}, kNone, keys("ctrl+shift+backspace", "shift+meta+backspace"), L::guarded, true, h::clearLive)));
  r.add(heldKey(LiveKeyRule::holdOrSecondPress, command("presentation.clearAll", "Clear All Live Layers", "Clear live outputs and audience overlay layers.",
                "Presentation", {S::global}, kNone, keys("f1", "f1"), L::guarded, true, h::clearAll)));
  r.add(heldKey(LiveKeyRule::holdOrSecondPress, command("presentation.clearMessages", "Clear Messages", "Clear the message on the audience screen.", "Presentation",
                {S::global}, kNone, keys("f2", "f2"), L::guarded, true, h::clearMessages)));
  r.add(heldKey(LiveKeyRule::holdOrSecondPress, command("presentation.clearProps", "Clear Props", "Clear the props on the audience screen.", "Presentation",
                {S::global}, kNone, keys("f3", "f3"), L::guarded, true, h::clearProps)));
  r.add(heldKey(LiveKeyRule::holdOrSecondPress, command("presentation.clearAnnouncements", "Clear Announcements", "Clear the announcement on the audience screen.",
                "Presentation", {S::global}, kNone, keys("f4", "f4"), L::guarded, true, h::clearAnnouncements)));
  r.add(heldKey(LiveKeyRule::holdOrSecondPress, command("presentation.clearSlide", "Clear Slide", "Clear the slide on the audience screen.", "Presentation",
                {S::global}, kNone, keys("f5", "f5"), L::guarded, true, h::clearSlide)));
  r.add(heldKey(LiveKeyRule::holdOrSecondPress, command("presentation.clearMedia", "Clear Media", "Clear the media layer on the audience screen.", "Presentation",
                {S::global}, kNone, keys("f6", "f6"), L::guarded, true, h::clearMedia)));
  r.add(command("output.toggleDiagnostics", "Show Output Diagnostics",
                "Show or hide the diagnostics overlay on the Audience output.", "Output", {S::global}, kNone,
                keys("ctrl+shift+d", "shift+meta+d"), L::safe, true, h::toggleDiagnostics));
  r.add(heldKey(LiveKeyRule::holdOnly, command("presentation.toggleBlack", "Toggle Black", "Send or clear a black frame on the selected live output channel.",
                "Presentation", {S::global}, kNone, keys("b", "b"), L::liveImpact, true, h::toggleBlack)));
  r.add(heldKey(LiveKeyRule::holdOnly, command("presentation.toggleLogo", "Toggle Logo",
                "Show or clear the current logo hold on the audience output when available.", "Presentation", {S::global},
                kNone, keys("l", "l"), L::liveImpact, false, h::toggleLogo)));
}

void addScriptureMediaAndWindow(ModuleRegistry& r) {
  r.add(command("scripture.preview", "Scripture Preview", "Stage the resolved scripture passage in Preview.", "Scripture",
                {S::activeWorkspace}, kScripture, {}, L::safe, true, h::scripturePreview));
  r.add(command("scripture.goLive", "Scripture Go Live", "Send the resolved scripture passage live.", "Scripture",
                {S::activeWorkspace}, kScripture, {}, L::liveImpact, true, h::scriptureGoLive));
  r.add(command("scripture.addToService", "Scripture Add To Service", "Add the resolved scripture passage to the active playlist.",
                "Scripture", {S::activeWorkspace}, kScripture, {}, L::safe, true, h::scriptureAddToService));
  r.add(command("scripture.createSlides", "Scripture Create Slides", "Create a scripture presentation from the resolved passage.",
                "Scripture", {S::activeWorkspace}, kScripture, {}, L::safe, true, h::scriptureCreateSlides));
  r.add(command("import.propresenter", "Import from ProPresenter\u2026",
                "Import songs, presentations and playlists from ProPresenter.", "Import", {S::global}, kNone, {}, L::safe,
                false, h::importProPresenter));
  r.add(command("media.import", "Import Media", "Import media files into the Media workspace.", "Media", {S::activeWorkspace},
                kMedia, {}, L::safe, true, h::importMedia));
  r.add(command("media.setSelectedAsBackground", "Set Selected Media As Background",
                "Apply the selected media item to the selected Show cue.", "Media", {S::activeWorkspace}, kMedia, {},
                L::safe, true, h::setSelectedMediaAsBackground));
  r.add(command("media.sendSelectedToAudience", "Send Selected Media To Audience",
                "Send the selected media item to the audience media layer.", "Media", {S::activeWorkspace}, kMedia, {},
                L::liveImpact, true, h::sendSelectedMediaToAudience));
  r.add(command("window.toggleFullScreen", "Toggle Full Screen", "Toggle full-screen mode for the main operator window.",
                "Window", {S::global}, kNone, keys("f11", "f11"), L::safe, true, h::toggleFullScreen));
  // The booth look is kept per computer.
  r.add(command("view.toggleBoothMode", "Toggle Booth Mode",
                "Switch the high-contrast Booth appearance on or off for this computer.", "View", {S::global}, kNone,
                keys("ctrl+alt+b", "alt+meta+b"), L::safe, true, h::toggleBoothMode));
}

// Both audio commands are blocked while no track is in the channel; a stopped one counts.
std::optional<CommandExecutionResult> audioBlocked(ProviderContainer& container) {
  if (container.read(audioPlaybackControllerProvider).isLoaded()) return std::nullopt;
  return CommandExecutionResult::blocked(QStringLiteral("No audio is loaded."));
}

QCoro::Task<CommandExecutionResult> stopAudio(ProviderContainer& container, CommandInvocation) {
  if (auto blocked = audioBlocked(container)) co_return *blocked;
  QCoro::Task<> stopping = container.read(audioPlaybackControllerProvider.controller()).stop();
  co_await std::move(stopping);
  co_return CommandExecutionResult::executed();
}

QCoro::Task<CommandExecutionResult> playPauseAudio(ProviderContainer& container, CommandInvocation) {
  if (auto blocked = audioBlocked(container)) co_return *blocked;
  QCoro::Task<> toggling = container.read(audioPlaybackControllerProvider.controller()).togglePlayPause();
  co_await std::move(toggling);
  co_return CommandExecutionResult::executed();
}

}  // namespace

ShortcutKeystroke keystrokeFromChord(QStringView chord) {
  ShortcutKeystroke keystroke;
  const QList<QStringView> parts = chord.split(QLatin1Char('+'));
  for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i] == u"ctrl") keystroke.control = true;
    if (parts[i] == u"alt") keystroke.alt = true;
    if (parts[i] == u"shift") keystroke.shift = true;
    if (parts[i] == u"meta") keystroke.meta = true;
  }
  const QString key = parts.isEmpty() ? QString() : parts.last().toString();
  keystroke.keyId = key == u"backslash" ? QStringLiteral("\\") : key;
  return keystroke;
}

void CommandPaletteModule::registerCommands(ModuleRegistry& registry) const {
  addPaletteAndLayout(registry);
  addNavigation(registry);
  addShowAndPresentation(registry);
  addScriptureMediaAndWindow(registry);
}

void AudioModule::registerCommands(ModuleRegistry& registry) const {
  registry.add(command("audio.stop", "Stop Audio", "Stop the audio channel (a walk-in track or bed).", "Audio", {S::global},
                       kNone, {}, L::safe, true, stopAudio));
  registry.add(command("audio.playPause", "Play/Pause Audio",
                       "Pause a playing audio track, or resume/restart it when paused or stopped.", "Audio", {S::global},
                       kNone, {}, L::safe, true, playPauseAudio));
}

std::shared_ptr<const ModuleRegistry> makeDefaultModuleRegistry() {
  static const CommandPaletteModule palette;
  static const AudioModule audio;
  auto registry = std::make_shared<ModuleRegistry>();
  for (const TivroModule* module : {static_cast<const TivroModule*>(&palette), static_cast<const TivroModule*>(&audio)}) {
    module->registerCommands(*registry);
  }
  return registry;
}

}  // namespace tivro
