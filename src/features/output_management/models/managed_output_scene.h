#pragma once
// Everything one output shows, derived for the audience and for the stage role.
#include <QString>
#include <chrono>
#include <optional>
#include <vector>

#include "features/output_management/models/audience_layer_models.h"
#include "features/output_management/models/output_management_state.h"
#include "shared/settings/stage_display_settings.h"
#include "features/output_management/models/stage_look.h"
#include "features/production_tools/models/production_runtime_state.h"
#include "features/slides/models/shared_slide.h"
#include "scene/audience_scene.h"
#include "shared/settings/presentation_transition.h"

namespace tivro {

enum class ManagedOutputSceneKind { presentation, stageConfidence };

struct ManagedOutputScene {
  ManagedOutputRole role = ManagedOutputRole::audience;
  ManagedOutputSceneKind kind = ManagedOutputSceneKind::presentation;
  QString title{};
  QString body{};
  QString nextBody{};  // audience: the frame's subtitle; stage: the next slide's summary
  QString statusLabel{};
  std::optional<QString> slideId{};
  std::optional<QString> presentationId{};
  std::optional<QString> deckId{};
  SharedSlide slide{};  // none: nothing on the slide layer
  std::vector<SharedSlide> preloadSlides{};  // the slides that follow, for the players to ready
  QString activationToken{};
  QString clockLabel{};
  QString timerLabel{};
  QString overlayMessage{};
  RuntimeMessageVariant overlayVariant = RuntimeMessageVariant::info;
  bool overlayVisible = false;
  std::optional<PresentationTransition> transition{};
  std::optional<AudienceMediaLayerContent> mediaLayer{};
  std::optional<AudiencePropsLayerContent> propsLayer{};
  std::optional<AudienceMessageLayerContent> messageLayer{};
  std::optional<AudienceAnnouncementLayerContent> announcementLayer{};
  // What every output draws of the audience, built once where the scene is made; none for the
  // stage and for a scene not yet published.
  std::optional<AudienceScene> audience{};
  bool mediaArrived = false;  // awaited media came for this activation: the completed scene fades in
  StageLayoutPreset stageLayoutPreset = StageLayoutPreset::presenter;
  bool stageShowCurrentSlideText = true;
  bool stageShowNextSlideText = true;
  bool stageShowPresentationTitle = true;
  bool stageShowClock = true;
  bool stageShowTimer = true;
  bool stageShowLabels = true;
  StageDisplaySettings stageSettings{};
  StageLook stageLook{};

  // The slides by value: two scenes sharing equal slides are equal.
  bool operator==(const ManagedOutputScene& other) const;
};

// A stage scene's layout and the preset and show flags taken from it.
inline void applyStageSettings(ManagedOutputScene& scene, const StageDisplaySettings& settings) {
  scene.stageLayoutPreset = settings.layoutPreset;
  scene.stageShowCurrentSlideText = settings.showCurrentSlideText;
  scene.stageShowNextSlideText = settings.showNextSlideText;
  scene.stageShowPresentationTitle = settings.showPresentationTitle;
  scene.stageShowClock = settings.showClock;
  scene.stageShowTimer = settings.showTimer;
  scene.stageShowLabels = settings.showLabels;
  scene.stageSettings = settings;
}

// How `after` comes in over `before` on an output, as the projector plays it: a new activation
// whose transition is not a cut; none for a cut or the same activation. Its frames are
// drawn::PaintTransitionFrame of the two finished pictures.
struct SceneTransitionPlay {
  drawn::TransitionStyle style = drawn::TransitionStyle::CrossFade;
  std::chrono::milliseconds length{0};
};
std::optional<SceneTransitionPlay> sceneTransitionOf(const std::optional<ManagedOutputScene>& before,
                                                     const std::optional<ManagedOutputScene>& after);

}  // namespace tivro
