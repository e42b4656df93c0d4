/*
 * Turns writes to the media table into steps of one integer. The watch reads nothing from the
 * table, as the notification alone matters. It calls changed(), which waits for the event loop, so
 * three writes in a row move the state once, say from 4 to 5.
 */
#include "shared/database/media_library_revision.h"

#include <QTimer>
#include <utility>

#include "shared/database/app_database_provider.h"

namespace tivro {

MediaLibraryRevision::MediaLibraryRevision(std::shared_ptr<TivroDatabase> database) : ValueController<int>(0) {
  if (!database) return;
  // The watch answers once at once (the start, not a change) and then after each change.
  auto first = std::make_shared<bool>(true);
  const Guard alive = guard();
  std::function<QCoro::Task<int>(SqlExecutor)> nothing = [](SqlExecutor) -> QCoro::Task<int> { co_return 0; };
  std::function<void(int)> deliver = [this, alive, first](int) {
    if (std::exchange(*first, false) || !alive) return;
    changed();
  };
  watch_ = database->watch<int>({database->mediaItems().actualTableName()}, std::move(nothing), std::move(deliver));
}

void MediaLibraryRevision::changed() {
  if (std::exchange(pending_, true)) return;
  QTimer::singleShot(0, [this, alive = guard()] {
    if (!alive) return;
    // Cleared before setState, so a change made by a listener schedules another step instead of
    // being dropped.
    pending_ = false;
    setState(state() + 1);
  });
}

const ControllerProvider<MediaLibraryRevision> mediaLibraryRevisionProvider(
    [](Ref& ref) { return std::make_shared<MediaLibraryRevision>(ref.watch(appDatabaseProvider)); },
    {.name = "mediaLibraryRevision"});

}  // namespace tivro
