#pragma once
// Whether the slide's background video and the media layer's video play in a native video
// player or are drawn by the program itself, and why not when they could.
#include <QString>
#include <optional>

#include "features/output_management/models/audience_layer_models.h"
#include "features/output_management/models/output_management_state.h"
#include "features/slides/models/slide.h"
#include "shared/settings/presentation_transition.h"
#include "platform/log/log.h"
#include "shared/media/media_presence.h"

namespace tivro {

// none: nothing to draw; native: a native player draws it; toolkitFallback: the program does.
enum class AudienceBackgroundVideoRenderPath { none, native, toolkitFallback };
enum class AudienceMediaLayerVideoRenderPath { none, native, toolkitFallback };
QString audienceVideoRenderPathName(AudienceBackgroundVideoRenderPath path);
QString audienceVideoRenderPathName(AudienceMediaLayerVideoRenderPath path);

template <class Path>
struct AudienceVideoRenderDecision {
  bool requested = false;  // there is such a video
  bool eligible = false;   // the native path could be used
  Path renderPath = Path::none;
  std::optional<QString> fallbackReason{};

  bool operator==(const AudienceVideoRenderDecision&) const = default;

  LogFields logFields() const {
    return {{"requested", requested},
            {"eligible", eligible},
            {"renderPath", audienceVideoRenderPathName(renderPath)},
            {"fallbackReason", fallbackReason ? LogValue(*fallbackReason) : LogValue(nullptr)}};
  }
};
using AudienceBackgroundVideoRenderDecision = AudienceVideoRenderDecision<AudienceBackgroundVideoRenderPath>;
using AudienceMediaLayerVideoRenderDecision = AudienceVideoRenderDecision<AudienceMediaLayerVideoRenderPath>;

// Native players come from the video plug-in; whether one is there is asked of the video
// client separately ("native video available").
bool nativeVideoPlatformSupported();

bool shouldPreferNativeAudienceBackgroundVideo(bool platformSupportsNativeVideo, bool nativeVideoAvailable,
                                               ManagedOutputRole role, const std::optional<Slide>& slide);
bool shouldPreferNativeAudienceMediaLayerVideo(const std::optional<AudienceMediaLayerContent>& mediaLayer,
                                               bool platformSupportsNativeVideo, bool nativeVideoAvailable,
                                               ManagedOutputRole role);

// `used`: the video client played this video natively in its last sync.
AudienceBackgroundVideoRenderDecision resolveAudienceBackgroundVideoRenderDecision(
    bool used, bool platformSupportsNativeVideo, bool nativeVideoAvailable, ManagedOutputRole role,
    const std::optional<Slide>& slide);
AudienceMediaLayerVideoRenderDecision resolveAudienceMediaLayerVideoRenderDecision(
    const std::optional<AudienceMediaLayerContent>& mediaLayer, bool used, bool platformSupportsNativeVideo,
    bool nativeVideoAvailable, ManagedOutputRole role);

// The decision to expect before the video client has synced: used when the native path is
// preferred and the background video file is on disk.
AudienceBackgroundVideoRenderDecision expectedAudienceBackgroundVideoDecision(
    bool platformSupportsNativeVideo, bool nativeVideoAvailable, ManagedOutputRole role,
    const std::optional<Slide>& slide, MediaPresence& presence);

// 0 for a cut, else the duration clamped to 120..2000 ms.
qint64 backgroundVideoFadeMs(const PresentationTransition& transition);

}  // namespace tivro
