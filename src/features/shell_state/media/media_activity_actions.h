#pragma once
// What the media workspace offers other features: its selected item and its actions. Until the
// media workspace exists nothing is ever selected and no import dialog is offered.
#include "features/media/models/media_item_record.h"
#include "platform/state/state.h"

#include <QList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

inline const auto selectedMediaItemProvider = StateProvider<std::optional<MediaItemRecord>>(
    [](Ref&) { return std::optional<MediaItemRecord>(); }, {.name = "selectedMediaItem"});

// Holds only its Ref. UI thread only.
class MediaActivityActions {
 public:
  explicit MediaActivityActions(Ref ref) : ref_(std::move(ref)) {}

  // The items imported; empty when the dialog was cancelled or nothing came in.
  QCoro::Task<QList<MediaItemRecord>> importMedia();
  // False when there is no slide to put it on.
  QCoro::Task<bool> setAsBackground(MediaItemRecord item);
  QCoro::Task<> sendToAudienceMediaLayer(MediaItemRecord item);
  void selectOnly(const MediaItemRecord& item);

 private:
  Ref ref_;
};

inline const auto mediaActivityActionsProvider = Provider<std::shared_ptr<MediaActivityActions>>(
    [](Ref& ref) { return std::make_shared<MediaActivityActions>(ref); }, {.name = "mediaActivityActions"});

}  // namespace tivro
