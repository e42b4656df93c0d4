/*
 * Moves a song between its stored form and one editable text. Loading builds the text from the
 * song and the ordered slides, `editText` changes only the state and marks it edited, and flushing
 * cuts the text back into slides and a song. Loading, applying and each change of the song pass
 * through `queue_`, so no two of them interleave at their awaits. Every write of the song ends in
 * `saveSong`, which updates the state first and the stored presentation after it.
 */
#include "features/songs/state/song_editor_controller.h"

#include "features/content/models/content_ids.h"
#include "features/content/state/content_providers.h"
#include "features/presentation_runtime/services/slide_projection.h"
#include "features/settings/state/presentation_settings_controller.h"
#include "features/slides/models/slide_templates.h"
#include "features/slides/state/slides_providers.h"
#include "features/songs/models/lyrics_paste.h"
#include "features/songs/models/lyrics_text.h"
#include "features/songs/models/section_presets.h"
#include "platform/async/errors.h"

namespace tivro {

// Watches the listing instead of reading it once, so the provider built on this function follows
// later changes of the library. While the listing holds no value the answer is none; with several
// matches the first in list order wins.
std::optional<ContentPresentation> songPresentationForDeckOf(Ref& ref, const QString& deckId) {
  const PresentationTypeSet types{PresentationType::song, PresentationType::lyrics};
  const AsyncValue<QList<ContentPresentation>> listed = ref.watch(presentationsOfTypesProvider(types));
  if (const QList<ContentPresentation>* presentations = listed.value()) {
    for (const ContentPresentation& presentation : *presentations)
      if (presentation.deckId == deckId) return presentation;
  }
  return std::nullopt;
}

QCoro::Task<> SongEditorController::load(QString deckId) {
  auto loading = queue_.run([this, deckId] { return loadInTurn(deckId); });
  co_await std::move(loading);
}

QCoro::Task<> SongEditorController::loadInTurn(QString deckId) {
  // The controller can be disposed during the awaits below, so `alive` is tested before the slides
  // and the state are set.
  auto alive = guard();
  deckId_ = deckId;
  std::shared_ptr<PresentationsRepository> presentations = ref_.read(presentationsRepositoryProvider);
  std::shared_ptr<SlidesRepository> decks = ref_.read(slidesRepositoryProvider);
  QCoro::Task<std::optional<ContentPresentation>> reading = presentations->getPresentation(presentationId_);
  const std::optional<ContentPresentation> presentation = co_await std::move(reading);
  QCoro::Task<std::optional<SlideDeck>> readingDeck = decks->getDeck(deckId);
  const std::optional<SlideDeck> deck = co_await std::move(readingDeck);
  if (!alive) co_return;
  slides_ = deck ? buildOrderedSlides(*deck) : QList<Slide>{};
  // An unreadable song leaves only its message in the state, with an empty song and text.
  // `edited_` is dropped as well, so that a later flush returns at once instead of throwing from
  // `refuseUnreadable`.
  if (presentation && !presentation->songProblem.isEmpty()) {
    edited_ = false;
    setState({.problem = presentation->songProblem});
    co_return;
  }
  const Song song = presentation && presentation->song ? *presentation->song : Song{};
  // The song may still name slides that the deck no longer has. It is pruned to the ids of the
  // deck first, so that the text is written from a song and slides that agree.
  QSet<QString> ids;
  for (const Slide& slide : slides_) ids.insert(slide.id);
  const Song pruned = song.pruned(ids);
  setState({.song = pruned, .text = songToText(pruned, slides_), .showBlankHint = false});
}

void SongEditorController::editText(QString text) {
  if (!state().problem.isEmpty()) return;
  edited_ = true;
  SongEditorState next = state();
  next.text = std::move(text);
  next.showBlankHint = false;
  setState(std::move(next));
}

QCoro::Task<> SongEditorController::flush() {
  if (!edited_) co_return;
  QCoro::Task<> applying = applyText();
  co_await std::move(applying);
}

// Applies the text whether or not `edited_` is set; `flush` is the call that tests it. Typing
// while an apply is running sets the flag again, so the next flush picks those words up.
QCoro::Task<> SongEditorController::applyText() {
  // Cleared now, so that a second flush behind this one applies nothing more.
  edited_ = false;
  auto applying = queue_.run([this] { return applyInTurn(); });
  co_await std::move(applying);
}

// Called at the start of an apply and again in `saveSong`, since changes of details, arrangements
// and sections reach the store without an apply.
void SongEditorController::refuseUnreadable() const {
  if (!state().problem.isEmpty()) throw StateError(state().problem);
}

QCoro::Task<> SongEditorController::applyInTurn() {
  auto alive = guard();
  // Before the first load there is no deck to cut the text into, so nothing is applied.
  if (!deckId_) co_return;
  refuseUnreadable();
  std::shared_ptr<SlidesRepository> decks = ref_.read(slidesRepositoryProvider);
  QCoro::Task<std::optional<SlideDeck>> reading = decks->getDeck(*deckId_);
  const std::optional<SlideDeck> deck = co_await std::move(reading);
  if (!deck) co_return;
  // The first slide of the template deck serves as the pattern for new slides. It stays none when
  // the deck has no template, or when the template deck is gone or empty, and new slides are then
  // left as built.
  std::optional<Slide> templateSlide;
  if (deck->templateId) {
    QCoro::Task<std::optional<SlideDeck>> readingTemplate = decks->getDeck(*deck->templateId);
    const std::optional<SlideDeck> templateDeck = co_await std::move(readingTemplate);
    if (templateDeck && !templateDeck->slides.isEmpty()) templateSlide = buildOrderedSlides(*templateDeck).first();
  }
  PresentationSettingsController& settings = ref_.read(presentationSettingsProvider.controller());
  // The presets are read only after the settings have loaded, so that the saved ones are seen.
  QCoro::Task<> settingsLoaded = settings.loaded();
  co_await std::move(settingsLoaded);
  const std::vector<SongSectionPreset> presets = sectionPresetsInForce(ref_.read(presentationSettingsProvider).settings);

  const std::optional<QString> templateId = deck->templateId;
  const SongSlideFactory makeSlide = [templateSlide, templateId](const QString& text, qint64 order) {
    // One text goes in and `first` takes the slide made from it, so this relies on getting at
    // least one slide back.
    Slide slide = buildImportedTextSlides({text}, order).first();
    if (templateSlide && templateId) slide = applySlideTemplate(slide, *templateSlide, *templateId);
    return slide;
  };
  const QList<Slide> slides = buildOrderedSlides(*deck);
  // The song and the text are taken from the state here, after the last await before the cut, so
  // words typed while the decks and settings were read are included.
  const std::optional<SongEdit> edit =
      applySongText(makeSlide, slides, presets, state().song, state().text,
                    [] { return generateContentId(QStringLiteral("sec")); });
  // No edit means no lyric line was found: the stored deck and song stay as they are and only the
  // hint is raised.
  if (!edit) {
    if (alive) {
      SongEditorState next = state();
      next.showBlankHint = true;
      setState(std::move(next));
    }
    co_return;
  }
  // The deck is stored before the song, because the song refers to slides by id and those must
  // exist first. If this throws, the song is not saved and `slides_` keeps the earlier deck.
  QCoro::Task<> storing = decks->upsertDeck(deck->copyWith({.slides = edit->slides}));
  co_await std::move(storing);
  // A disposed controller skips its own fields, but the song is still stored.
  if (alive) slides_ = edit->slides;
  QCoro::Task<> saving = saveSong(edit->song);
  co_await std::move(saving);
  if (alive) {
    SongEditorState next = state();
    next.showBlankHint = false;
    setState(std::move(next));
  }
}

QCoro::Task<> SongEditorController::saveSong(Song song) {
  refuseUnreadable();
  auto alive = guard();
  // The state takes the song before the store does, so listeners see the change at once and the
  // next queued change builds on it.
  if (alive) {
    SongEditorState next = state();
    next.song = song;
    setState(std::move(next));
  }
  std::shared_ptr<PresentationsRepository> presentations = ref_.read(presentationsRepositoryProvider);
  // Read again right before the write, so that only the song is replaced and the other fields keep
  // their stored values. A presentation that is gone is not created anew.
  QCoro::Task<std::optional<ContentPresentation>> reading = presentations->getPresentation(presentationId_);
  const std::optional<ContentPresentation> presentation = co_await std::move(reading);
  if (!presentation) co_return;
  QCoro::Task<> updating = presentations->updatePresentation(presentation->copyWith({.song = song}));
  co_await std::move(updating);
}

QCoro::Task<> SongEditorController::changeSong(std::function<std::optional<Song>(const Song&)> change) {
  auto changing = queue_.run([this, change] { return changeInTurn(change); });
  co_await std::move(changing);
}

QCoro::Task<> SongEditorController::changeInTurn(std::function<std::optional<Song>(const Song&)> change) {
  // `change` runs when its turn comes, not when it was queued. New details followed at once by a
  // new arrangement therefore end in a song that holds both.
  const std::optional<Song> next = change(state().song);
  if (!next) co_return;
  QCoro::Task<> saving = saveSong(*next);
  co_await std::move(saving);
}

// Replaces the details as a whole, so the caller passes the full set with its change already in
// it.
QCoro::Task<> SongEditorController::updateDetails(SongDetails details) {
  QCoro::Task<> changing = changeSong([details](const Song& song) -> std::optional<Song> {
    Song next = song;
    next.details = details;
    return next;
  });
  co_await std::move(changing);
}

QCoro::Task<QString> SongEditorController::addArrangement(QString name) {
  // The id is made outside the queued change so that it can be returned; the caller gets it only
  // after the save has ended.
  const QString id = generateContentId(QStringLiteral("arr"));
  QCoro::Task<> changing = changeSong([id, name](const Song& song) -> std::optional<Song> {
    SongArrangement arrangement{.id = id, .name = name};
    for (const SongSection& section : song.sections) arrangement.sectionIds << section.id;
    Song next = song;
    next.arrangements << arrangement;
    return next;
  });
  co_await std::move(changing);
  co_return id;
}

// A blank name changes nothing. An unknown id alters no arrangement.
QCoro::Task<> SongEditorController::renameArrangement(QString arrangementId, QString name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) co_return;
  QCoro::Task<> changing = changeSong([arrangementId, trimmed](const Song& song) -> std::optional<Song> {
    Song next = song;
    for (SongArrangement& arrangement : next.arrangements)
      if (arrangement.id == arrangementId) arrangement.name = trimmed;
    return next;
  });
  co_await std::move(changing);
}

QCoro::Task<> SongEditorController::deleteArrangement(QString arrangementId) {
  QCoro::Task<> changing = changeSong([arrangementId](const Song& song) -> std::optional<Song> {
    Song next = song;
    next.arrangements.removeIf([&](const SongArrangement& a) { return a.id == arrangementId; });
    // Clears the default only when it named the deleted arrangement, so that it does not point at
    // one that is gone.
    if (next.defaultArrangementId == arrangementId) next.defaultArrangementId.reset();
    return next;
  });
  co_await std::move(changing);
}

QCoro::Task<> SongEditorController::setDefaultArrangement(std::optional<QString> arrangementId) {
  QCoro::Task<> changing = changeSong([arrangementId](const Song& song) -> std::optional<Song> {
    Song next = song;
    next.defaultArrangementId = arrangementId;
    return next;
  });
  co_await std::move(changing);
}

// Replaces the whole order. The ids are not checked against the sections, and one id may stand in
// it several times.
QCoro::Task<> SongEditorController::setArrangementSections(QString arrangementId, QList<QString> sectionIds) {
  QCoro::Task<> changing = changeSong([arrangementId, sectionIds](const Song& song) -> std::optional<Song> {
    Song next = song;
    for (SongArrangement& arrangement : next.arrangements)
      if (arrangement.id == arrangementId) arrangement.sectionIds = sectionIds;
    return next;
  });
  co_await std::move(changing);
}

QCoro::Task<> SongEditorController::recolorSection(QString sectionId, qint64 color) {
  QCoro::Task<> changing = changeSong([sectionId, color](const Song& song) -> std::optional<Song> {
    Song next = song;
    for (SongSection& section : next.sections)
      if (section.id == sectionId) section.color = color;
    return next;
  });
  co_await std::move(changing);
}

QCoro::Task<> SongEditorController::renameSection(QString sectionId, QString name) {
  auto renaming = queue_.run([this, sectionId, name] { return renameSectionInTurn(sectionId, name); });
  co_await std::move(renaming);
}

// Changes the header in the text and the name in the song within one turn, so that a later apply
// finds the section under its new name.
QCoro::Task<> SongEditorController::renameSectionInTurn(QString sectionId, QString name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) co_return;
  Song next = state().song;
  const auto section = std::find_if(next.sections.begin(), next.sections.end(),
                                    [&](const SongSection& s) { return s.id == sectionId; });
  if (section == next.sections.end()) co_return;
  // The section's own header line, counted among the lines of its name as the text was written;
  // a section that has no line in it leaves the text alone.
  if (const std::optional<int> occurrence = sectionHeaderOccurrence(state().song, slides_, sectionId)) {
    // `edited_` stays as it was: the text and the song both get the new name, so the rename alone
    // asks for no re-slicing, while typing not yet flushed is kept and remains marked.
    SongEditorState renamed = state();
    renamed.text = renameSectionHeader(renamed.text, section->name, trimmed, *occurrence);
    setState(std::move(renamed));
  }
  // Has to come after the header is rewritten, because the rewrite looks for the old name in
  // `section->name`.
  section->name = trimmed;
  QCoro::Task<> saving = saveSong(next);
  co_await std::move(saving);
}

const ControllerProviderFamily<SongEditorController, QString> songEditorControllerProvider(
    [](Ref& ref, const QString& presentationId) { return std::make_shared<SongEditorController>(ref, presentationId); },
    {.name = "songEditorController"});

const ProviderFamily<std::optional<ContentPresentation>, QString> songPresentationForDeckProvider(
    songPresentationForDeckOf, {.name = "songPresentationForDeck"});

}  // namespace tivro
