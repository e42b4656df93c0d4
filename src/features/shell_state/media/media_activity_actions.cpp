/*
 * Hands a media item on to the state that acts on it, the audience layer's controller or the
 * selection provider, and keeps no item itself.
 */
#include "features/shell_state/media/media_activity_actions.h"

#include "features/output_management/state/audience_layer_controller.h"

namespace tivro {

QCoro::Task<QList<MediaItemRecord>> MediaActivityActions::importMedia() { co_return QList<MediaItemRecord>(); }

QCoro::Task<bool> MediaActivityActions::setAsBackground(MediaItemRecord) { co_return false; }

QCoro::Task<> MediaActivityActions::sendToAudienceMediaLayer(MediaItemRecord item) {
  ref_.read(audienceLayerProvider.controller()).sendMediaItem(item);
  co_return;
}

// Replaces whatever was selected; the provider holds one item at most.
void MediaActivityActions::selectOnly(const MediaItemRecord& item) {
  ref_.read(selectedMediaItemProvider.controller()).setState(item);
}

}  // namespace tivro
