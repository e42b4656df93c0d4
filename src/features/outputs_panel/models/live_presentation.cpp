/*
 * Works out which presentation the live frame belongs to, how to describe its slide in words, and
 * where that slide stands among the active cues. The two functions are plain computations on their
 * arguments, while the two providers gather live state from the runtime and the service workflow
 * and recompute when what they watch changes.
 */
#include "features/outputs_panel/models/live_presentation.h"

#include "features/content/state/content_providers.h"
#include "features/live_inputs/active_song_providers.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/service_workflow/state/service_workflow_controller.h"

#include <QStringList>

namespace tivro {

std::optional<PresentationRef> presentationOfFrame(const std::optional<PresentationFrame>& frame, const PresentationRef& open,
                                                   const QList<ContentPresentation>& library) {
  if (!frame || !frame->presentationId) return std::nullopt;
  // The open presentation wins over a library entry with the same id, so its own reference is
  // returned whole; a library match fills in just id and title.
  if (open.kind != PresentationKind::none && *frame->presentationId == open.id) return open;
  for (const ContentPresentation& presentation : library) {
    if (presentation.id == *frame->presentationId) return PresentationRef{.id = presentation.id, .title = presentation.title};
  }
  return std::nullopt;
}

// Title "Grace", position 2 and count 5 give "Grace · Slide 2 of 5"; when skipTitle is also
// "Grace", only "Slide 2 of 5" remains. Without a position above 0 the subtitle takes the place's
// part, and blank parts leave no separator.
QString liveSlideWords(const PresentationFrame& frame, std::optional<qsizetype> position, qsizetype count,
                       const QString& skipTitle) {
  QStringList parts;
  const QString title = frame.title.trimmed();
  if (!title.isEmpty() && title != skipTitle.trimmed()) parts << title;
  const QString place =
      position && *position > 0 ? QStringLiteral("Slide %1 of %2").arg(*position).arg(count) : frame.subtitle.trimmed();
  if (!place.isEmpty()) parts << place;
  return parts.join(QStringLiteral(" \u00B7 "));
}

const Provider<std::optional<PresentationRef>> livePresentationProvider(
    [](Ref& ref) -> std::optional<PresentationRef> {
      const std::optional<PresentationFrame> frame =
          ref.watch(presentationRuntimeProvider.select(&PresentationRuntimeState::liveContent));
      // Returns before the library is watched, so library changes cause no recomputation while
      // nothing identifiable is live.
      if (!frame || !frame->presentationId) return std::nullopt;
      const PresentationRef open = ref.watch(serviceWorkflowProvider.select(&ServiceWorkflowState::activePresentation));
      return presentationOfFrame(frame, open, ref.watch(za4LibrarySearchSourceProvider));
    },
    {.name = "livePresentation"});

const Provider<LiveSlidePlace> liveSlidePlaceProvider(
    [](Ref& ref) -> LiveSlidePlace {
      const PresentationRuntimeState& runtime = ref.watch(presentationRuntimeProvider);
      const std::optional<PresentationFrame>& frame = runtime.liveContent;
      const PresentationRef open = ref.watch(serviceWorkflowProvider.select(&ServiceWorkflowState::activePresentation));
      const QList<SongSlot> cues = ref.watch(activeSongSlotsProvider);
      // The slot key is preferred to the slide id, which serves only when no key is set.
      const qsizetype index = resolveSlotIndex(cues, runtime.liveSlotKey ? runtime.liveSlotKey : runtime.liveSlideId);
      const bool ofOpen = open.kind != PresentationKind::none && frame && frame->presentationId == open.id;
      // The position stays empty when the live frame is not of the open presentation or its slot
      // is not found, but the count is still that of the active cues.
      if (!ofOpen || index < 0) return {.count = cues.size()};
      // Positions count from 1, so index 0 becomes 1, in line with liveSlideWords, which takes
      // only positions above 0.
      return {.position = index + 1, .count = cues.size()};
    },
    {.name = "liveSlidePlace"});

}  // namespace tivro
