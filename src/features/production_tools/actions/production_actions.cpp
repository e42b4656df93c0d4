/*
 * Turns a scripture passage into slides and opens them as a presentation. Both roads start in
 * prepareScriptureSlides, which reads the verses and lays them out with the active template. The
 * library road then clones the slides, writes presentation, deck and playlist entry in one
 * transaction, and opens the result. The transient road overwrites one fixed deck and opens that.
 * Content is written before it is opened, so a failed write opens nothing.
 */
#include "features/production_tools/actions/production_actions.h"

#include "features/content/state/content_providers.h"
#include "features/production_tools/data/production_content_providers.h"
#include "features/scripture/models/scripture_slide_generator.h"
#include "features/scripture/templates/scripture_templates.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/service_workflow/models/collection_refs.h"
#include "features/service_workflow/state/app_workflow_opening_actions.h"
#include "features/slides/data/presentation_writes.h"
#include "features/slides/models/slide_id.h"
#include "features/slides/state/slides_providers.h"

#include <algorithm>

namespace tivro {
namespace {

struct PreparedScriptureSlides {
  QString label;
  QList<Slide> slides;
};

// Parameters are taken by value, here and in the other coroutines, because the body goes on after
// a suspension, when a caller's temporaries may be gone.
QCoro::Task<std::optional<PreparedScriptureSlides>> prepareScriptureSlides(Ref ref, ScripturePassageArgs passage) {
  const std::shared_ptr<ProductionContentRepository> repo = ref.read(productionContentRepositoryProvider);
  // The verses may come in either order: start 18 and end 16 are looked up as 16 to 18.
  const qint64 from = std::min(passage.startVerse, passage.endVerse);
  const qint64 to = std::max(passage.startVerse, passage.endVerse);
  const std::vector<ScriptureVerse> verses =
      co_await repo->getBibleVerses(passage.version, passage.book, passage.chapter, from, to);
  // Ends before the template is read or anything is written; the callers pass the empty result on.
  if (verses.empty()) co_return std::nullopt;
  const ScriptureTemplate look = co_await readActiveScriptureTemplate(ref);
  PreparedScriptureSlides prepared{passage.label, scriptureSlideGenerator.buildSlides(verses, passage.label, look.slide)};
  co_return prepared;
}

void openCreatedPresentation(const Ref& ref, const WorkflowCollectionRef& collection,
                             const ContentPresentation& presentation, const std::optional<QString>& playlistEntryId) {
  PresentationRef open = openedPresentationRef(presentation, collection);
  // Without a collection id the opened reference carries no collection, though the workflow still
  // receives `collection` with its label.
  if (collection.id.isEmpty()) open.collection.reset();
  ref.read(appWorkflowOpeningProvider)->openPresentation(collection, open, false, playlistEntryId);
}

// The name the library road labels its collection with: the active collection's own name only
// when that collection is the library the presentation went into.
QCoro::Task<QString> libraryLabel(Ref ref, std::optional<WorkflowCollectionRef> active, QString libraryId) {
  // An active playlist, or a library other than the target, must not lend its name, so those cases
  // go on to the stored libraries.
  if (active && active->kind == WorkflowCollectionKind::library && active->id == libraryId &&
      !active->name.isEmpty())
    co_return active->name;
  const std::shared_ptr<LibrariesRepository> libraries = ref.read(librariesRepositoryProvider);
  const QList<ContentLibrary> all = co_await libraries->getLibraries();
  // A library with a blank name is passed over like a missing one, and both end at the generic
  // label.
  for (const ContentLibrary& library : all)
    if (library.id == libraryId && !library.name.trimmed().isEmpty()) co_return library.name;
  co_return QStringLiteral("Library");
}

// `entry` is set exactly when a playlist id was given; createAndLoadPresentation relies on that
// when it dereferences it.
struct WrittenPresentation {
  ContentPresentation presentation;
  std::optional<ContentPlaylistEntry> entry;
};

// The presentation, its deck and its playlist entry, through `writers` (one transaction).
QCoro::Task<WrittenPresentation> writeScripturePresentation(PresentationWriters writers, NewPresentation request,
                                                            QList<Slide> slides, std::optional<QString> playlistId) {
  // Creation comes first because the deck is stored under the deck id it returns, and the playlist
  // entry refers to the new presentation's id.
  QCoro::Task<ContentPresentation> making = writers.presentations->createPresentation(request);
  const ContentPresentation created = co_await std::move(making);
  const SlideDeck deck{created.deckId, request.title, slides, slideNowMs(), std::nullopt};
  QCoro::Task<> writing = writers.slides->upsertDeck(deck);
  co_await std::move(writing);
  std::optional<ContentPlaylistEntry> entry;
  if (playlistId) {
    QCoro::Task<ContentPlaylistEntry> appending = writers.playlistEntries->addPresentationToPlaylist(*playlistId, created.id);
    entry = co_await std::move(appending);
  }
  co_return WrittenPresentation{created, entry};
}

// Chooses the destination, writes there and opens the result. An active library receives the
// presentation directly; otherwise the request names no library, and the one used is read back
// from the created presentation.
QCoro::Task<CreatedPresentation> createAndLoadPresentation(Ref ref, bool addToActivePlaylist, QString notes,
                                                           QList<Slide> slides, QString title) {
  // A copy taken once, before the first await, so a collection switch during the writes cannot
  // send the presentation to one place and open it in another.
  const std::optional<WorkflowCollectionRef> active = ref.read(serviceWorkflowProvider).activeCollection;
  std::optional<QString> libraryId;
  if (active && active->kind == WorkflowCollectionKind::library) libraryId = active->id;
  const QList<Slide> clones = cloneSlidesForNewDeck(slides);

  const PresentationWriters writers{.presentations = ref.read(presentationsRepositoryProvider),
                                    .slides = ref.read(slidesRepositoryProvider),
                                    .playlistEntries = ref.read(playlistEntriesRepositoryProvider)};
  NewPresentation asked;
  asked.title = title;
  asked.libraryId = libraryId;
  asked.type = PresentationType::scripture;
  asked.notes = notes;
  QCoro::Task<NewPresentation> completing = withDefaultTransition(writers, asked);
  const NewPresentation request = co_await std::move(completing);
  // A playlist is used only when the caller asked for it and one is active. A blank id counts as
  // none, and the presentation is then opened under its library.
  std::optional<QString> playlistId;
  if (addToActivePlaylist && active && active->kind == WorkflowCollectionKind::playlist) playlistId = active->id;
  if (playlistId && playlistId->trimmed().isEmpty()) playlistId.reset();
  const std::function<QCoro::Task<WrittenPresentation>(PresentationWriters)> write =
      [request, clones, playlistId](PresentationWriters writers) {
        // Uses the writers handed in by the transaction, not the outer ones of the same name, so
        // the three writes commit together. The arguments are copied into the coroutine, which
        // then no longer depends on the captures.
        return writeScripturePresentation(std::move(writers), request, clones, playlistId);
      };
  QCoro::Task<WrittenPresentation> writing = inOneTransaction(writers, write);
  const WrittenPresentation written = co_await std::move(writing);
  const ContentPresentation& created = written.presentation;

  if (playlistId) {
    // Both dereferences in this branch hold: playlistId is set only from an active playlist, and
    // the write fills the entry whenever playlistId is set.
    const ContentPlaylistEntry& entry = *written.entry;
    const WorkflowCollectionRef playlist{*playlistId, active->name.isEmpty() ? QStringLiteral("Playlist") : active->name,
                                         WorkflowCollectionKind::playlist};
    openCreatedPresentation(ref, playlist, created, entry.id);
  } else {
    const QString library = created.libraryId.value_or(QString());
    const QString label = co_await libraryLabel(ref, active, library);
    const WorkflowCollectionRef collection{library, label, WorkflowCollectionKind::library};
    openCreatedPresentation(ref, collection, created, std::nullopt);
  }
  co_return CreatedPresentation{created};
}

// A duration of at least 1 ms decides at once, whatever the extension. With zero or no duration
// the extension decides, ignoring case: "clip.MOV" is a video, "photo.jpg" is not.
bool isVideoPath(const QString& path, std::optional<qint64> durationMs) {
  if (durationMs && *durationMs >= 1) return true;
  const QString lower = path.toLower();
  for (const char* ext : {".mp4", ".mov", ".m4v", ".webm"})
    if (lower.endsWith(QLatin1String(ext))) return true;
  return false;
}

}  // namespace

// Elements get new ids as well as slides, so the copy shares no id with the deck it came from, and
// order and count stay the same.
QList<Slide> cloneSlidesForNewDeck(const QList<Slide>& slides) {
  QList<Slide> out;
  out.reserve(slides.size());
  for (const Slide& slide : slides) {
    QList<SlideElement> elements;
    elements.reserve(slide.elements.size());
    for (const SlideElement& element : slide.elements) elements << element.withId(generateSlideId(QStringLiteral("element")));
    out << slide.copyWith({.id = generateSlideId(QStringLiteral("slide")), .elements = elements, .touch = true});
  }
  return out;
}

Slide applyMediaToSlideBackground(const Slide& slide, const MediaItemRecord& item) {
  const QString path = item.filePath.trimmed();
  std::optional<QString> thumbnail;
  if (item.thumbnailPath && !item.thumbnailPath->trimmed().isEmpty()) thumbnail = item.thumbnailPath->trimmed();
  // The playback settings are written for a picture too. Background fields not named in the
  // changes keep their values.
  SlideBackgroundChanges changes{.imageFit = SlideBackgroundImageFit::fill,
                                 .videoAutoplay = true,
                                 .videoFit = SlideBackgroundImageFit::fill,
                                 .videoLoop = true};
  if (item.type == MediaItemType::video || isVideoPath(path, item.durationMs)) {
    // Each branch sets all four path and key fields, so nothing of the previous background is left
    // behind. emplace() without a value stores a present but empty optional, which clears the
    // field, whereas an untouched one leaves it. A video without a thumbnail clears the old still
    // in the same way.
    changes.videoPath.emplace(path);
    changes.videoMediaKey.emplace(item.mediaKey);
    changes.imagePath.emplace(thumbnail);
    changes.imageMediaKey.emplace();
  } else {
    changes.imagePath.emplace(path);
    changes.imageMediaKey.emplace(item.mediaKey);
    changes.videoPath.emplace();
    changes.videoMediaKey.emplace();
  }
  return slide.copyWith({.background = slide.background.copyWith(changes), .touch = true});
}

QCoro::Task<std::optional<CreatedPresentation>> ProductionActions::createScripturePresentationDetailed(
    bool addToActivePlaylist, ScripturePassageArgs passage) const {
  // A copy in the coroutine's own frame, so the work after a suspension does not reach through the
  // object for it.
  Ref ref = ref_;
  const std::optional<PreparedScriptureSlides> prepared = co_await prepareScriptureSlides(ref, passage);
  if (!prepared) co_return std::nullopt;
  // The version goes into the notes: "KJV" gives "KJV scripture import".
  const QString notes = passage.version + QStringLiteral(" scripture import");
  CreatedPresentation created =
      co_await createAndLoadPresentation(ref, addToActivePlaylist, notes, prepared->slides, prepared->label);
  co_return created;
}

// Same work as the detailed call, reduced to the presentation itself.
QCoro::Task<std::optional<ContentPresentation>> ProductionActions::createScripturePresentation(
    bool addToActivePlaylist, ScripturePassageArgs passage) const {
  const std::optional<CreatedPresentation> created =
      co_await createScripturePresentationDetailed(addToActivePlaylist, passage);
  if (!created) co_return std::nullopt;
  co_return created->presentation;
}

QCoro::Task<std::optional<TransientPresentationLoad>> ProductionActions::prepareTransientScripturePresentation(
    ScripturePassageArgs passage, std::optional<PresentationTransition> transition) const {
  Ref ref = ref_;
  const std::optional<PreparedScriptureSlides> prepared = co_await prepareScriptureSlides(ref, passage);
  if (!prepared) co_return std::nullopt;
  TransientPresentationLoad load = co_await stageTransientScriptureDeck(prepared->slides, prepared->label, transition);
  co_return load;
}

// Also usable with slides made elsewhere; they are stored with the ids they have, not cloned, so
// firstSlideId matches the caller's list.
QCoro::Task<TransientPresentationLoad> ProductionActions::stageTransientScriptureDeck(
    QList<Slide> slides, QString label, std::optional<PresentationTransition> transition) const {
  Ref ref = ref_;
  const std::shared_ptr<SlidesRepository> decks = ref.read(slidesRepositoryProvider);
  // The ids are constants, so each staging takes the place of the one before instead of adding
  // another deck.
  const SlideDeck deck{kTransientScriptureDeckId, label, slides, slideNowMs(), std::nullopt};
  co_await decks->upsertDeck(deck);

  // Read after the deck is written, so collection and transition are those in force at the moment
  // of opening.
  const ServiceWorkflowState workflow = ref.read(serviceWorkflowProvider);
  const std::optional<WorkflowCollectionRef> active = workflow.activeCollection;
  PresentationRef open;
  open.id = kTransientScripturePresentationId;
  open.deckId = kTransientScriptureDeckId;
  open.title = label;
  open.collectionLabel = active && !active->name.isEmpty() ? active->name : QStringLiteral("Scripture");
  open.kind = PresentationKind::presentation;
  // Falls back to the transition of the presentation that is open now, and so must be read before
  // openPresentation replaces it.
  open.transition = transition.value_or(workflow.activePresentation.transition);
  open.collection = active;
  ref.read(appWorkflowOpeningProvider)->openPresentation(active, open, false, std::nullopt);

  TransientPresentationLoad load;
  // first() requires a non-empty list. An empty deck is still written and opened, but reports no
  // first slide.
  if (!slides.isEmpty()) load.firstSlideId = slides.first().id;
  co_return load;
}

// Building the actions reads no other provider, so a change elsewhere does not rebuild them; they
// look things up through the stored ref on each call.
const Provider<std::shared_ptr<ProductionActions>> productionActionsProvider(
    [](Ref& ref) { return std::make_shared<ProductionActions>(ref); }, {.name = "productionActions"});

}  // namespace tivro
