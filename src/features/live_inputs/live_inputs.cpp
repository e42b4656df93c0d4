/*
 * Narrows the workflow, the database, the slides, the playlist entry and the settings down to
 * plain values, each behind a provider. The functions ending in Of do the reading and the
 * providers at the end wrap them, so a change in a watched source runs the function again. The
 * readers that need a library check the database first and answer none without one. Song lookup
 * goes through openPresentationProvider, then a record stream keyed by the presentation's id.
 */
#include "features/live_inputs/live_inputs.h"

#include "features/content/state/content_providers.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/settings/state/presentation_settings_controller.h"
#include "features/slides/state/slides_providers.h"
#include "shared/database/app_database_provider.h"
#include "state/settings/app_appearance.h"

namespace tivro {
namespace {

// Holds the repository and the database together, since getDeck needs the one and published the
// other. Both are shared, so a reader kept by a caller stays usable after the provider has moved
// on.
class RepositoryDeckReader final : public DeckReader {
 public:
  RepositoryDeckReader(std::shared_ptr<SlidesRepository> repository, std::shared_ptr<SqlDatabase> database)
      : repository_(std::move(repository)), database_(std::move(database)) {}
  QCoro::Task<std::optional<SlideDeck>> getDeck(QString deckId) override { return repository_->getDeck(std::move(deckId)); }
  QCoro::Task<> published() override { return database_->watchesSettled(); }

 private:
  std::shared_ptr<SlidesRepository> repository_;
  std::shared_ptr<SqlDatabase> database_;
};

// The open presentation's stored record, live; one none for a blank id.
const auto openPresentationRecordProvider = StreamProviderFamily<std::optional<ContentPresentation>, QString>(
    [](Ref& ref, StreamSink<std::optional<ContentPresentation>> sink, const QString& presentationId) {
      // The none must be sent: a stream that stays silent would leave its watchers without a
      // value.
      if (presentationId.trimmed().isEmpty()) {
        sink.add(std::nullopt);
        return;
      }
      auto repo = ref.watch(presentationsRepositoryProvider);
      feedFromWatch(ref, repo->watchPresentation(presentationId, sinkListener(sink), sinkErrors(sink)));
    },
    {.name = "openPresentationRecord"});

// A named function gives select one fixed selector, so watchers follow just this switch.
bool showsCopyright(const PresentationSettingsState& state) { return state.settings.showSongCopyright; }

}  // namespace

DeckReader::~DeckReader() = default;

// The default has no watches to wait for and completes at once; RepositoryDeckReader overrides it
// with the database's own wait.
QCoro::Task<> DeckReader::published() { co_return; }

OpenPresentation openPresentationOf(Ref& ref) {
  const PresentationRef open = ref.watch(serviceWorkflowProvider.select(&ServiceWorkflowState::activePresentation));
  // The default value has isOpen false and blank ids, so callers test isOpen and not the id.
  if (open.kind == PresentationKind::none) return {};
  return {.isOpen = true, .id = open.id, .deckId = open.deckId, .title = open.title, .transition = open.transition};
}

std::shared_ptr<DeckReader> deckReaderOf(Ref& ref) {
  std::shared_ptr<TivroDatabase> database = ref.watch(appDatabaseProvider);
  if (!database) return nullptr;
  return std::make_shared<RepositoryDeckReader>(ref.watch(slidesRepositoryProvider), std::move(database));
}

std::optional<SlideDeck> openDeckOf(Ref& ref) {
  // Returns before the deck provider is watched, so nothing is asked of it until a library is
  // open.
  if (!ref.watch(appDatabaseProvider)) return std::nullopt;
  const AsyncValue<std::optional<SlideDeck>> deck = ref.watch(activeSlideDeckProvider);
  // The pointer is null while the stream has no value; a value that is present can still be none.
  const std::optional<SlideDeck>* value = deck.value();
  return value ? *value : std::nullopt;
}

std::optional<Song> openSongSourceOf(Ref& ref) {
  const OpenPresentation open = ref.watch(openPresentationProvider);
  if (!open.isOpen || !ref.watch(appDatabaseProvider)) return std::nullopt;
  const AsyncValue<std::optional<ContentPresentation>> record = ref.watch(openPresentationRecordProvider(open.id));
  const std::optional<ContentPresentation>* value = record.value();
  // Two layers are checked: no value yet, and a value saying there is no such record.
  if (!value || !*value) return std::nullopt;
  return (*value)->song;
}

std::optional<QString> activeEntryArrangementIdOf(Ref& ref) {
  if (!ref.watch(appDatabaseProvider)) return std::nullopt;
  const AsyncValue<std::optional<ContentPlaylistEntryRecord>> record = ref.watch(activeServiceItemRecordProvider);
  const std::optional<ContentPlaylistEntryRecord>* value = record.value();
  if (!value || !*value) return std::nullopt;
  // Passed on as stored, so an empty id stays distinct from none.
  return (*value)->entry.arrangementId;
}

bool songCopyrightEnabledOf(Ref& ref) { return ref.watch(presentationSettingsProvider.select(showsCopyright)); }

bool boothAppearanceOf(Ref& ref) { return ref.watch(effectiveAppearanceProvider).booth; }

const Provider<OpenPresentation> openPresentationProvider(openPresentationOf, {.name = "openPresentation"});

const Provider<std::shared_ptr<DeckReader>> deckReaderProvider(deckReaderOf, {.name = "deckReader"});

const Provider<std::optional<SlideDeck>> openDeckProvider(openDeckOf, {.name = "openDeck"});

const Provider<std::optional<Song>> openSongSourceProvider(openSongSourceOf, {.name = "openSongSource"});

const Provider<std::optional<QString>> activeEntryArrangementIdProvider(
    activeEntryArrangementIdOf, {.name = "activeEntryArrangementId"});

const Provider<bool> songCopyrightEnabledProvider(songCopyrightEnabledOf, {.name = "songCopyrightEnabled"});

const Provider<bool> boothAppearanceProvider(boothAppearanceOf, {.name = "boothAppearance"});

}  // namespace tivro
