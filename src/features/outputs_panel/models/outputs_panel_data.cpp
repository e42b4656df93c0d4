/*
 * Gathers what the output inspector draws into one value: a read step watches the providers, and a
 * build step working on plain inputs turns them into the snapshot. The staged frame becomes a
 * scene twice on that path, first bare to learn whether managed media are needed, then with media
 * and output size for the result. The transition that the controls edit is read apart from the
 * snapshot, from scripture or from the open presentation. What a reader watches on a run decides
 * which changes make its provider run again.
 */
#include "features/outputs_panel/models/outputs_panel_data.h"

#include "features/commands/shortcuts_providers.h"
#include "features/content/models/content_ids.h"
#include "features/output_management/live/audience_scene_publisher.h"
#include "features/output_management/services/audience_output_scene.h"
#include "features/output_management/state/anything_on_air_provider.h"
#include "features/outputs_panel/models/live_presentation.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "state/app_layout/app_layout_controller.h"

namespace tivro {
namespace {

// Pairs each layer with the command that clears it; a kind left out here would get no entry in
// `layerKeys`. The order has no effect, as the keys go into a map sorted by kind.
const std::pair<InspectorLayerKind, const char*> kLayerClearCommands[] = {
    {InspectorLayerKind::messages, "presentation.clearMessages"},
    {InspectorLayerKind::props, "presentation.clearProps"},
    {InspectorLayerKind::announcements, "presentation.clearAnnouncements"},
    {InspectorLayerKind::slide, "presentation.clearSlide"},
    {InspectorLayerKind::media, "presentation.clearMedia"},
};

}  // namespace

std::optional<ManagedOutputScene> previewSceneFor(const std::optional<PresentationFrame>& frame,
                                                  const MediaByKey& mediaByKey, QSizeF outputSize) {
  if (!frame) return std::nullopt;
  PresentationRuntimeState alone;
  // The frame is put in a fresh runtime state as its live content, so the frame now on air and the
  // rest of the running state do not enter the scene.
  alone.liveContent = *frame;
  std::optional<ManagedOutputScene> scene = deriveAudienceOutputScene(alone, QString(), {}, QString());
  // Publishing takes the scene by move and the assignment fills the optional again. A frame that
  // makes no scene skips this and stays none.
  if (scene) scene = publishAudienceScene(std::move(*scene), outputSize, VovazovorSceneBuilder());
  return resolveRightPanelPreviewSceneMediaPaths(scene, mediaByKey);
}

Za4OutputInspectorData buildOutputInspectorData(const OutputInspectorDataInputs& in, const MediaByKey& previewMedia) {
  Za4OutputInspectorData data;
  const bool audience = in.panel.selectedRole == ManagedOutputRole::audience;
  data.audienceScene = in.panel.audienceScene;
  const std::optional<OutputDisplayInfo> shape = in.outputs.displayForRole(ManagedOutputRole::audience);
  // Without an audience display the size is a default QSizeF, which Qt counts as invalid; it is
  // also what the parameter defaults to.
  data.previewScene = previewSceneFor(in.runtime.previewContent, previewMedia,
                                      shape ? QSizeF(shape->width, shape->height) : QSizeF());
  data.stageScene = in.panel.stageScene;
  data.audienceDisplay = in.outputs.displayForRole(ManagedOutputRole::audience);
  data.stageDisplay = in.outputs.displayForRole(ManagedOutputRole::stage);
  data.selectedRole = in.panel.selectedRole;
  data.audienceAspectRatio = audience ? in.panel.monitorAspectRatio : 16.0 / 9.0;
  if (audience && in.panel.hasVideoScrub) data.audienceVideoProgress = in.panel.videoScrubProgress;
  data.hasLive = in.runtime.liveContent.has_value();
  data.hasPreview = in.runtime.previewContent.has_value();
  data.canStepPrevious = in.panel.canGoPrevious;
  data.canStepNext = in.panel.canGoPrevious;
  data.canRetrigger = data.hasLive;
  // The logo needs the audience role and at least one image among the recent media, so a list of
  // videos alone gives false.
  data.logoAvailable = audience && std::any_of(in.recentMedia.begin(), in.recentMedia.end(), [](const MediaItemRecord& m) {
                         return m.type == MediaItemType::image;
                       });
  data.blackOn = isBlackOn(in.runtime, in.runtime.selectedOutputChannel);
  data.logoShowing = isLogoShowing(in.layers, in.recentMedia);
  data.liveOnSelect = in.panel.liveOnSelect;
  // The shortcuts pointer may be null; the three labels then stay none and `layerKeys` stays
  // empty.
  if (in.shortcuts) {
    const ShortcutsService& keys = *in.shortcuts;
    data.goLiveKeyLabel = keys.primaryLabelForCommand(QStringLiteral("presentation.goLive"));
    data.blackKeyLabel = keys.primaryLabelForCommand(QStringLiteral("presentation.toggleBlack"));
    data.clearAllKeyLabel = keys.primaryLabelForCommand(QStringLiteral("presentation.clearAll"));
    for (const auto& [kind, command] : kLayerClearCommands) {
      if (auto key = inspectorLayerKey(keys, QString::fromLatin1(command))) data.layerKeys.insert(kind, *key);
    }
  }
  // The rows are made from layers and runtime narrowed to the outputs on screen, while `hasLive`
  // and `hasPreview` above come from the runtime as it is.
  const OutputsOnScreen shown = outputsOnScreen(in.outputs);
  data.layers = inspectorLayers(shownLayers(in.layers, shown), shownRuntime(in.runtime, shown), in.livePresentation,
                                in.liveSlidePlace);
  return data;
}

Za4OutputInspectorData readOutputInspectorData(Ref& ref) {
  OutputInspectorDataInputs in{
      .panel = ref.watch(tivroRightPanelDataProvider),
      .runtime = ref.watch(presentationRuntimeProvider),
      .layers = ref.watch(audienceLayerProvider),
      .outputs = ref.watch(outputManagementProvider),
      .shortcuts = ref.watch(shortcutsServiceProvider),
      .recentMedia = ref.watch(tivroRecentMediaProvider).valueOr({}),
      .livePresentation = ref.watch(livePresentationProvider),
      .liveSlidePlace = ref.watch(liveSlidePlaceProvider),
  };
  // The managed media are watched only while the staged frame may play a video.
  MediaByKey media;
  // This trial scene is built without media or size, since only the chance of a video matters
  // here. When it shows none, `media` stays empty and a change in the managed media does not
  // rebuild the snapshot.
  if (sceneMayShowVideoScrubber(previewSceneFor(in.runtime.previewContent))) {
    media = mediaByKey(ref.watch(tivroManagedMediaProvider).valueOr({}));
  }
  return buildOutputInspectorData(in, media);
}

std::optional<InspectorTransition> readInspectorTransition(Ref& ref) {
  const ActivityId activity = ref.watch(appLayoutProvider.select(&AppLayoutState::selectedActivity));
  // Scripture is tested before the open presentation, so its transition can be edited with nothing
  // open.
  if (activity == ActivityId::scripture) return InspectorTransition{ref.watch(scriptureTransitionProvider), true};
  const PresentationRef open = ref.watch(serviceWorkflowProvider.select(&ServiceWorkflowState::activePresentation));
  if (open.kind == PresentationKind::none) return std::nullopt;
  // The transient scripture presentation can be open under another activity; its edits still
  // belong to scripture's transition, hence the same result as above.
  if (open.id == kTransientScripturePresentationId) return InspectorTransition{ref.watch(scriptureTransitionProvider), true};
  return InspectorTransition{open.transition, false};
}

const Provider<Za4OutputInspectorData> za4OutputInspectorDataProvider(
    readOutputInspectorData, {.name = "za4OutputInspectorData"});

const StateProvider<InspectorScreen> inspectorScreenProvider(
    [](Ref&) { return InspectorScreen::audience; }, {.name = "inspectorScreen"});

const Provider<std::optional<InspectorTransition>> inspectorTransitionProvider(
    readInspectorTransition, {.name = "inspectorTransition"});

}  // namespace tivro
