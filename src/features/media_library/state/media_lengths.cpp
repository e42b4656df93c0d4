/*
 * Looks up missing lengths of video and audio rows in the background and counts in its state how
 * many were found. The provider builds the filler and calls schedule() at the start and whenever
 * the media revision changes; schedule() defers run(), which repeats pass() while again_ is set.
 * The flags running_ and again_ keep passes from overlapping. After each wait the guard tells
 * whether the filler still exists, before its members are touched.
 */
#include "features/media_library/state/media_lengths.h"

#include <QTimer>

#include "features/account/state/current_workspace_scope.h"
#include "platform/media/local_media_file.h"
#include "features/media_library/state/media_activity_state.h"
#include "features/production_tools/data/sql_production_content_repository.h"
#include "platform/log/log.h"
#include "shared/database/app_database_provider.h"
#include "shared/database/workspace_scope.h"

namespace tivro {

MediaLengthFiller::MediaLengthFiller(std::shared_ptr<MediaImportService> service, std::shared_ptr<TivroDatabase> database)
    : StateController<int>(0), service_(std::move(service)), database_(std::move(database)) {}

void MediaLengthFiller::schedule() {
  if (!service_ || !database_) return;
  if (running_) {
    again_ = true;
    return;
  }
  // Set before the timer fires, so more calls in this turn only set again_, which run() clears
  // before its first pass; that pass covers them too.
  running_ = true;
  QTimer::singleShot(0, [this, alive = guard()] {
    if (alive) run();
  });
}

QCoro::Task<> MediaLengthFiller::run() {
  const Guard alive = guard();
  try {
    do {
      again_ = false;
      QCoro::Task<bool> going = pass();
      const bool stillHere = co_await std::move(going);
      // pass() returned false because the filler is gone, so not even again_ may be read.
      if (!stillHere) co_return;
    } while (again_);
  } catch (...) {
    logError(u"media.lengthsFailed", std::current_exception());
  }
  if (alive) running_ = false;
}

QCoro::Task<bool> MediaLengthFiller::pass() {
  const Guard alive = guard();
  // Copies keep the database, which `t` points into, and the service alive over the waits, even if
  // the filler is destroyed.
  const std::shared_ptr<TivroDatabase> db = database_;
  const std::shared_ptr<MediaImportService> service = service_;
  const MediaItemsTable& t = db->mediaItems();
  const QString workspace = service->workspaceId();
  const SqlQuery query{.where = inWorkspace(t.workspaceId(), workspace.isEmpty() ? std::nullopt : std::optional(workspace)) &&
                                t.mediaType().isIn({mediaItemTypeName(MediaItemType::video), mediaItemTypeName(MediaItemType::audio)}) &&
                                t.durationMs().isNull(),
                       .orderBy = {{t.updatedAt(), true}, {t.id(), true}}};
  const std::vector<MediaItemRow> rows = co_await db->selectRows(t, query);
  if (!alive) co_return false;
  for (const MediaItemRow& row : rows) {
    // Without this, every revision change would open again the files that gave no length.
    if (tried_.contains(row.id)) continue;
    const MediaItemRecord record = mediaRecordOfRow(row);
    QCoro::Task<MediaItemRecord> filling = service->fillMissingLength(record);
    const MediaItemRecord filled = co_await std::move(filling);
    if (!alive) co_return false;
    // A file still downloading is left for a later pass.
    if (filled.durationMs || isLocalMediaFile(record.filePath)) tried_.insert(row.id);
    if (filled.durationMs) setState(state() + 1);
  }
  co_return true;
}

const ControllerProvider<MediaLengthFiller> mediaLengthFillerProvider(
    [](Ref& ref) {
      // A change in any watched value builds a new filler, with an empty tried_.
      const bool ready = ref.watch(currentWorkspaceScopeProvider.select(&CurrentWorkspaceScope::isReady));
      ref.watch(librarySessionKeyProvider);
      const std::shared_ptr<TivroDatabase> database = ref.watch(appDatabaseProvider);
      std::shared_ptr<MediaImportService> service = ready && database ? ref.watch(mediaImportServiceProvider) : nullptr;
      auto filler = std::make_shared<MediaLengthFiller>(std::move(service), database);
      // Weak, so the listener does not keep the filler alive.
      ref.listen(mediaLibraryRevisionProvider, [weak = std::weak_ptr(filler)](const int&) {
        if (const auto f = weak.lock()) f->schedule();
      });
      filler->schedule();
      return filler;
    },
    {.name = "mediaLengthFiller"});

void startMediaLengths(ProviderContainer& container) {
  try {
    container.read(mediaLengthFillerProvider);
  } catch (...) {
    logError(u"media.lengthsNotStarted", std::current_exception());
  }
}

}  // namespace tivro
