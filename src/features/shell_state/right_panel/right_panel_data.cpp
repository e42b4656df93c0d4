/*
 * Gathers the state the right panel depends on and turns it into one view value. The provider
 * watches the sources and fills a RightPanelInputs; buildRightPanelViewData then works from its
 * arguments alone, with the clock passed in as a number. Both pick the monitored scene through
 * rightPanelSelectedRole and test it with sceneMayShowVideoScrubber, so media and time are
 * supplied whenever the builder uses them.
 */
#include "features/shell_state/right_panel/right_panel_data.h"

#include "features/shell_state/right_panel/monitor_scene.h"

#include <algorithm>

namespace tivro {

// Any channel other than stage counts as audience.
ManagedOutputRole rightPanelSelectedRole(PresentationOutputChannel channel) {
  return channel == PresentationOutputChannel::stage ? ManagedOutputRole::stage : ManagedOutputRole::audience;
}

TivroRightPanelViewData buildRightPanelViewData(const RightPanelInputs& inputs, const MediaByKey& managedMedia,
                                                qint64 nowMs) {
  const ManagedOutputRole role = rightPanelSelectedRole(inputs.selectedChannel);
  const bool stage = role == ManagedOutputRole::stage;
  const std::optional<ManagedOutputScene>& monitored = stage ? inputs.stageScene : inputs.audienceScene;
  const bool mayScrub = sceneMayShowVideoScrubber(monitored);
  // An empty lookup makes the resolver below return the scene unchanged.
  const MediaByKey media = mayScrub ? managedMedia : MediaByKey();
  const std::optional<ManagedOutputScene> resolved = resolveRightPanelPreviewSceneMediaPaths(monitored, media);

  TivroRightPanelViewData data;
  // Only the monitored scene is replaced by its resolved form; the other passes through as given.
  data.audienceScene = stage ? inputs.audienceScene : resolved;
  data.stageScene = stage ? resolved : inputs.stageScene;
  data.monitorAspectRatio = monitorAspectRatioForScene(resolved, stage ? inputs.stageDisplay : inputs.audienceDisplay);
  if (mayScrub) {
    // Without a position, for instance when autoplay is off, hasVideoScrub stays false and the
    // progress 0.
    if (const auto progress = monitorVideoScrubForScene(resolved, media, nowMs)) {
      data.hasVideoScrub = true;
      data.videoScrubProgress = *progress;
    }
  }
  data.canGoLive = inputs.hasPreview;
  data.canRetrigger = data.hasLiveContent = inputs.hasLive;
  // Depends only on the deck having slides, not on which one is selected.
  data.canGoPrevious = data.canGoNext = inputs.deckSlideCount > 0;
  // Needs an image among the recent media and is off for the stage.
  data.canShowLogo = !stage && std::any_of(inputs.recentMedia.begin(), inputs.recentMedia.end(), [](const auto& item) {
                       return item.type == MediaItemType::image;
                     });
  data.liveOnSelect = inputs.liveOnSelect;
  data.selectedRole = role;
  return data;
}

const Provider<TivroRightPanelViewData> tivroRightPanelDataProvider(
    [](Ref& ref) {
      const PresentationRuntimeState runtime = ref.watch(presentationRuntimeProvider);
      const OutputManagementState outputs = ref.watch(outputManagementProvider);
      const std::optional<SlideDeck> deck = ref.watch(openDeckProvider);
      RightPanelInputs inputs{
          .selectedChannel = runtime.selectedOutputChannel,
          .audienceScene = ref.watch(audienceOutputSceneProvider),
          .stageScene = ref.watch(stageOutputSceneProvider),
          .audienceDisplay = outputs.displayForRole(ManagedOutputRole::audience),
          .stageDisplay = outputs.displayForRole(ManagedOutputRole::stage),
          .hasPreview = runtime.previewContent.has_value(),
          .hasLive = runtime.liveContent.has_value(),
          .deckSlideCount = deck ? int(deck->slides.size()) : 0,
          .recentMedia = ref.watch(tivroRecentMediaProvider).valueOr({}),
          .liveOnSelect = ref.watch(liveOnSelectProvider),
      };
      // Must choose the same scene as the builder; otherwise a video could be monitored with the
      // empty lookup and a clock of 0.
      const bool stage = rightPanelSelectedRole(inputs.selectedChannel) == ManagedOutputRole::stage;
      MediaByKey media;
      qint64 nowMs = 0;
      if (sceneMayShowVideoScrubber(stage ? inputs.stageScene : inputs.audienceScene)) {
        media = mediaByKey(ref.watch(tivroManagedMediaProvider).valueOr({}));
        // Selecting just nowMs keeps other changes of the production state from rebuilding the
        // panel data.
        nowMs = ref.watch(productionRuntimeProvider.select(&ProductionRuntimeState::nowMs));
      }
      return buildRightPanelViewData(inputs, media, nowMs);
    },
    {.name = "tivroRightPanelData"});

}  // namespace tivro
