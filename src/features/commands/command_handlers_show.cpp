/*
 * Carries out the show's commands: moving the cue selection, stepping slides, previewing, going
 * live, clearing outputs, and toggling black, the logo and diagnostics. A handler reads what it
 * needs from the container, may refuse with a blocked result whose text is meant for the operator,
 * and otherwise hands the work to a controller and reports executed. The handlers keep no state of
 * their own, so what one of them changes reaches the next only through the providers. Work that
 * comes back as a task is awaited before the result is given.
 */
#include "features/commands/command_handlers.h"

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

namespace tivro::builtin {
namespace {

// A missing id and an id made only of spaces count the same, so the handlers below refuse both.
bool isBlank(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }

// Returns a copy, so a handler that stores it goes on judging by the state at its start, even if a
// controller changes the runtime meanwhile.
PresentationRuntimeState runtime(ProviderContainer& c) { return c.read(presentationRuntimeProvider); }
std::shared_ptr<ServiceTransportController> transport(ProviderContainer& c) {
  return c.read(serviceTransportControllerProvider);
}
AudienceLayerController& layers(ProviderContainer& c) { return c.read(audienceLayerProvider.controller()); }

// Moves the selection only; preview and live stay.
Handled stepCue(ProviderContainer& c, int step) {
  // A deck provider without a value is treated like no open deck, and a deck with no slides is
  // refused as well.
  const std::optional<SlideDeck> deck = c.read(activeSlideDeckProvider).valueOr(std::nullopt);
  if (!deck || deck->slides.isEmpty()) {
    co_return CommandExecutionResult::blocked(QStringLiteral("Open a presentation before selecting cues."));
  }
  const std::optional<SongSlot> slot = stepCueSlot(c.read(activeSongSlotsProvider), runtime(c), step);
  // With no slot to step to, the selection falls back to the first slide in order and carries no
  // slot key. The slide is copied because the ordered list is a temporary that is gone after this
  // statement.
  const Slide slide = slot ? slot->slide : buildOrderedSlides(*deck).first();
  c.read(presentationRuntimeProvider.controller())
      .selectSlide(slide.id, slot ? std::optional<QString>(slot->key()) : std::nullopt);
  co_return CommandExecutionResult::executed();
}

Handled stepSlide(ProviderContainer& c, bool forward) {
  if (isBlank(c.read(activeDeckIdProvider))) {
    co_return CommandExecutionResult::blocked(QStringLiteral("Open a presentation before stepping slides."));
  }
  // The shared pointer lives in the coroutine's frame, so the controller survives while the
  // awaited step is suspended.
  const std::shared_ptr<ServiceTransportController> controller = transport(c);
  auto stepping = forward ? controller->next() : controller->previous();
  co_await std::move(stepping);
  co_return CommandExecutionResult::executed();
}

}  // namespace

Handled selectPreviousCue(ProviderContainer& c, CommandInvocation) { return stepCue(c, -1); }

Handled selectNextCue(ProviderContainer& c, CommandInvocation) { return stepCue(c, 1); }

Handled previewSelectedCue(ProviderContainer& c, CommandInvocation) {
  if (isBlank(runtime(c).selectedSlideId)) {
    co_return CommandExecutionResult::blocked(QStringLiteral("Select a cue before sending Preview."));
  }
  const std::shared_ptr<ServiceTransportController> controller = transport(c);
  co_await controller->previewSelected();
  co_return CommandExecutionResult::executed();
}

Handled previousSlide(ProviderContainer& c, CommandInvocation) { return stepSlide(c, false); }

Handled nextSlide(ProviderContainer& c, CommandInvocation) { return stepSlide(c, true); }

Handled goLive(ProviderContainer& c, CommandInvocation) {
  const PresentationRuntimeState state = runtime(c);
  // Either one is enough: content already in preview, or a selected slide. Only when both are
  // missing is there nothing to send.
  if (!state.previewContent && isBlank(state.selectedSlideId)) {
    co_return CommandExecutionResult::blocked(QStringLiteral("Preview or select a slide before going live."));
  }
  const std::shared_ptr<ServiceTransportController> controller = transport(c);
  // The channel is the one selected when the command started, since it comes from the copy taken
  // above.
  co_await controller->goLive(state.selectedOutputChannel);
  co_return CommandExecutionResult::executed();
}

Handled retriggerLive(ProviderContainer& c, CommandInvocation) {
  if (isBlank(runtime(c).liveSlideId)) co_return CommandExecutionResult::blocked(QStringLiteral("No live cue is active."));
  const std::shared_ptr<ServiceTransportController> controller = transport(c);
  co_await controller->retriggerCurrentLive();
  co_return CommandExecutionResult::executed();
}

Handled clearLive(ProviderContainer& c, CommandInvocation) {
  const PresentationRuntimeState state = runtime(c);
  // A channel without an entry in this map has no scene on it. Only the selected channel is
  // checked and cleared; the others keep theirs.
  if (!state.activeOutputSceneByChannel.contains(state.selectedOutputChannel)) {
    co_return CommandExecutionResult::blocked(QStringLiteral("The selected output is already clear."));
  }
  transport(c)->clearLive(state.selectedOutputChannel);
  co_return CommandExecutionResult::executed();
}

Handled clearAll(ProviderContainer& c, CommandInvocation) {
  c.read(tivroShellActionsProvider)->clearAll();
  co_return CommandExecutionResult::executed();
}

Handled clearMessages(ProviderContainer& c, CommandInvocation) {
  layers(c).clearMessage();
  co_return CommandExecutionResult::executed();
}

Handled clearProps(ProviderContainer& c, CommandInvocation) {
  layers(c).clearProps();
  co_return CommandExecutionResult::executed();
}

Handled clearAnnouncements(ProviderContainer& c, CommandInvocation) {
  layers(c).clearAnnouncement();
  co_return CommandExecutionResult::executed();
}

// Acts on the audience output whichever channel is selected. Unlike clearLive it has no check for
// an output that is already clear, so it reports executed either way.
Handled clearSlide(ProviderContainer& c, CommandInvocation) {
  transport(c)->clearLive(PresentationOutputChannel::audience);
  co_return CommandExecutionResult::executed();
}

Handled clearMedia(ProviderContainer& c, CommandInvocation) {
  layers(c).clearMedia();
  co_return CommandExecutionResult::executed();
}

Handled toggleDiagnostics(ProviderContainer& c, CommandInvocation) {
  auto toggling = c.read(displaySettingsProvider.controller()).toggleVovazovorDiagnosticsOverlay();
  co_await std::move(toggling);
  co_return CommandExecutionResult::executed();
}

// Picks one of three actions for the selected channel, and the order decides. A blackout laid over
// a slide is released first, which brings the slide back; a black frame that is itself the output
// is cleared; with neither, a black frame is sent. Testing isBlackOn first could clear the output
// where the slide should return.
Handled toggleBlack(ProviderContainer& c, CommandInvocation) {
  const PresentationRuntimeState state = runtime(c);
  const PresentationOutputChannel channel = state.selectedOutputChannel;
  if (state.isBlackedOut(channel)) {
    const PresentationTransition transition = c.read(serviceWorkflowProvider).activePresentation.transition;
    c.read(presentationRuntimeProvider.controller()).releaseBlack(channel, {transition, kTransitionSourceToggleBlack});
    co_return CommandExecutionResult::executed(QStringLiteral("Brought back the slide."));
  }
  if (isBlackOn(state, channel)) {
    transport(c)->clearLive(channel);
    co_return CommandExecutionResult::executed(QStringLiteral("Cleared black frame."));
  }
  c.read(tivroShellActionsProvider)->sendBlackFrame();
  co_return CommandExecutionResult::executed(QStringLiteral("Sent black frame."));
}

Handled toggleLogo(ProviderContainer& c, CommandInvocation) {
  // The logo goes out through the audience layers, so the command is refused while another output
  // is selected.
  if (runtime(c).selectedOutputChannel != PresentationOutputChannel::audience) {
    co_return CommandExecutionResult::blocked(QStringLiteral("Select the Audience output before toggling logo hold."));
  }
  // A list still loading, or one that failed, has no logo yet.
  const QList<MediaItemRecord> media = c.read(tivroRecentMediaProvider).valueOr({});
  // The same list is used to find the logo and to decide whether it is showing, so both answers
  // rest on one reading of the media. Without a logo the command stops here, before any layer is
  // touched.
  const std::optional<MediaItemRecord> logo = logoMediaItem(media);
  if (!logo) co_return CommandExecutionResult::blocked(QStringLiteral("Import an image into Media before using logo hold."));
  if (isLogoShowing(c.read(audienceLayerProvider), media)) {
    layers(c).clearMedia();
    co_return CommandExecutionResult::executed(QStringLiteral("Cleared logo hold."));
  }
  layers(c).sendMediaItem(*logo);
  co_return CommandExecutionResult::executed(QStringLiteral("Sent logo hold to audience output."));
}

}  // namespace tivro::builtin
