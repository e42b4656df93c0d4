/*
 * Turns key presses and palette commands into actions on the show, and registers them with their
 * texts, scopes, default keys and safety levels. A handler typically takes the current state from
 * the container, answers "blocked" with a reason when there is nothing to act on, and otherwise
 * passes the work to the transport, the runtime, the audience layers or the shell actions. Cue
 * stepping changes the selection, while slide stepping and going live run through the transport.
 * Nothing is stored here between commands, so a toggle works out its direction from the state at
 * the time it runs.
 */
#include "features/shell_actions/show_commands.h"

#include "features/live_inputs/active_song_providers.h"
#include "features/output_management/state/audience_layer_controller.h"
#include "features/output_management/state/audience_logo.h"
#include "features/output_management/state/display_settings_controller.h"
#include "features/presentation_runtime/services/slide_projection.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/service_transport/state/service_transport_controller.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/shell_actions/tivro_shell_actions.h"
#include "features/shell_state/sidebar/shell_media.h"
#include "features/songs/models/song_slots.h"
#include "shared/services/commands/command_builder.h"

namespace tivro {
namespace show_commands {

using S = ShortcutScope;
using L = CommandSafetyLevel;
using Handled = QCoro::Task<CommandExecutionResult>;

// A missing value, an empty string and one of spaces all count as blank, so the handlers need a
// single test for "nothing selected".
bool isBlank(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }

// Hands back the state by value. Handlers that test it and then act keep one copy, so the channel
// they checked is also the channel they act on.
PresentationRuntimeState runtime(ProviderContainer& c) { return c.read(presentationRuntimeProvider); }
std::shared_ptr<ServiceTransportController> transport(ProviderContainer& c) {
  return c.read(serviceTransportControllerProvider);
}
AudienceLayerController& layers(ProviderContainer& c) { return c.read(audienceLayerProvider.controller()); }

// Moves the selection only; preview and live stay.
Handled stepCue(ProviderContainer& c, int step) {
  // A deck that is still loading or failed to load reads as no deck, so the command is blocked
  // instead of waiting.
  const std::optional<SlideDeck> deck = c.read(activeSlideDeckProvider).valueOr(std::nullopt);
  if (!deck || deck->slides.isEmpty()) {
    co_return CommandExecutionResult::blocked(QStringLiteral("Open a presentation before selecting cues."));
  }
  const std::optional<SongSlot> slot = stepCueSlot(c.read(activeSongSlotsProvider), runtime(c), step);
  // With no slot to step to, the first slide in order is selected. The emptiness check above has
  // to stay ahead of this, because first() must not be called on an empty list.
  const Slide slide = slot ? slot->slide : buildOrderedSlides(*deck).first();
  // The slot's key goes along with the slide id when there is one; in the fallback the slide is
  // selected without a key.
  c.read(presentationRuntimeProvider.controller())
      .selectSlide(slide.id, slot ? std::optional<QString>(slot->key()) : std::nullopt);
  co_return CommandExecutionResult::executed();
}

// The step is captured by value because the handler runs long after this function has returned.
// The registrations below use -1 for previous and 1 for next.
CommandHandler stepsCue(int step) {
  return [step](ProviderContainer& c, CommandInvocation) { return stepCue(c, step); };
}

// Unlike stepCue this goes through the transport, which does more than move the selection. The
// check asks for an open deck id and does not look at whether the deck has slides.
Handled stepSlide(ProviderContainer& c, bool forward) {
  if (isBlank(c.read(activeDeckIdProvider))) {
    co_return CommandExecutionResult::blocked(QStringLiteral("Open a presentation before stepping slides."));
  }
  // The local pointer keeps the controller alive until the awaited step has finished.
  const std::shared_ptr<ServiceTransportController> controller = transport(c);
  auto stepping = forward ? controller->next() : controller->previous();
  co_await std::move(stepping);
  co_return CommandExecutionResult::executed();
}

CommandHandler stepsSlide(bool forward) {
  return [forward](ProviderContainer& c, CommandInvocation) { return stepSlide(c, forward); };
}

// One audience layer cleared; nothing to check first.
CommandHandler clearLayer(void (AudienceLayerController::*clear)()) {
  // The parentheses around layers(c).*clear are required, since a call binds tighter than the
  // member pointer operator. One helper thus serves the message, props, announcement and media
  // clears.
  return alwaysExecuted([clear](ProviderContainer& c) { (layers(c).*clear)(); });
}

Handled previewSelectedCue(ProviderContainer& c, CommandInvocation) {
  if (isBlank(runtime(c).selectedSlideId)) {
    co_return CommandExecutionResult::blocked(QStringLiteral("Select a cue before sending Preview."));
  }
  const std::shared_ptr<ServiceTransportController> controller = transport(c);
  co_await controller->previewSelected();
  co_return CommandExecutionResult::executed();
}

// Either preview content or a selected slide is enough: with content in Preview and no selection
// the command goes ahead, and it is blocked only when both are missing.
Handled goLive(ProviderContainer& c, CommandInvocation) {
  const PresentationRuntimeState state = runtime(c);
  if (!state.previewContent && isBlank(state.selectedSlideId)) {
    co_return CommandExecutionResult::blocked(QStringLiteral("Preview or select a slide before going live."));
  }
  const std::shared_ptr<ServiceTransportController> controller = transport(c);
  // The channel comes from the state copied before the check, so a change of output during the
  // wait does not move this command to another screen.
  co_await controller->goLive(state.selectedOutputChannel);
  co_return CommandExecutionResult::executed();
}

Handled retriggerLive(ProviderContainer& c, CommandInvocation) {
  if (isBlank(runtime(c).liveSlideId)) co_return CommandExecutionResult::blocked(QStringLiteral("No live cue is active."));
  const std::shared_ptr<ServiceTransportController> controller = transport(c);
  co_await controller->retriggerCurrentLive();
  co_return CommandExecutionResult::executed();
}

// Acts on the selected channel alone. With the audience live, the stage empty and the stage
// selected, the answer is "already clear" and the audience stays as it is.
Handled clearLive(ProviderContainer& c, CommandInvocation) {
  const PresentationRuntimeState state = runtime(c);
  if (!state.activeOutputSceneByChannel.contains(state.selectedOutputChannel)) {
    co_return CommandExecutionResult::blocked(QStringLiteral("The selected output is already clear."));
  }
  transport(c)->clearLive(state.selectedOutputChannel);
  co_return CommandExecutionResult::executed();
}

Handled toggleDiagnostics(ProviderContainer& c, CommandInvocation) {
  auto toggling = c.read(displaySettingsProvider.controller()).toggleVovazovorDiagnosticsOverlay();
  co_await std::move(toggling);
  co_return CommandExecutionResult::executed();
}

// Chooses between three cases in a fixed order: a blackout is released back to the slide, another
// black frame is cleared, and anything else gets a black frame sent.
Handled toggleBlack(ProviderContainer& c, CommandInvocation) {
  const PresentationRuntimeState state = runtime(c);
  const PresentationOutputChannel channel = state.selectedOutputChannel;
  // This test has to come first. If isBlackOn were asked before it, a blacked-out slide could be
  // cleared where it should be brought back.
  if (state.isBlackedOut(channel)) {
    // The return from black uses the open presentation's transition, marked with the toggle as its
    // source.
    const PresentationTransition transition = c.read(serviceWorkflowProvider).activePresentation.transition;
    c.read(presentationRuntimeProvider.controller()).releaseBlack(channel, {transition, kTransitionSourceToggleBlack});
    co_return CommandExecutionResult::executed(QStringLiteral("Brought back the slide."));
  }
  if (isBlackOn(state, channel)) {
    transport(c)->clearLive(channel);
    co_return CommandExecutionResult::executed(QStringLiteral("Cleared black frame."));
  }
  // sendBlackFrame reads the selected channel itself. Nothing is awaited between the state copy
  // above and this call, so both see the same channel.
  c.read(tivroShellActionsProvider)->sendBlackFrame();
  co_return CommandExecutionResult::executed(QStringLiteral("Sent black frame."));
}

Handled toggleLogo(ProviderContainer& c, CommandInvocation) {
  // The logo lives in the audience's media layer, so with the stage selected the command is
  // refused instead of changing a screen the user is not pointing at.
  if (runtime(c).selectedOutputChannel != PresentationOutputChannel::audience) {
    co_return CommandExecutionResult::blocked(QStringLiteral("Select the Audience output before toggling logo hold."));
  }
  // A list still loading, or one that failed, has no logo yet.
  const QList<MediaItemRecord> media = c.read(tivroRecentMediaProvider).valueOr({});
  // The same media list serves to find the logo and to tell whether it is showing, so both answers
  // rest on the same items.
  const std::optional<MediaItemRecord> logo = logoMediaItem(media);
  if (!logo) co_return CommandExecutionResult::blocked(QStringLiteral("Import an image into Media before using logo hold."));
  if (isLogoShowing(c.read(audienceLayerProvider), media)) {
    // Clearing the logo clears the media layer as a whole; there is no separate layer for it.
    layers(c).clearMedia();
    co_return CommandExecutionResult::executed(QStringLiteral("Cleared logo hold."));
  }
  layers(c).sendMediaItem(*logo);
  co_return CommandExecutionResult::executed(QStringLiteral("Sent logo hold to audience output."));
}

}  // namespace show_commands

// Adds the commands to the registry under fixed ids. Cue commands are tied to the show workspace
// through showScopes and show; the others are registered as global with no workspace list.
void ShowCommandsModule::registerCommands(ModuleRegistry& r) const {
  using namespace show_commands;
  const QList<ShortcutScope> showScopes = {S::global, S::activeWorkspace};
  const QStringList show = {QStringLiteral("workspace.tivro")};
  const QList<ShortcutScope> global = {S::global};
  // Shared form of the function-key clears: guarded, global, the same chord in both key sets, and
  // a hold or a second press to fire. The lambda captures by reference, which is fine while it is
  // used inside this call; the handlers it passes on outlive it and must not refer to locals.
  const auto clear = [&](CommandTexts texts, const char* chord, CommandHandler handler) {
    r.add(heldKey(LiveKeyRule::holdOrSecondPress,
                  defineCommand(texts, global, {}, globalKeys(chord, chord), L::guarded, true, std::move(handler))));
  };
  r.add(defineCommand({"show.selectPreviousCue", "Select Previous Cue",
                       "Move cue selection to the previous slide without changing Preview.", "Show"},
                      showScopes, show, globalKeys("shift+arrowup", "shift+arrowup"), L::safe, true, stepsCue(-1)));
  r.add(defineCommand({"show.selectNextCue", "Select Next Cue",
                       "Move cue selection to the next slide without changing Preview.", "Show"},
                      showScopes, show, globalKeys("shift+arrowdown", "shift+arrowdown"), L::safe, true, stepsCue(1)));
  r.add(defineCommand({"show.previewSelectedCue", "Preview Selected Cue", "Send the selected cue to Preview.", "Show"},
                      showScopes, show, globalKeys("shift+space", "shift+space"), L::safe, true, previewSelectedCue));
  // Marked as reaching the audience even though its level is safe and its text speaks of Preview.
  // The key string lists two chords, split by a semicolon.
  r.add(reachesAudience(defineCommand({"presentation.previousSlide", "Previous Slide",
                                       "Preview the previous slide in the current presentation.", "Presentation"},
                                      global, {}, globalKeys("arrowleft; pageup", "arrowleft; pageup"), L::safe,
                                      false, stepsSlide(false))));
  r.add(reachesAudience(defineCommand({"presentation.nextSlide", "Next Slide",
                                       "Preview the next slide in the current presentation.", "Presentation"},
                                      global, {}, globalKeys("arrowright; pagedown", "arrowright; pagedown"),
                                      L::safe, false, stepsSlide(true))));
  r.add(defineCommand({"presentation.goLive", "Go Live", "Promote the current preview to the selected live output channel.",
                       "Presentation"},
                      global, {}, globalKeys("ctrl+l", "meta+l"), L::liveImpact, true, goLive));
  // Has no default keys, so it is registered without a chord of its own.
  r.add(defineCommand({"presentation.retriggerLive", "Retrigger Live", "Re-send the current live cue.", "Presentation"},
                      global, {}, {}, L::guarded, true, retriggerLive));
  // Written out instead of using the clear helper, because its two key sets differ (ctrl in one,
  // meta in the other) and the helper gives both the same chord.
  r.add(heldKey(LiveKeyRule::holdOrSecondPress,
                defineCommand({"presentation.clearLive", "Clear Live", "Clear the currently selected live output channel.",
                               "Presentation"},
                              global, {}, globalKeys("ctrl+shift+backspace", "shift+meta+backspace"), L::guarded,
                              true, clearLive)));
  // Goes through the shell actions because it covers both outputs as well as the layers. It has no
  // blocked case: with nothing showing, it still reports that it ran.
  clear({"presentation.clearAll", "Clear All Live Layers", "Clear live outputs and audience overlay layers.", "Presentation"},
        "f1", alwaysExecuted([](ProviderContainer& c) { c.read(tivroShellActionsProvider)->clearAll(); }));
  clear({"presentation.clearMessages", "Clear Messages", "Clear the message on the audience screen.", "Presentation"}, "f2",
        clearLayer(&AudienceLayerController::clearMessage));
  clear({"presentation.clearProps", "Clear Props", "Clear the props on the audience screen.", "Presentation"}, "f3",
        clearLayer(&AudienceLayerController::clearProps));
  clear({"presentation.clearAnnouncements", "Clear Announcements", "Clear the announcement on the audience screen.",
         "Presentation"},
        "f4", clearLayer(&AudienceLayerController::clearAnnouncement));
  // Fixed to the audience output, whereas Clear Live above follows whichever output is selected.
  // With the stage selected the two clear different screens.
  clear({"presentation.clearSlide", "Clear Slide", "Clear the slide on the audience screen.", "Presentation"}, "f5",
        alwaysExecuted([](ProviderContainer& c) { transport(c)->clearLive(PresentationOutputChannel::audience); }));
  clear({"presentation.clearMedia", "Clear Media", "Clear the media layer on the audience screen.", "Presentation"}, "f6",
        clearLayer(&AudienceLayerController::clearMedia));
  r.add(defineCommand({"output.toggleDiagnostics", "Show Output Diagnostics",
                       "Show or hide the diagnostics overlay on the Audience output.", "Output"},
                      global, {}, globalKeys("ctrl+shift+d", "shift+meta+d"), L::safe, true, toggleDiagnostics));
  // Black and logo sit on bare letter keys and use the hold-only rule, not the
  // hold-or-second-press rule of the clears.
  r.add(heldKey(LiveKeyRule::holdOnly,
                defineCommand({"presentation.toggleBlack", "Toggle Black",
                               "Send or clear a black frame on the selected live output channel.", "Presentation"},
                              global, {}, globalKeys("b", "b"), L::liveImpact, true, toggleBlack)));
  r.add(heldKey(LiveKeyRule::holdOnly,
                defineCommand({"presentation.toggleLogo", "Toggle Logo",
                               "Show or clear the current logo hold on the audience output when available.",
                               "Presentation"},
                              global, {}, globalKeys("l", "l"), L::liveImpact, false, toggleLogo)));
}

}  // namespace tivro
