/*
 * Stores the chosen arrangement on the active playlist entry or, with none active, as the default
 * of the active presentation's song. `setArrangement` only queues the work; `store` reads the
 * workflow state when its turn comes, so the target is what is active then, not what was active at
 * the call.
 */
#include "features/songs/state/song_arrangement_controller.h"

#include "features/content/state/content_providers.h"
#include "features/service_workflow/state/service_workflow_controller.h"

namespace tivro {

QCoro::Task<> SongArrangementController::setArrangement(std::optional<QString> arrangementId) {
  auto storing = queue_.run([this, arrangementId] { return store(arrangementId); });
  co_await std::move(storing);
}

QCoro::Task<> SongArrangementController::store(std::optional<QString> arrangementId) {
  const ServiceWorkflowState workflow = ref_.read(serviceWorkflowProvider);
  if (workflow.activePlaylistEntryId && !workflow.activePlaylistEntryId->trimmed().isEmpty()) {
    // The master order is stored as the empty text so that the entry overrides the song's default.
    std::shared_ptr<PlaylistEntriesRepository> entries = ref_.read(playlistEntriesRepositoryProvider);
    const QString stored = arrangementId.value_or(QString());
    auto setting = entries->setPlaylistEntryArrangement(*workflow.activePlaylistEntryId, stored);
    co_await std::move(setting);
    co_return;
  }
  if (workflow.activePresentation.kind == PresentationKind::none) co_return;
  std::shared_ptr<PresentationsRepository> presentations = ref_.read(presentationsRepositoryProvider);
  // The whole presentation is written back, so it is read fresh here and only its default
  // arrangement is changed. Nothing is stored when it no longer exists or holds no song.
  auto loading = presentations->getPresentation(workflow.activePresentation.id);
  std::optional<ContentPresentation> presentation = co_await std::move(loading);
  if (!presentation || !presentation->song) co_return;
  presentation->song->defaultArrangementId = arrangementId;
  auto updating = presentations->updatePresentation(*presentation);
  co_await std::move(updating);
}

const Provider<std::shared_ptr<SongArrangementController>> songArrangementControllerProvider(
    [](Ref& ref) { return std::make_shared<SongArrangementController>(ref); }, {.name = "songArrangementController"});

}  // namespace tivro
