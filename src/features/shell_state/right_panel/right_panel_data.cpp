#include "features/shell_state/right_panel/right_panel_data.h"

#include "features/shell_state/right_panel/monitor_scene.h"

#include <algorithm>

namespace tivro {

ManagedOutputRole rightPanelSelectedRole(PresentationOutputChannel channel) {
  return channel == PresentationOutputChannel::stage ? ManagedOutputRole::stage : ManagedOutputRole::audience;
}

TivroRightPanelViewData buildRightPanelViewData(const RightPanelInputs& inputs, const MediaByKey& managedMedia,
                                                qint64 nowMs) {
  const ManagedOutputRole role = rightPanelSelectedRole(inputs.selectedChannel);
  const bool stage = role == ManagedOutputRole::stage;
  const std::optional<ManagedOutputScene>& monitored = stage ? inputs.stageScene : inputs.audienceScene;
  const bool mayScrub = sceneMayShowVideoScrubber(monitored);
  const MediaByKey media = mayScrub ? managedMedia : MediaByKey();
  const std::optional<ManagedOutputScene> resolved = resolveRightPanelPreviewSceneMediaPaths(monitored, media);

  TivroRightPanelViewData data;
  data.audienceScene = stage ? inputs.audienceScene : resolved;
  data.stageScene = stage ? resolved : inputs.stageScene;
  data.monitorAspectRatio = monitorAspectRatioForScene(resolved, stage ? inputs.stageDisplay : inputs.audienceDisplay);
  if (mayScrub) {
    if (const auto progress = monitorVideoScrubForScene(resolved, media, nowMs)) {
      data.hasVideoScrub = true;
      data.videoScrubProgress = *progress;
    }
  }
  data.canGoLive = inputs.hasPreview;
  data.canRetrigger = data.hasLiveContent = inputs.hasLive;
  data.canGoPrevious = data.canGoNext = inputs.deckSlideCount > 0;
  data.canShowLogo = !stage && std::any_of(inputs.recentMedia.begin(), inputs.recentMedia.end(), [](const auto& item) {
                       return item.type == MediaItemType::image;
                     });
  data.liveOnSelect = inputs.liveOnSelect;
  data.selectedRole = role;
  return data;
}

}  // namespace tivro
