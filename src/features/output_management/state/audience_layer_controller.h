#pragma once
#include <optional>

#include "features/output_management/models/audience_layer_models.h"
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

// Thread: UI thread only.
class AudienceLayerController : public StateController<AudienceLayerState> {
 public:
  AudienceLayerController() : StateController(AudienceLayerState{}) {}

  void clearMedia() { setState(state().copyWith({.clearMedia = true})); }
  void clearProps() { setState(state().copyWith({.clearProps = true})); }
  // The message's visibility stays as it was.
  void clearMessage() { setState(state().copyWith({.clearMessage = true})); }
  void clearAnnouncement() { setState(state().copyWith({.clearAnnouncement = true})); }
};

// One set of layers for the life of the container; a library switch leaves them as they are.
inline const auto audienceLayerProvider = ControllerProvider<AudienceLayerController>(
    [](Ref&) { return std::make_shared<AudienceLayerController>(); }, {.name = "audienceLayer"});

}  // namespace tivro
