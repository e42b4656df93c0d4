#include "features/output_management/state/audience_layer_controller.h"

namespace tivro {

AudienceLayerState AudienceLayerState::copyWith(const AudienceLayerStateChanges& changes) const {
  AudienceLayerState copy;
  copy.media = changes.clearMedia ? std::nullopt : changes.media ? changes.media : media;
  copy.props = changes.clearProps ? std::nullopt : changes.props ? changes.props : props;
  copy.message = changes.clearMessage ? std::nullopt : changes.message ? changes.message : message;
  copy.mediaVisible = changes.mediaVisible.value_or(mediaVisible);
  copy.propsVisible = changes.propsVisible.value_or(propsVisible);
  copy.messageVisible = changes.messageVisible.value_or(messageVisible);
  return copy;
}

}  // namespace tivro
