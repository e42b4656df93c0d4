/*
 * Decides whether two output scenes are the same and whether moving from one to the other plays a
 * transition. The two questions are separate: scenes may differ in many fields, such as the clock
 * label, and still share an activation token, in which case the change is shown without a
 * transition.
 */
#include "features/output_management/models/managed_output_scene.h"

namespace tivro {

// Written out by hand because the slides are shared handles and are compared through sameSlide and
// sameSlides. A field added to the struct must be added here too, or scenes differing only in it
// will compare equal.
bool ManagedOutputScene::operator==(const ManagedOutputScene& other) const {
  return role == other.role && kind == other.kind && title == other.title && body == other.body &&
         nextBody == other.nextBody && statusLabel == other.statusLabel && slideId == other.slideId &&
         presentationId == other.presentationId && deckId == other.deckId && sameSlide(slide, other.slide) &&
         sameSlides(preloadSlides, other.preloadSlides) && activationToken == other.activationToken &&
         clockLabel == other.clockLabel && timerLabel == other.timerLabel && overlayMessage == other.overlayMessage &&
         overlayVariant == other.overlayVariant && overlayVisible == other.overlayVisible &&
         transition == other.transition && mediaLayer == other.mediaLayer && propsLayer == other.propsLayer &&
         messageLayer == other.messageLayer && announcementLayer == other.announcementLayer &&
         audience == other.audience && mediaArrived == other.mediaArrived &&
         stageLayoutPreset == other.stageLayoutPreset && stageShowCurrentSlideText == other.stageShowCurrentSlideText &&
         stageShowNextSlideText == other.stageShowNextSlideText &&
         stageShowPresentationTitle == other.stageShowPresentationTitle && stageShowClock == other.stageShowClock &&
         stageShowTimer == other.stageShowTimer && stageShowLabels == other.stageShowLabels &&
         stageSettings == other.stageSettings && stageLook == other.stageLook;
}

std::optional<SceneTransitionPlay> sceneTransitionOf(const std::optional<ManagedOutputScene>& before,
                                                     const std::optional<ManagedOutputScene>& after) {
  // The transition comes from the arriving scene; the one stored in the leaving scene plays no
  // part. Both scenes must exist, so the first scene on an output and the clearing of an output
  // play none.
  if (!before || !after || !after->transition || before->activationToken == after->activationToken) {
    return std::nullopt;
  }
  if (after->transition->type == PresentationTransitionType::cut) return std::nullopt;
  return SceneTransitionPlay{.style = after->transition->style(), .length = after->transition->duration()};
}

}  // namespace tivro
