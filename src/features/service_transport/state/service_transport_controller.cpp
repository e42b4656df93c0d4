/*
 * Turns operator actions (step, select, Take, retrigger) into changes of the presentation runtime.
 * A cue gets the open deck, works out its slot order, builds a frame and stages it as the preview;
 * a Take then moves that preview to an output channel and opens the audience output if needed. The
 * steps are free coroutines that share state only through the providers behind Ref, so they read
 * the runtime afresh after a wait and stop if the Ref is no longer mounted. Changes to the open
 * deck come in through a listener that restages the preview.
 */
#include "features/service_transport/state/service_transport_controller.h"

#include <algorithm>
#include <memory>

#include "features/live_inputs/active_song_providers.h"
#include "features/output_management/models/one_display_note.h"
#include "features/output_management/state/output_management_controller.h"
#include "features/presentation_runtime/services/slide_projection.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/service_transport/services/live_frame_match.h"
#include "features/service_transport/state/live_on_select_controller.h"
#include "features/slides/text/slide_text_layout.h"
#include "features/songs/models/song_copyright.h"
#include "state/messages/shell_messages.h"

namespace tivro {
namespace {

using Channel = PresentationOutputChannel;

PresentationRuntimeController& runtimeOf(const Ref& ref) { return ref.read(presentationRuntimeProvider.controller()); }

// With no presentation open the frame gets no id at all, rather than whatever the closed state
// still holds.
std::optional<QString> presentOrNone(const OpenPresentation& open, const QString& value) {
  return open.isOpen ? std::optional(value) : std::nullopt;
}

PendingTransitionMetadata transportTransition(const Ref& ref) {
  return {ref.read(openPresentationProvider).transition, kTransitionSourceServiceTransport};
}

// The result points into `slides`, so it is valid only while that list lives unchanged; null when
// no slide has the id.
const Slide* slideWithId(const QList<Slide>& slides, const QString& id) {
  const auto it = std::find_if(slides.begin(), slides.end(), [&](const Slide& s) { return s.id == id; });
  return it == slides.end() ? nullptr : &*it;
}

// Gives no deck when nothing is open, the deck id is blank or there is no reader; callers treat
// all three as nothing to do.
QCoro::Task<std::optional<SlideDeck>> readActiveDeck(Ref ref) {
  const OpenPresentation open = ref.read(openPresentationProvider);
  if (!open.isOpen || open.deckId.trimmed().isEmpty()) co_return std::nullopt;
  std::shared_ptr<DeckReader> reader = ref.read(deckReaderProvider);
  if (!reader) co_return std::nullopt;
  QCoro::Task<std::optional<SlideDeck>> read = reader->getDeck(open.deckId);
  co_return co_await std::move(read);
}

// Every cue takes the open deck as the program holds it (what the workspace shows: its watch
// brings every stored change, and one that comes after the cue restages the preview), so that a
// step or a Take on a long deck neither reads, compares nor frees a whole deck. Only a deck not
// yet held is read.
QCoro::Task<std::optional<SlideDeck>> cueDeck(Ref ref) {
  const OpenPresentation open = ref.read(openPresentationProvider);
  if (open.isOpen) {
    std::optional<SlideDeck> held = ref.read(openDeckProvider);
    // The held deck can lag behind a switch of presentation, so its id must match the open one;
    // otherwise the deck is read.
    if (held && held->id == open.deckId) co_return held;
  }
  QCoro::Task<std::optional<SlideDeck>> read = readActiveDeck(ref);
  co_return co_await std::move(read);
}

// Every step asks for the deck's cue order, which changes only with the deck, the arrangement or
// the song: the last answer is kept and given again while all three are equal.
QList<SongSlot> slotsFor(const Ref& ref, const SlideDeck& deck) {
  struct Last {
    SlideDeck deck;
    std::optional<QString> arrangementId;
    std::optional<Song> song;
    QList<SongSlot> cues;
  };
  // A single answer is kept per thread, so another deck, arrangement or song replaces it.
  thread_local std::optional<Last> last;
  std::optional<QString> arrangementId = ref.read(activeArrangementIdProvider);
  std::optional<Song> song = ref.read(activeSongSourceProvider);
  // The arrangement and song are compared first, so a change in either settles the matter without
  // comparing the decks.
  if (last && last->arrangementId == arrangementId && last->song == song && last->deck == deck) return last->cues;
  QList<SongSlot> cues = songSlotsFor(deck, arrangementId, song);
  last = Last{deck, std::move(arrangementId), std::move(song), cues};
  return cues;
}

std::optional<QString> transportCopyrightLine(const Ref& ref) {
  const std::optional<Song> song = ref.read(activeSongSourceProvider);
  return song ? songCopyrightLine(song->details) : std::nullopt;
}

// A frame ready to stage, with the key of the slot it was built for. The key tells apart slots
// that show the same slide.
struct StagedPreview {
  PresentationFrame frame;
  std::optional<QString> slotKey;
};

// `slotList` is the deck's slot list (slotsFor).
StagedPreview buildStagedPreview(const Ref& ref, const Slide& slide, const SlideDeck& deck,
                                 const QList<SongSlot>& slotList, const std::optional<QString>& slotKey) {
  // An explicit slot key wins. Without one the slide's own id is looked up, and a negative index
  // means the slide has no slot in this order.
  const qsizetype index = resolveSlotIndex(slotList, slotKey ? slotKey : std::optional(slide.id));

  // Only the last slot carries the copyright line; earlier slots showing the slide never do.
  Slide staged = slide;
  if (index >= 0 && index + 1 == slotList.size() && ref.read(songCopyrightEnabledProvider)) {
    if (const auto line = transportCopyrightLine(ref)) staged = withCopyrightLine(slide, *line);
  }
  PresentationFrameOptions options;
  QList<Slide> cueSlides;  // what the frame preloads from when the slide has no slot
  if (index >= 0) {
    QList<Slide> preload;
    // Up to three following slots are preloaded: in a list of six, index 1 gives slots 2, 3 and 4,
    // index 4 gives slot 5 alone, and the last slot gives none.
    for (qsizetype i = index + 1; i < slotList.size() && i <= index + 3; ++i) preload.push_back(slotList[i].slide);
    options.preloadSlides = preload;
  } else {
    cueSlides = buildOrderedSlides(deck);
    // The caller's slide may differ from the deck's copy, so it takes that copy's place and the
    // list agrees with the frame being shown.
    for (Slide& s : cueSlides) {
      if (s.id == staged.id) s = staged;
    }
  }
  const OpenPresentation open = ref.read(openPresentationProvider);
  const PresentationFrame frame = buildPresentationFrame(presentOrNone(open, open.deckId), cueSlides,
                                                         presentOrNone(open, open.id), staged, options);
  // A resolved slot records its own key, even if the lookup went by slide id; otherwise the
  // caller's key is passed on, which may be none.
  const std::optional<QString> recordedKey = index >= 0 ? std::optional(slotList[index].key()) : slotKey;
  return {frame, recordedKey};
}

void stagePreview(const Ref& ref, const Slide& slide, const SlideDeck& deck, const QList<SongSlot>& slotList,
                  const std::optional<QString>& slotKey) {
  const StagedPreview staged = buildStagedPreview(ref, slide, deck, slotList, slotKey);
  runtimeOf(ref).stagePreview(staged.frame, slide.id, staged.slotKey);
  // Its text is fitted before the Take needs it, as an output builds it: from the staged frame.
  fitSlideTextAhead(*staged.frame.slide);
}

// For callers that do not already have the slot list; a step has it and uses the overload above.
void stagePreview(const Ref& ref, const Slide& slide, const SlideDeck& deck, const std::optional<QString>& slotKey) {
  stagePreview(ref, slide, deck, slotsFor(ref, deck), slotKey);
}

// The staged preview shows its slide as stored now: an edit of that slide stages it again, so a
// Take sends the corrected slide. What is live is left alone.
void restagePreviewFrom(const Ref& ref, const SlideDeck& deck) {
  const PresentationRuntimeState runtime = ref.read(presentationRuntimeProvider);
  if (!runtime.previewContent || !runtime.previewSlideId) return;
  const OpenPresentation open = ref.read(openPresentationProvider);
  // Open presentation, staged frame and incoming deck must all name the same deck, or a late
  // update could replace the preview with a slide from another one.
  if (!open.isOpen || open.deckId != deck.id || runtime.previewContent->deckId != deck.id) return;
  const Slide* slide = slideWithId(deck.slides, *runtime.previewSlideId);
  // A slide no longer in the deck leaves the preview as it was staged.
  if (!slide) return;
  const StagedPreview staged = buildStagedPreview(ref, *slide, deck, slotsFor(ref, deck), runtime.previewSlotKey);
  // A deck update that leaves the frame and slot key as they were ends here, so edits elsewhere do
  // not stage the preview anew.
  if (staged.frame == *runtime.previewContent && staged.slotKey == runtime.previewSlotKey) return;
  runtimeOf(ref).stagePreview(staged.frame, slide->id, staged.slotKey);
}

void ensureAudienceOutputEnabled(const Ref& ref, Channel channel) {
  // Other channels have no output opened for them here; only their runtime state changes.
  if (channel == Channel::audience) openAudienceOutput(ref);
}

QCoro::Task<> previewSelectedStep(Ref ref) {
  QCoro::Task<std::optional<SlideDeck>> read = cueDeck(ref);
  const std::optional<SlideDeck> deck = co_await std::move(read);
  // The provider may be gone after the wait, so Ref is checked before it is read again.
  if (!deck || !ref.mounted()) co_return;
  const PresentationRuntimeState runtime = ref.read(presentationRuntimeProvider);
  if (!runtime.selectedSlideId) co_return;
  if (const Slide* slide = slideWithId(deck->slides, *runtime.selectedSlideId)) {
    // The selected slot key goes along, so a slide that occurs in several slots is staged at the
    // selected occurrence.
    stagePreview(ref, *slide, *deck, runtime.selectedSlotKey);
  }
}

// Takes the preview live on the requested channel, or on the selected one if none is given. With
// nothing staged it first stages the selection; with a preview it first waits for pending deck
// changes. A frame that already matches the live one is not sent again.
QCoro::Task<> goLiveStep(Ref ref, std::optional<Channel> requested) {
  // Settled before any wait, so changing the selected channel meanwhile does not redirect this
  // Take.
  const Channel channel = requested ? *requested : ref.read(presentationRuntimeProvider).selectedOutputChannel;
  if (!ref.read(presentationRuntimeProvider).previewContent) {
    QCoro::Task<> staging = previewSelectedStep(ref);
    co_await std::move(staging);
    if (!ref.mounted()) co_return;
  } else if (std::shared_ptr<DeckReader> reader = ref.read(deckReaderProvider)) {
    // An edit stored just before may still be on its way to the held deck: once the deck's watch
    // has brought it, the preview is staged from it, so the Take sends what is stored.
    QCoro::Task<> published = reader->published();
    co_await std::move(published);
    if (!ref.mounted()) co_return;
    const OpenPresentation open = ref.read(openPresentationProvider);
    const std::optional<SlideDeck> held = ref.read(openDeckProvider);
    if (open.isOpen && held && held->id == open.deckId) restagePreviewFrom(ref, *held);
  }
  // Read again because the staging above may have replaced the preview. If there is still none,
  // for instance because nothing is selected, the Take ends without opening an output.
  const PresentationRuntimeState runtime = ref.read(presentationRuntimeProvider);
  if (!runtime.previewContent) co_return;
  const auto scene = runtime.activeOutputSceneByChannel.find(channel);
  // Null when the channel shows nothing yet; matchesLiveFrame then reports no match and the frame
  // goes live.
  const PresentationFrame* current = scene == runtime.activeOutputSceneByChannel.end() ? nullptr : &scene->second;
  // The match includes the preloaded slides. Equal text at two slots therefore still goes live
  // anew if different slides follow; only when those are equal too does the live marker move by
  // itself, without a transition.
  if (matchesLiveFrame(current, *runtime.previewContent)) {
    if (channel == Channel::audience && runtime.previewSlotKey != runtime.liveSlotKey) {
      runtimeOf(ref).markLiveSlot(runtime.previewSlotKey);
    }
  } else {
    runtimeOf(ref).goLive(transportTransition(ref), channel);
  }
  // Also reached when the frame was already live, so repeating a Take turns on an audience output
  // that had been switched off.
  ensureAudienceOutputEnabled(ref, channel);
}

// Moves by `delta` slots from the current anchor, selects and stages that slot, and takes it live
// when the live-on-select switch is on.
QCoro::Task<> stepStep(Ref ref, int delta) {
  QCoro::Task<std::optional<SlideDeck>> read = cueDeck(ref);
  const std::optional<SlideDeck> deck = co_await std::move(read);
  if (!deck || deck->slides.isEmpty() || !ref.mounted()) co_return;
  const QList<SongSlot> slotList = slotsFor(ref, *deck);
  if (slotList.isEmpty()) co_return;
  const qsizetype anchor = slotAnchorIndex(slotList, ref.read(presentationRuntimeProvider));
  // Steps stop at the ends instead of wrapping: with five slots, +1 from index 4 stays at 4 and -1
  // from index 0 stays at 0. The slot there is selected and staged again. The list is known not to
  // be empty, so the upper bound is at least 0.
  const qsizetype target = std::clamp<qsizetype>(anchor + delta, 0, slotList.size() - 1);
  const SongSlot& slot = slotList[target];
  runtimeOf(ref).selectSlide(slot.slide.id, slot.key());
  stagePreview(ref, slot.slide, *deck, slotList, slot.key());
  if (ref.read(liveOnSelectProvider)) {
    // No channel is named, so a live step goes to the selected channel, while the select steps
    // below name the audience.
    QCoro::Task<> live = goLiveStep(ref, std::nullopt);
    co_await std::move(live);
  }
}

QCoro::Task<> previewSlideStep(Ref ref, Slide slide) {
  QCoro::Task<std::optional<SlideDeck>> read = cueDeck(ref);
  const std::optional<SlideDeck> deck = co_await std::move(read);
  if (!deck || !ref.mounted()) co_return;
  // The slide is staged as the caller gave it, not looked up in the deck, and without a slot key
  // its place is found by slide id.
  stagePreview(ref, slide, *deck, std::nullopt);
}

QCoro::Task<> selectAndPreviewSlideStep(Ref ref, Slide slide, bool goLive) {
  // Selected before the deck is fetched, so the selection moves without waiting for a read. The
  // slide id stands in for the slot key, as no particular occurrence was chosen.
  runtimeOf(ref).selectSlide(slide.id, slide.id);
  QCoro::Task<> staging = previewSlideStep(ref, slide);
  co_await std::move(staging);
  if (!goLive || !ref.mounted()) co_return;
  QCoro::Task<> live = goLiveStep(ref, Channel::audience);
  co_await std::move(live);
}

// Unlike the slide variant, the selection waits for the deck: without one, neither selection nor
// preview changes.
QCoro::Task<> selectAndPreviewSlotStep(Ref ref, SongSlot slot, bool goLive) {
  QCoro::Task<std::optional<SlideDeck>> read = cueDeck(ref);
  const std::optional<SlideDeck> deck = co_await std::move(read);
  if (!deck || !ref.mounted()) co_return;
  runtimeOf(ref).selectSlide(slot.slide.id, slot.key());
  stagePreview(ref, slot.slide, *deck, slot.key());
  if (!goLive) co_return;
  QCoro::Task<> live = goLiveStep(ref, Channel::audience);
  co_await std::move(live);
}

// Sends the live slide to the audience again, built from the deck as it is now. Selection and
// preview stay as they are, and nothing happens if no slide is live or the deck no longer has it.
QCoro::Task<> retriggerStep(Ref ref) {
  QCoro::Task<std::optional<SlideDeck>> read = cueDeck(ref);
  const std::optional<SlideDeck> deck = co_await std::move(read);
  if (!deck || !ref.mounted()) co_return;
  const PresentationRuntimeState runtime = ref.read(presentationRuntimeProvider);
  if (!runtime.liveSlideId) co_return;
  const Slide* slide = slideWithId(deck->slides, *runtime.liveSlideId);
  if (!slide) co_return;
  const OpenPresentation open = ref.read(openPresentationProvider);
  // The fresh token sets this frame apart from the live one even when the content is identical.
  const PresentationFrame frame =
      buildPresentationFrame(presentOrNone(open, open.deckId), buildOrderedSlides(*deck), presentOrNone(open, open.id),
                             *slide, {.activationToken = freshActivationToken(*ref.read(clockProvider))});
  // The frame is set directly instead of through goLiveStep, whose match ignores the token and
  // would skip an unchanged slide. The live slot key is passed back so the marker keeps its place.
  runtimeOf(ref).setLiveFrame(frame, slide->id, runtime.liveSlotKey, transportTransition(ref), Channel::audience);
}

// Asked by the remote on every status request: the held deck spares a read of the whole deck each time.
QCoro::Task<QList<SongSlot>> activeSlotsStep(Ref ref) {
  QCoro::Task<std::optional<SlideDeck>> read = cueDeck(ref);
  const std::optional<SlideDeck> deck = co_await std::move(read);
  // An empty list stands for having no deck, so the caller needs no separate case for it.
  if (!deck || !ref.mounted()) co_return QList<SongSlot>{};
  co_return slotsFor(ref, *deck);
}

}  // namespace

void ServiceTransportController::restagePreview(const SlideDeck& deck) { restagePreviewFrom(ref_, deck); }

// The step coroutines take Ref by value, so a suspended step works on its own copy and does not
// touch this controller after a wait.
QCoro::Task<> ServiceTransportController::next() { return stepStep(ref_, +1); }
QCoro::Task<> ServiceTransportController::previous() { return stepStep(ref_, -1); }
QCoro::Task<> ServiceTransportController::previewSelected() { return previewSelectedStep(ref_); }
QCoro::Task<> ServiceTransportController::previewSlide(Slide slide) { return previewSlideStep(ref_, std::move(slide)); }

QCoro::Task<> ServiceTransportController::selectAndPreviewSlide(Slide slide, bool goLive) {
  return selectAndPreviewSlideStep(ref_, std::move(slide), goLive);
}

QCoro::Task<> ServiceTransportController::selectAndPreviewSlot(SongSlot slot, bool goLive) {
  return selectAndPreviewSlotStep(ref_, std::move(slot), goLive);
}

QCoro::Task<> ServiceTransportController::goLive(std::optional<PresentationOutputChannel> channel) {
  return goLiveStep(ref_, channel);
}

// Clears the given channel, or the selected one if none is given; the preview is not part of this
// call.
void ServiceTransportController::clearLive(std::optional<PresentationOutputChannel> channel) {
  auto& runtime = runtimeOf(ref_);
  runtime.clearLive(channel ? *channel : runtime.state().selectedOutputChannel);
}

QCoro::Task<> ServiceTransportController::retriggerCurrentLive() { return retriggerStep(ref_); }
QCoro::Task<QList<SongSlot>> ServiceTransportController::activeSlots() { return activeSlotsStep(ref_); }

const Provider<std::shared_ptr<ServiceTransportController>> serviceTransportControllerProvider(
    [](Ref& ref) {
      auto transport = std::make_shared<ServiceTransportController>(ref);
      // The deck the cues take is the one the preview follows.
      ref.listen(openDeckProvider, [weak = std::weak_ptr(transport)](const std::optional<SlideDeck>& deck) {
        // Held weakly so that the listener does not keep the controller alive; an update after it
        // is gone is dropped. An update without a deck leaves the preview alone.
        const auto transport = weak.lock();
        if (transport && deck) transport->restagePreview(*deck);
      });
      return transport;
    },
    {.name = "serviceTransport"});

// Returns true when the audience output is already on or has just been asked to turn on, and
// false, changing nothing, when no display is assigned to it.
bool openAudienceOutput(const Ref& ref) {
  const OutputManagementState outputs = ref.read(outputManagementProvider);
  if (outputs.audienceOutput().enabled) return true;
  if (!outputs.assignedAudienceDisplay()) return false;
  ref.read(outputManagementProvider.controller()).setOutputEnabled(ManagedOutputRole::audience, true);
  // Judged from the state read before the output was enabled. The already-enabled case returned
  // earlier, so repeated Takes with the output on do not repeat the message.
  if (const auto note = oneDisplayNote(outputs, ManagedOutputRole::audience)) showShellMessage(ref, *note);
  return true;
}

}  // namespace tivro
