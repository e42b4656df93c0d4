#pragma once
// What the output inspector of the right panel draws: both scenes, the monitored one with its
// media resolved, the monitor's shape, a video's position and which transport controls work.
#include "features/live_inputs/live_inputs.h"
#include "features/output_management/live/output_scene_providers.h"
#include "features/output_management/models/managed_output_scene.h"
#include "features/output_management/state/output_management_controller.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/production_tools/state/production_runtime_controller.h"
#include "features/service_transport/state/live_on_select_controller.h"
#include "features/shell_state/right_panel/monitor_scene.h"
#include "features/shell_state/right_panel/slide_media.h"
#include "features/shell_state/sidebar/shell_media.h"

#include <optional>

namespace tivro {

struct TivroRightPanelViewData {
  std::optional<ManagedOutputScene> audienceScene{};
  std::optional<ManagedOutputScene> stageScene{};
  double monitorAspectRatio = 16.0 / 9.0;
  bool hasVideoScrub = false;
  double videoScrubProgress = 0;  // 0..1
  bool canGoLive = false;
  bool canGoPrevious = false;
  bool canGoNext = false;
  bool canRetrigger = false;
  bool hasLiveContent = false;
  bool canShowLogo = false;
  bool liveOnSelect = false;
  ManagedOutputRole selectedRole = ManagedOutputRole::audience;

  bool operator==(const TivroRightPanelViewData&) const = default;
};

// Everything the right panel reads, gathered by its holder.
struct RightPanelInputs {
  PresentationOutputChannel selectedChannel = PresentationOutputChannel::audience;
  std::optional<ManagedOutputScene> audienceScene{};
  std::optional<ManagedOutputScene> stageScene{};
  std::optional<OutputDisplayInfo> audienceDisplay{};
  std::optional<OutputDisplayInfo> stageDisplay{};
  bool hasPreview = false;
  bool hasLive = false;
  int deckSlideCount = 0;
  QList<MediaItemRecord> recentMedia{};
  bool liveOnSelect = false;
};

// The role whose scene the monitor shows.
ManagedOutputRole rightPanelSelectedRole(PresentationOutputChannel channel);

// `managedMedia` and `nowMs` matter only when the monitored scene may show a video.
TivroRightPanelViewData buildRightPanelViewData(const RightPanelInputs& inputs, const MediaByKey& managedMedia,
                                                qint64 nowMs);

// The managed media and the clock are watched only while the monitored scene may show a video,
// so the panel is not rebuilt every second otherwise.
extern const Provider<TivroRightPanelViewData> tivroRightPanelDataProvider;

}  // namespace tivro
