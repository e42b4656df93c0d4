/*
 * Flattens a role's output state and the caller's inputs into the one map an output window is
 * configured from. The scene's optional layers are first copied into locals, so that a missing
 * scene and a scene without that layer take the same path, and small helpers supply a value when
 * the source is absent. No put depends on a condition, so a missing part changes values but not
 * the set of keys. Nothing is kept between calls.
 */
#include "features/output_windows/services/vovazovor_configure_payload.h"

#include "features/media/models/media_item_record.h"
#include "features/slides/models/slide_channel_value.h"
#include "features/slides/models/slide_enums.h"

namespace tivro {
namespace {

// An absent optional becomes an empty string rather than null, so a reader that expects text under
// the key still finds text.
EncodableValue text(const std::optional<QString>& value) { return value.value_or(QString()); }


}  // namespace

EncodableMap buildVovazovorConfigurePayload(const ManagedOutputWindowState& state,
                                            const VovazovorConfigureInputs& inputs) {
  const std::optional<ManagedOutputScene>& scene = state.scene;
  // A default display stands in for a missing one, so that the reads below need no test of their
  // own.
  const OutputDisplayInfo display = state.display.value_or(OutputDisplayInfo{});
  // Takes a pointer to a text member, so that the test for a missing scene stands in one place;
  // without a scene the value is an empty string.
  const auto sceneText = [&](QString ManagedOutputScene::*field) -> EncodableValue {
    return scene ? (*scene).*field : QString();
  };
  // Unlike the texts, a stage flag does not fall back to an empty value: no scene reads as true,
  // while a present scene's false stays false.
  const auto stageFlag = [&](bool ManagedOutputScene::*field) -> EncodableValue { return !scene || (*scene).*field; };
  const std::optional<AudienceMediaLayerContent> media = scene ? scene->mediaLayer : std::nullopt;
  const std::optional<AudiencePropsLayerContent> props = scene ? scene->propsLayer : std::nullopt;
  const std::optional<AudienceMessageLayerContent> message = scene ? scene->messageLayer : std::nullopt;
  const std::optional<PresentationTransition> transition = scene ? scene->transition : std::nullopt;

  EncodableList preloadSlides;
  if (scene) {
    for (const SharedSlide& slide : scene->preloadSlides) {
      // Empty slide pointers are left out, so the list can be shorter than the scene's and
      // positions need not match: three entries with an empty second one give two slides.
      if (slide) preloadSlides.push_back(slideChannelValue(*slide));
    }
  }

  EncodableMap payload;
  payload.reserve(72);
  const auto put = [&payload](const char* key, EncodableValue value) { payload.set(key, std::move(value)); };
  // InterimOutputWindowView places its window only when this is true and the four bounds below are
  // numbers with a width and height above 0, so the zeros of a missing display move nothing.
  put("applyDisplay", inputs.applyDisplay);
  put("x", display.x);
  put("y", display.y);
  put("width", display.width);
  put("height", display.height);
  // Null, not 0, marks an unknown scale factor; hostWindowId is treated the same way below.
  put("displayScaleFactor", display.displayScaleFactor ? EncodableValue(*display.displayScaleFactor) : EncodableValue());
  put("screenName", display.screenName);
  put("displayId", display.displayId);
  put("activateWindow", inputs.activateWindow);
  put("role", managedOutputRoleName(state.role));
  put("hostWindowId", inputs.hostWindowId ? EncodableValue(*inputs.hostWindowId) : EncodableValue());
  put("title", sceneText(&ManagedOutputScene::title));
  put("subtitle", sceneText(&ManagedOutputScene::nextBody));
  put("body", sceneText(&ManagedOutputScene::body));
  put("slidesLayerActive", sceneSlidesLayerActive(scene));
  put("nextBody", sceneText(&ManagedOutputScene::nextBody));
  put("statusLabel", sceneText(&ManagedOutputScene::statusLabel));
  put("activationToken", sceneText(&ManagedOutputScene::activationToken));
  put("clockLabel", sceneText(&ManagedOutputScene::clockLabel));
  put("timerLabel", sceneText(&ManagedOutputScene::timerLabel));
  put("overlayMessage", sceneText(&ManagedOutputScene::overlayMessage));
  put("overlayVariant", runtimeMessageVariantName(scene ? scene->overlayVariant : RuntimeMessageVariant::info));
  put("overlayVisible", scene && scene->overlayVisible);
  // A missing transition goes out as a cut of 0 ms, so that type and duration agree. The cast
  // makes the duration a 32-bit integer in the payload.
  put("transitionType", transition ? transition->storageKey() : QStringLiteral("cut"));
  put("transitionDurationMs", std::int32_t(transition ? transition->clampedDurationMs() : 0));
  put("stageLayoutPreset", stageLayoutPresetName(scene ? scene->stageLayoutPreset : StageLayoutPreset::presenter));
  put("stageShowCurrentSlideText", stageFlag(&ManagedOutputScene::stageShowCurrentSlideText));
  put("stageShowNextSlideText", stageFlag(&ManagedOutputScene::stageShowNextSlideText));
  put("stageShowPresentationTitle", stageFlag(&ManagedOutputScene::stageShowPresentationTitle));
  put("stageShowClock", stageFlag(&ManagedOutputScene::stageShowClock));
  put("stageShowTimer", stageFlag(&ManagedOutputScene::stageShowTimer));
  put("stageShowLabels", stageFlag(&ManagedOutputScene::stageShowLabels));
  // Both stage objects pass through their JSON form into nested values; without a scene they are
  // null, not an object of defaults.
  put("stageLook", scene ? EncodableValue::fromJson(scene->stageLook.toJson()) : EncodableValue());
  put("stageSettings", scene ? EncodableValue::fromJson(scene->stageSettings.toJson()) : EncodableValue());
  put("mediaLayerType", media ? mediaItemTypeName(media->type) : QString());
  put("mediaLayerKey", media ? media->key : QString());
  put("mediaLayerPath", media ? media->path : QString());
  put("mediaLayerDisplayName", media ? media->displayName : QString());
  put("mediaLayerFit", media ? slideBackgroundImageFitName(media->fit) : QString());
  // The three playback flags read true when there is no media layer, so true here does not mean
  // that a layer is present.
  put("mediaLayerLoop", !media || media->loop);
  put("mediaLayerAutoplay", !media || media->autoplay);
  put("mediaLayerMuted", !media || media->muted);
  // Held to 0..1: a volume of 1.4 goes out as 1.0 and one of -0.2 as 0.0. Without a layer it is
  // 0.0.
  put("mediaLayerVolume", media ? std::clamp(media->volume, 0.0, 1.0) : 0.0);
  put("mediaLayerActivationToken", media ? media->activationToken : QString());
  put("propsLayerType", props ? audiencePropsLayerTypeName(props->type) : QString());
  // Key, path and text are optional within the layer as well, so text() covers two cases at once:
  // no props layer, and a layer that lacks the member.
  put("propsLayerKey", text(props ? props->key : std::nullopt));
  put("propsLayerPath", text(props ? props->path : std::nullopt));
  put("propsLayerDisplayName", props ? props->displayName : QString());
  put("propsLayerText", text(props ? props->text : std::nullopt));
  put("propsLayerPosition", props ? audiencePropPositionPresetName(props->position) : QString());
  put("propsLayerActivationToken", props ? props->activationToken : QString());
  put("messageLayerText", message ? message->text : QString());
  put("messageLayerDisplayName", message ? message->displayName : QString());
  put("messageLayerPosition", message ? audienceMessagePositionPresetName(message->position) : QString());
  put("messageLayerStyle", message ? audienceMessageStylePresetName(message->style) : QString());
  put("messageLayerActivationToken", message ? message->activationToken : QString());
  // Announcements reach the outputs as the scene's own slide and texts, never through these.
  for (const char* key : {"announcementLayerPresentationId", "announcementLayerDeckId", "announcementLayerDisplayName"}) {
    put(key, QString());
  }
  put("announcementLayerSlideIndex", std::int32_t(0));
  put("announcementLayerSlideCount", std::int32_t(0));
  for (const char* key : {"announcementLayerActivationToken", "announcementLayerTitle", "announcementLayerSubtitle",
                          "announcementLayerBody"}) {
    put(key, QString());
  }
  // The empty values keep their kinds: null for a single slide, as for the scene's own slide
  // below, and an empty list for the preloads.
  put("announcementLayerSlide", EncodableValue());
  put("announcementLayerPreloadSlides", EncodableList());
  // Null both without a scene and for a scene that holds no slide. InterimOutputWindowView tests
  // for a map here, and otherwise hides its canvas and paints the body text.
  put("slide", scene && scene->slide ? slideChannelValue(*scene->slide) : EncodableValue());
  put("preloadSlides", std::move(preloadSlides));
  put("performanceProfile", performanceProfileName(inputs.performanceProfile));
  put("vovazovorDiagnosticsOverlayEnabled", inputs.diagnosticsOverlayEnabled);
  put("diagnosticsShortcut", inputs.diagnosticsShortcut);
  return payload;
}

}  // namespace tivro
