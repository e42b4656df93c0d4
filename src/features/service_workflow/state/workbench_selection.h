#pragma once
// The show workspace's "new slide" on the selected presentation: a deck when it has none, a new
// slide in it, selected and open in the slide editor.
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/service_workflow/models/service_workflow_state.h"
#include "features/slides/data/slides_repository.h"
#include "platform/state/provider_container.h"

namespace tivro {

// An empty deck named after the presentation, stamped `nowMs`.
SlideDeck seedDeckFromWorkbenchSelection(const PresentationRef& selection, qint64 nowMs);
// Stores the seed deck when the selection's deck does not exist in this library.
QCoro::Task<> ensureDeckForWorkbenchSelection(std::shared_ptr<SlidesRepository> repository, PresentationRef selection);
// The new slide, or none when nothing with a deck is selected. Failures reach the caller and
// stop every later step.
QCoro::Task<std::optional<Slide>> createSlideForWorkbenchSelection(std::shared_ptr<ProviderContainer> container,
                                                                   PresentationRef selection);

}  // namespace tivro
