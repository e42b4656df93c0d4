#pragma once
#include <QString>
#include <functional>
#include <optional>

#include "features/presentation_runtime/models/presentation_runtime_state.h"
#include "platform/async/clock.h"
#include "platform/state/state_controller.h"

namespace tivro {

// The one record of what is selected, previewed and live per output channel. Every operation
// computes the next state from the current one and publishes it once; none fails, and one whose
// precondition is missing changes nothing. It does no I/O and stores the frames it is handed.
// Thread: UI thread only.
class PresentationRuntimeController : public StateController<PresentationRuntimeState> {
 public:
  // Activation tokens are read from `clock` (epoch microseconds).
  explicit PresentationRuntimeController(std::shared_ptr<const Clock> clock = systemClock());

  void selectSlide(const QString& slideId, const std::optional<QString>& slotKey = std::nullopt);
  void stagePreview(const PresentationFrame& frame, const QString& slideId,
                    const std::optional<QString>& slotKey = std::nullopt);
  // Takes the preview live on `channel` with a fresh token; nothing without a preview. The live
  // fields are the audience's: a change on the stage channel leaves them as they are.
  void goLive(const PendingTransitionMetadata& transition,
              PresentationOutputChannel channel = PresentationOutputChannel::audience);
  // Keeps a non-empty token of `frame`; drops the channel's blackout.
  void setLiveFrame(const PresentationFrame& frame,
                    const std::optional<QString>& slideId = std::nullopt,
                    const std::optional<QString>& slotKey = std::nullopt,
                    const std::optional<PendingTransitionMetadata>& transition = std::nullopt,
                    PresentationOutputChannel channel = PresentationOutputChannel::audience);
  void markLiveSlot(const std::optional<QString>& slotKey);
  void clearLive(PresentationOutputChannel channel);
  void clearPreview();
  void clearSelectedSlide();
  void resetSelectionAndPreview();
  void selectOutputChannel(PresentationOutputChannel channel);
  // Shows the black frame; the first blackout of a channel stashes what it showed.
  void blackOut(PresentationOutputChannel channel, const PresentationFrame& blackFrame,
                const QString& blackSlideId);
  // Restores the stashed scene with a fresh token and `transition`, or empties the channel when
  // nothing was stashed; nothing when the channel is not blacked out.
  void releaseBlack(PresentationOutputChannel channel, const PendingTransitionMetadata& transition);

  // A switch of library (or of its whole content) drops selection and preview.
  void librarySessionKeyChanged(const QString* previous, const QString& next);

 private:
  QString freshToken();
  std::map<PresentationOutputChannel, BlackoutStash> withoutBlackout(
      PresentationOutputChannel channel) const;
  void applyLiveFrame(std::map<PresentationOutputChannel, BlackoutStash> blackouts,
                      PresentationOutputChannel channel, const PresentationFrame& frame,
                      const std::optional<QString>& slideId, const std::optional<QString>& slotKey,
                      const std::optional<PendingTransitionMetadata>& transition);

  std::shared_ptr<const Clock> clock_;
  qint64 lastToken_ = 0;
};

}  // namespace tivro
