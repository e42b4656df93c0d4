/*
 * Makes sure the open presentation has a stored deck, then adds a slide to it and brings that
 * slide up for editing. The deck must come first because the slide is created under its id. The
 * interface changes after the storage work has succeeded, so an exception there leaves activity
 * and selection as they were.
 */
#include "features/service_workflow/state/workbench_selection.h"

#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/slides/state/slides_providers.h"
#include "state/app_layout/app_layout_controller.h"

namespace tivro {

SlideDeck seedDeckFromWorkbenchSelection(const PresentationRef& selection, qint64 nowMs) {
  return SlideDeck{selection.deckId, selection.title, {}, nowMs, std::nullopt};
}

QCoro::Task<> ensureDeckForWorkbenchSelection(std::shared_ptr<SlidesRepository> repository, PresentationRef selection) {
  const QString deckId = selection.deckId.trimmed();
  if (deckId.isEmpty()) co_return;
  const std::optional<SlideDeck> existing = co_await repository->getDeck(deckId);
  // A stored deck is kept as it is; the seed has no slides and is meant just for an id without a
  // deck.
  if (existing) co_return;
  // The clock gives microseconds and the deck takes milliseconds: 1,500,000 becomes 1500.
  const SlideDeck seed = seedDeckFromWorkbenchSelection(selection, systemClock()->nowUs() / 1000);
  co_await repository->upsertDeck(seed);
}

QCoro::Task<std::optional<Slide>> createSlideForWorkbenchSelection(std::shared_ptr<ProviderContainer> container,
                                                                   PresentationRef selection) {
  if (selection.kind == PresentationKind::none || selection.deckId.trimmed().isEmpty()) co_return std::nullopt;
  std::shared_ptr<SlidesRepository> repository = container->read(slidesRepositoryProvider);
  co_await ensureDeckForWorkbenchSelection(repository, selection);
  const std::optional<SlideDeck> deck = co_await repository->getDeck(selection.deckId);
  const qsizetype count = deck ? deck->slides.size() : 0;
  // Numbered by slide count, so a deck with three slides gets "Item 4" and an empty one "Item 1".
  const std::optional<QString> title = QStringLiteral("Item %1").arg(count + 1);
  const Slide slide = co_await repository->createSlide(selection.deckId, title);
  container->read(appLayoutProvider.controller()).selectActivity(ActivityId::tivro);
  container->read(presentationRuntimeProvider.controller()).selectSlide(slide.id);
  container->read(slideEditorSessionProvider.controller()).open(selection.deckId, slide.id);
  co_return slide;
}

}  // namespace tivro
