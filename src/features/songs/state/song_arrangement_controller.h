#pragma once
// Which arrangement of the open song is cued: the choice belongs to the playlist entry the song
// was opened from (one song, different orders in different services), else to the song itself
// as its default arrangement.
#include "platform/async/serial_queue.h"
#include "platform/state/state.h"

#include <QString>
#include <optional>

namespace tivro {

class SongArrangementController {
 public:
  explicit SongArrangementController(Ref ref) : ref_(std::move(ref)) {}

  // `arrangementId` none: the master order. Not checked against the song's arrangements: an
  // unknown id plays the default arrangement. Calls run in turn.
  QCoro::Task<> setArrangement(std::optional<QString> arrangementId);

 private:
  QCoro::Task<> store(std::optional<QString> arrangementId);

  Ref ref_;
  SerialQueue queue_;
};

extern const Provider<std::shared_ptr<SongArrangementController>> songArrangementControllerProvider;

}  // namespace tivro
