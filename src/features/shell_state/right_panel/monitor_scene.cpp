/*
 * Works out whether the monitored scene may show a video, how far that video has played and what
 * shape the picture has. The video test serves as a gate before any media is needed. The position
 * then takes its duration from the media lookup and leaves the arithmetic on start token and clock
 * to computePlaybackProgress. Resolving media paths gives back a changed copy and leaves the input
 * scene alone.
 */
#include "features/shell_state/right_panel/monitor_scene.h"

#include "features/shell_state/right_panel/playback_progress.h"

#include <cmath>

namespace tivro {
namespace {

constexpr double kWideAspectRatio = 16.0 / 9.0;

// A blank key, an unknown item and an item without a duration all end as no duration, for which no
// position is computed.
std::optional<qint64> durationOfKey(const MediaByKey& media, const QString& key) {
  if (key.trimmed().isEmpty()) return std::nullopt;
  const MediaItemRecord* item = media.find(key);
  return item ? item->durationMs : std::nullopt;
}

// True implies that the layer is present, so callers may dereference it.
bool isVideoLayer(const std::optional<AudienceMediaLayerContent>& layer) {
  return layer && layer->type == MediaItemType::video;
}

}  // namespace

bool sceneMayShowVideoScrubber(const std::optional<ManagedOutputScene>& scene) {
  if (!scene) return false;
  if (isVideoLayer(scene->mediaLayer)) return true;
  return scene->slide && slideMayShowVideo(*scene->slide);
}

std::optional<ManagedOutputScene> resolveRightPanelPreviewSceneMediaPaths(
    const std::optional<ManagedOutputScene>& scene, const MediaByKey& media) {
  // With no media to look up, the scene goes back as it came.
  if (!scene || media.isEmpty()) return scene;
  SharedSlide slide = resolvePreviewSlideMediaPaths(scene->slide, media);
  std::vector<SharedSlide> preload;
  preload.reserve(scene->preloadSlides.size());
  for (const SharedSlide& next : scene->preloadSlides) preload.push_back(resolvePreviewSlideMediaPaths(next, media));
  if (slide == scene->slide && preload == scene->preloadSlides) return scene;
  ManagedOutputScene resolved = *scene;
  // The published scene shows the same slide, resolved alike.
  if (resolved.audience && resolved.audience->slide == scene->slide) resolved.audience->slide = slide;
  // Moved last, since the audience copy above still reads it.
  resolved.slide = std::move(slide);
  resolved.preloadSlides = std::move(preload);
  return resolved;
}

// The first source found decides, even when it yields no position: a layer video of unknown length
// gives none, and the slide is not tried. A layer counts from its own activation token, slide
// videos from the scene's.
std::optional<double> monitorVideoScrubForScene(const std::optional<ManagedOutputScene>& scene,
                                                const MediaByKey& media, qint64 nowMs) {
  if (!scene) return std::nullopt;
  if (isVideoLayer(scene->mediaLayer)) {
    const AudienceMediaLayerContent& layer = *scene->mediaLayer;
    return computePlaybackProgress(layer.activationToken, layer.autoplay, durationOfKey(media, layer.key), layer.loop,
                                   nowMs);
  }
  const SharedSlide& slide = scene->slide;
  if (!slide) return std::nullopt;
  const SlideBackground& background = slide->background;
  // A background video known only by its path has no duration to measure against.
  if (background.videoMediaKey && !background.videoMediaKey->trimmed().isEmpty()) {
    return computePlaybackProgress(scene->activationToken, background.videoAutoplay,
                                   durationOfKey(media, *background.videoMediaKey), background.videoLoop, nowMs);
  }
  for (const SlideElement& element : slide->elements) {
    const auto* video = element.as<VideoSlideElement>();
    if (!video || !video->visible || video->filePath.trimmed().isEmpty()) continue;
    // A path without a managed item leaves the duration empty, so the result is none and later
    // elements are not tried.
    const MediaItemRecord* item = media.findByFilePath(video->filePath.trimmed());
    return computePlaybackProgress(scene->activationToken, video->autoplay,
                                   item ? item->durationMs : std::nullopt, video->loop, nowMs);
  }
  return std::nullopt;
}

double monitorAspectRatioForScene(const std::optional<ManagedOutputScene>& scene,
                                  const std::optional<OutputDisplayInfo>& display) {
  if (scene && scene->kind == ManagedOutputSceneKind::stageConfidence) return kWideAspectRatio;
  if (scene) {
    const SharedSlide& slide = scene->slide;
    // A NaN, infinite, zero or negative ratio falls through to the display's size.
    if (slide && std::isfinite(slide->aspectRatio) && slide->aspectRatio > 0) return slide->aspectRatio;
  }
  if (display && display->width > 0 && display->height > 0) return display->width / display->height;
  return kWideAspectRatio;
}

}  // namespace tivro
