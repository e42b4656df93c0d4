/*
 * Each operation derives a whole new state from the current one through copyWith and publishes it
 * with setState, so layers it does not name carry over. New content gets its token from tokens_,
 * which wraps the given clock and makes its microseconds strictly increasing.
 */
#include "features/output_management/state/audience_layer_controller.h"

#include <algorithm>

namespace tivro {

AudienceLayerState AudienceLayerState::copyWith(const AudienceLayerStateChanges& changes) const {
  AudienceLayerState copy;
  // The clear flag is tested first, then a given value, then the current one. An empty optional in
  // the changes means "keep", so only the flag can empty a layer.
  copy.media = changes.clearMedia ? std::nullopt : changes.media ? changes.media : media;
  copy.props = changes.clearProps ? std::nullopt : changes.props ? changes.props : props;
  copy.message = changes.clearMessage ? std::nullopt : changes.message ? changes.message : message;
  copy.mediaVisible = changes.mediaVisible.value_or(mediaVisible);
  copy.propsVisible = changes.propsVisible.value_or(propsVisible);
  copy.messageVisible = changes.messageVisible.value_or(messageVisible);
  return copy;
}

AudienceLayerController::AudienceLayerController(std::shared_ptr<Clock> clock)
    : StateController(AudienceLayerState{}), tokens_(std::move(clock)) {}

qint64 AudienceLayerController::TokenClock::nowUs() const {
  // When the wrapped clock stands still or steps back, the last value plus one is used: after 500,
  // a reading of 500 or 480 gives 501, and a reading of 900 gives 900.
  lastUs_ = std::max(clock_->nowUs(), lastUs_ + 1);
  return lastUs_;
}

void AudienceLayerController::sendMediaItem(const MediaItemRecord& item) {
  setState(state().copyWith({.media = AudienceMediaLayerContent::fromMediaItem(item, tokens_)}));
}

bool AudienceLayerController::sendPropsImageItem(const MediaItemRecord& item) {
  if (item.type != MediaItemType::image) return false;
  setState(state().copyWith({.props = AudiencePropsLayerContent::imageFromMediaItem(item, tokens_)}));
  return true;
}

void AudienceLayerController::showMessage(const QString& text, AudienceMessageStylePreset style) {
  const QString trimmed = text.trimmed();
  // Returns before setState, so a message already on show stays.
  if (trimmed.isEmpty()) return;
  const auto message = AudienceMessageLayerContent::fromText(trimmed, AudienceMessagePositionPreset::bottomCenter,
                                                             style, std::nullopt, tokens_);
  setState(state().copyWith({.message = message, .messageVisible = true}));
}

void AudienceLayerController::setMessageVisible(bool visible) {
  setState(state().copyWith({.messageVisible = visible}));
}

const ControllerProvider<AudienceLayerController> audienceLayerProvider(
    [](Ref& ref) { return std::make_shared<AudienceLayerController>(ref.read(clockProvider)); },
    {.name = "audienceLayer"});

}  // namespace tivro
