#pragma once
// The audio library: the tracks of the audio channel, imported into managed storage like
// pictures and videos and listed apart from them; adding and removing tracks; the time texts
// of the audio section.
#include "features/media/models/media_item_record.h"
#include "features/media_library/state/audio_playback_controller.h"
#include "features/media_library/state/media_activity_state.h"

#include <QList>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace tivro {

inline constexpr int kAudioLibraryLimit = 500;

// The most recently updated tracks, in name order (lower case, code units).
QList<MediaItemRecord> orderAudioTracks(QList<MediaItemRecord> items);

extern const FutureProvider<QList<MediaItemRecord>> audioLibraryItemsProvider;

// Holds only its Ref. UI thread only.
class AudioLibraryActions {
 public:
  explicit AudioLibraryActions(Ref ref) : ref_(std::move(ref)) {}

  // One audio file the operator picks, imported; none when cancelled.
  QCoro::Task<std::optional<MediaItemRecord>> addAudio();
  // Fades the track out first when it is the one loaded, then deletes its row and its copy
  // (rows first, shared files kept) and leaves the channel empty.
  QCoro::Task<> removeAudio(MediaItemRecord record);

 private:
  Ref ref_;
};

extern const Provider<std::shared_ptr<AudioLibraryActions>> audioLibraryActionsProvider;

// "−1:15" of what is left (rounded up to the second); "-" without a duration.
QString formatAudioTimeLeft(std::chrono::microseconds position, std::chrono::microseconds duration);
// "1:01", "1:00:00": whole seconds, truncated; negative counts as zero.
QString formatAudioClock(std::chrono::microseconds duration);
// "-" without a duration, else the clock text.
QString formatAudioTotal(std::chrono::microseconds duration);

}  // namespace tivro
