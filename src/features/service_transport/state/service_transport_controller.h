#pragma once
// Drives the cues of the open presentation: selects slides and song slots, stages the preview,
// takes it live, steps through the cue order, clears an output and re-sends the live cue. It
// keeps nothing between calls: each operation takes the open presentation, its deck as the
// program holds it (read only while none is held) and the runtime afresh, and records everything
// in the presentation runtime. A stored edit reaches the preview when the deck's watch brings it,
// and a Take waits for the watch to bring what was stored before it.
#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/presentation_runtime/models/presentation_runtime_state.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/slides/models/slide.h"
#include "features/songs/models/song_slots.h"
#include "platform/state/state.h"

namespace tivro {

// A failing deck read fails the operation; what was published before it stays. A missing deck,
// slide or preview ends an operation silently. Thread: UI thread only.
class ServiceTransportController {
 public:
  explicit ServiceTransportController(Ref ref) : ref_(ref) {}

  QCoro::Task<> next();
  QCoro::Task<> previous();
  QCoro::Task<> previewSelected();
  QCoro::Task<> previewSlide(Slide slide);
  // Selects (also with no deck open), stages and optionally takes it live on the audience.
  QCoro::Task<> selectAndPreviewSlide(Slide slide, bool goLive);
  // The same for one song slot; nothing at all without an open deck.
  QCoro::Task<> selectAndPreviewSlot(SongSlot slot, bool goLive);
  // Takes the preview live on `channel` (default: the runtime's selected channel). A preview
  // equal to what the channel shows keeps its activation and only marks the live slot.
  QCoro::Task<> goLive(std::optional<PresentationOutputChannel> channel = std::nullopt);
  void clearLive(std::optional<PresentationOutputChannel> channel = std::nullopt);
  // Sends the audience live slide again with a fresh activation (and no copyright line).
  QCoro::Task<> retriggerCurrentLive();
  QCoro::Task<QList<SongSlot>> activeSlots();
  // Builds the staged preview again from `deck` when its slide changed there; the live cue stays.
  void restagePreview(const SlideDeck& deck);

 private:
  Ref ref_;
};

// Every staging goes through the transport, so from its first use on it follows the open deck
// and keeps the staged preview as stored.
extern const Provider<std::shared_ptr<ServiceTransportController>> serviceTransportControllerProvider;

// Opens the audience output on its assigned display, as a Take does: whether it is open (or
// opening) now. False when no display is assigned to it.
bool openAudienceOutput(const Ref& ref);

}  // namespace tivro
