// Pasting lyrics from the clipboard into the open presentation.
#include "features/content/models/content_ids.h"
#include "features/content/state/content_providers.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/service_workflow/state/workbench_selection.h"
#include "features/settings/state/presentation_settings_controller.h"
#include "features/shell_actions/tivro_shell_actions.h"
#include "features/slides/state/slides_providers.h"
#include "features/songs/models/lyrics_paste.h"
#include "features/songs/models/section_presets.h"
#include "platform/async/errors.h"

namespace tivro {

// Returns how many slides were added: a deck growing from 4 to 7 gives 3. Zero means the text
// yielded nothing to append, and an empty result means there was no open deck to paste into.
QCoro::Task<std::optional<int>> TivroShellActions::pasteLyricsIntoActivePresentation() {
  std::shared_ptr<ClipboardTextReader> clipboard = ref_.read(clipboardTextReaderProvider);
  QCoro::Task<std::optional<QString>> reading = clipboard->readPlainText();
  const std::optional<QString> clipped = co_await std::move(reading);
  const QString text = clipped.value_or(QString());
  // Read after the clipboard wait, so the paste goes to what is open by then. From here on the
  // same reference is used, and a later switch does not redirect the lyrics.
  const PresentationRef open = ref_.read(serviceWorkflowProvider).activePresentation;
  if (open.deckId.trimmed().isEmpty()) co_return std::nullopt;

  std::shared_ptr<SlidesRepository> slides = ref_.read(slidesRepositoryProvider);
  QCoro::Task<> ensuring = ensureDeckForWorkbenchSelection(slides, open);
  co_await std::move(ensuring);
  QCoro::Task<std::optional<SlideDeck>> loading = slides->getDeck(open.deckId);
  const std::optional<SlideDeck> deck = co_await std::move(loading);
  if (!deck) co_return std::nullopt;

  // Stays empty when the deck has no template, or the template is missing or has no slides; the
  // paste goes on without it.
  std::optional<Slide> templateSlide;
  if (deck->templateId) {
    QCoro::Task<std::optional<SlideDeck>> loadingTemplate = slides->getDeck(*deck->templateId);
    const std::optional<SlideDeck> templateDeck = co_await std::move(loadingTemplate);
    if (templateDeck && !templateDeck->slides.isEmpty()) templateSlide = templateDeck->slides.first();
  }
  std::shared_ptr<PresentationsRepository> presentations = ref_.read(presentationsRepositoryProvider);
  std::optional<ContentPresentation> stored;
  if (presentations) {
    QCoro::Task<std::optional<ContentPresentation>> finding = presentations->getPresentation(open.id);
    stored = co_await std::move(finding);
  }
  // Lyrics are not added to a song whose stored sections could not be read: the slides would be
  // stored and the song refused.
  if (stored && !stored->songProblem.isEmpty()) throw StateError(stored->songProblem);
  PresentationSettingsController& settings = ref_.read(presentationSettingsProvider.controller());
  // Waits for the settings to load before reading the section presets, which could otherwise come
  // from a state that is not filled yet.
  QCoro::Task<> settingsLoaded = settings.loaded();
  co_await std::move(settingsLoaded);
  const std::vector<SongSectionPreset> presets = sectionPresetsInForce(ref_.read(presentationSettingsProvider).settings);

  const LyricsAppend appended = appendLyricsToDeckWithSections(
      *deck, text, presets, stored ? stored->song : std::nullopt, templateSlide,
      [] { return generateContentId(QStringLiteral("sec")); });
  if (!appended.appended) co_return 0;
  // The deck is stored before the song, so sections are not written ahead of the slides made with
  // them.
  QCoro::Task<> storing = slides->upsertDeck(appended.deck);
  co_await std::move(storing);
  if (stored && appended.song != stored->song) {
    ContentPresentation changed = stored->copyWith({.song = appended.song});
    // A plain presentation becomes a lyrics one once its song has sections. Other types are kept,
    // and so is a plain one whose song has none.
    if (stored->type == PresentationType::presentation && appended.song && appended.song->hasSections())
      changed = changed.copyWith({.type = PresentationType::lyrics});
    QCoro::Task<> updating = presentations->updatePresentation(changed);
    co_await std::move(updating);
  }
  co_return int(appended.deck.slides.size() - deck->slides.size());
}

}  // namespace tivro
