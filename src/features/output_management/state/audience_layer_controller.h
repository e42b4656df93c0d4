#pragma once
#include <QString>
#include <memory>
#include <optional>

#include "features/media/models/media_item_record.h"
#include "features/output_management/models/audience_layer_models.h"
#include "platform/async/clock.h"
#include "platform/state/state.h"

namespace tivro {

struct AudienceLayerStateChanges {
  std::optional<AudienceMediaLayerContent> media{};
  std::optional<AudiencePropsLayerContent> props{};
  std::optional<AudienceMessageLayerContent> message{};
  std::optional<bool> mediaVisible{};
  std::optional<bool> propsVisible{};
  std::optional<bool> messageVisible{};
  bool clearMedia = false;  // each clear flag wins over the value given for it
  bool clearProps = false;
  bool clearMessage = false;
  bool clearAnnouncement = false;
};

// The four audience layers. Nothing fills the announcement slot, so it stays empty.
struct AudienceLayerState {
  std::optional<AudienceMediaLayerContent> media{};
  std::optional<AudiencePropsLayerContent> props{};
  std::optional<AudienceMessageLayerContent> message{};
  std::optional<AudienceAnnouncementLayerContent> announcement{};
  bool mediaVisible = true;    // set whenever media is sent; nothing reads it
  bool propsVisible = true;    // set whenever a prop is sent; nothing reads it
  bool messageVisible = true;  // whether the message layer is shown

  bool operator==(const AudienceLayerState&) const = default;

  // The announcement is none in every copy.
  AudienceLayerState copyWith(const AudienceLayerStateChanges& changes) const;
};

// The layer a media item is sent to from the media workspace.
enum class AudienceLayerSendTarget { media, props };

// Thread: UI thread only.
class AudienceLayerController : public StateController<AudienceLayerState> {
 public:
  // Activation tokens carry `clock`'s microseconds.
  explicit AudienceLayerController(std::shared_ptr<Clock> clock = systemClock());

  // The media layer shows the item (filling the output, looping, muted) until it is cleared.
  void sendMediaItem(const MediaItemRecord& item);
  // Pictures only: false, and nothing changes, for a video or audio item.
  bool sendPropsImageItem(const MediaItemRecord& item);
  // Shows the trimmed text at the bottom centre; a blank text changes nothing.
  void showMessage(const QString& text, AudienceMessageStylePreset style);
  // The message keeps its content while hidden.
  void setMessageVisible(bool visible);

  void clearMedia() { setState(state().copyWith({.clearMedia = true})); }
  void clearProps() { setState(state().copyWith({.clearProps = true})); }
  // The message's visibility stays as it was.
  void clearMessage() { setState(state().copyWith({.clearMessage = true})); }
  void clearAnnouncement() { setState(state().copyWith({.clearAnnouncement = true})); }

 private:
  // Each send's token is distinct, also for two sends within one microsecond.
  class TokenClock final : public Clock {
   public:
    explicit TokenClock(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {}
    qint64 nowMs() const override { return clock_->nowMs(); }
    qint64 nowUs() const override;

   private:
    std::shared_ptr<Clock> clock_;
    mutable qint64 lastUs_ = 0;
  };
  TokenClock tokens_;
};

// One set of layers for the life of the container; a library switch leaves them as they are.
extern const ControllerProvider<AudienceLayerController> audienceLayerProvider;

}  // namespace tivro
