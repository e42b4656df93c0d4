#pragma once
// What the output inspector's monitor needs of a scene: its media resolved to local files, its
// aspect ratio and where a video in it stands.
#include "features/output_management/models/managed_output_scene.h"
#include "features/shell_state/right_panel/slide_media.h"

#include <optional>

namespace tivro {

// A video layer, or a slide whose background or visible elements may play a video.
bool sceneMayShowVideoScrubber(const std::optional<ManagedOutputScene>& scene);

// The scene with its slide and preload slides resolved; an equal scene when nothing changes.
std::optional<ManagedOutputScene> resolveRightPanelPreviewSceneMediaPaths(
    const std::optional<ManagedOutputScene>& scene, const MediaByKey& media);

// The playback position of the scene's video as a fraction, from the media layer, else the
// background's keyed video, else the first visible video element with a file.
std::optional<double> monitorVideoScrubForScene(const std::optional<ManagedOutputScene>& scene,
                                                const MediaByKey& media, qint64 nowMs);

// Stage confidence scenes are 16:9; others take the slide's ratio, else the display's.
double monitorAspectRatioForScene(const std::optional<ManagedOutputScene>& scene,
                                  const std::optional<OutputDisplayInfo>& display);

}  // namespace tivro
