/*
 * Puts audio tracks in name order, writes their times as clock text, and adds or removes a track.
 * An added or removed track raises the shared library revision, which the list provider watches,
 * so the list is read again without being told what changed. Removal involves two more pieces: the
 * playback controller first fades the track out if it is loaded, then deleteMediaRecords takes the
 * row and the files. The Ref is checked after a wait before it is used again.
 */
#include "features/media_library/state/audio_library.h"

#include <algorithm>

#include "features/media_library/state/media_activity_actions.h"

namespace tivro {
namespace {

// The hours part appears once there is at least one hour, and the leading part is not padded: 75
// gives "1:15", 3675 gives "1:01:15". The callers clamp negatives to zero first.
QString clockText(qint64 totalSeconds) {
  const qint64 hours = totalSeconds / 3600;
  const qint64 minutes = (totalSeconds / 60) % 60;
  const qint64 seconds = totalSeconds % 60;
  const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
  if (hours > 0) return QString::number(hours) + u':' + two(minutes) + u':' + two(seconds);
  return QString::number(minutes) + u':' + two(seconds);
}

void bumpMediaRevision(const Ref& ref) {
  auto& revision = ref.read(mediaLibraryRevisionProvider.controller());
  revision.setState(revision.state() + 1);
}

}  // namespace

// Names that are equal in lower case keep the order they came in, because the sort is stable.
QList<MediaItemRecord> orderAudioTracks(QList<MediaItemRecord> items) {
  std::stable_sort(items.begin(), items.end(), [](const MediaItemRecord& a, const MediaItemRecord& b) {
    return QString::compare(a.displayName.toLower(), b.displayName.toLower(), Qt::CaseSensitive) < 0;
  });
  return items;
}

QString formatAudioTimeLeft(std::chrono::microseconds position, std::chrono::microseconds duration) {
  if (duration.count() <= 0) return QStringLiteral("-");
  // A position past the end counts as nothing left. 74,200 ms left becomes (74200 + 999) / 1000 =
  // 75, shown as −1:15, so zero appears only when less than a millisecond remains.
  const qint64 leftMs = std::max<qint64>(0, (duration - position).count() / 1000);
  return QChar(0x2212) + clockText((leftMs + 999) / 1000);
}

QString formatAudioClock(std::chrono::microseconds duration) {
  return clockText(std::max<qint64>(0, duration.count()) / 1'000'000);
}

QString formatAudioTotal(std::chrono::microseconds duration) {
  return duration.count() <= 0 ? QStringLiteral("-") : formatAudioClock(duration);
}

QCoro::Task<std::optional<MediaItemRecord>> AudioLibraryActions::addAudio() {
  Ref ref = ref_;
  const std::shared_ptr<MediaImportService> service = ref.read(mediaImportServiceProvider);
  QCoro::Task<std::optional<MediaItemRecord>> importing = service->pickAndImport();
  std::optional<MediaItemRecord> record = co_await std::move(importing);
  if (record && ref.mounted()) bumpMediaRevision(ref);
  co_return record;
}

QCoro::Task<> AudioLibraryActions::removeAudio(MediaItemRecord record) {
  Ref ref = ref_;
  // Asked before the fade and kept, because it decides later whether the channel must be emptied.
  const bool wasLoaded = ref.read(audioPlaybackControllerProvider).mediaKey == record.mediaKey;
  if (wasLoaded) {
    QCoro::Task<> fading = ref.read(audioPlaybackControllerProvider.controller()).stop();
    co_await std::move(fading);
    // Nothing has been deleted yet, so leaving here keeps the track whole.
    if (!ref.mounted()) co_return;
  }
  const QList<MediaItemRecord> records{record};
  // Held back so that the refresh below runs before the caller sees the error.
  std::exception_ptr failure;
  try {
    QCoro::Task<qint64> deleting = deleteMediaRecords(ref, records);
    co_await std::move(deleting);
  } catch (...) {
    failure = std::current_exception();
  }
  // The row goes before the files, so even when a file stayed the track has left the library.
  if (ref.mounted()) {
    if (wasLoaded) ref.read(audioPlaybackControllerProvider.controller()).clear();
    bumpMediaRevision(ref);
  }
  if (failure) std::rethrow_exception(failure);
}

const FutureProvider<QList<MediaItemRecord>> audioLibraryItemsProvider(
    [](Ref ref) -> QCoro::Task<QList<MediaItemRecord>> {
      ref.watch(mediaLibraryRevisionProvider);
      ref.watch(librarySessionKeyProvider);  // a restored library reads afresh
      const auto repository = ref.watch(productionContentRepositoryProvider);
      const MediaItemsQuery query{.type = MediaItemType::audio};
      QCoro::Task<QList<MediaItemRecord>> reading = repository->getMediaItems(kAudioLibraryLimit, query);
      QList<MediaItemRecord> items = co_await std::move(reading);
      co_return orderAudioTracks(std::move(items));
    },
    {.name = "audioLibraryItems"});

const Provider<std::shared_ptr<AudioLibraryActions>> audioLibraryActionsProvider(
    [](Ref& ref) { return std::make_shared<AudioLibraryActions>(ref); }, {.name = "audioLibraryActions"});

}  // namespace tivro
