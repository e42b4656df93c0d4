/*
 * Turns a display or a scene into one comparable text, and tells whether a scene involves playing
 * video. The scene text is a list of 66 parts in fixed positions, where an absent layer or slide
 * fills its positions with empty texts. The sync service compares these texts with the last ones
 * recorded to decide whether an output needs a message. A field that affects the output but is not
 * added here will not trigger a sync by itself.
 */
#include "features/output_windows/services/output_window_signatures.h"

#include <algorithm>

#include "features/media/models/media_item_record.h"
#include "features/slides/models/slide_enums.h"

namespace tivro {
namespace {

QString flagText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// An absent text and an empty one give the same part, so switching between them is not seen as a
// change.
QString optionalText(const std::optional<QString>& text) { return text.value_or(QString()); }

bool notBlank(const std::optional<QString>& text) { return text && !text->trimmed().isEmpty(); }

// Both branches must add the same number of parts, 11 here, so that later parts keep their
// positions whether or not the layer exists. A field added below needs one more empty text above;
// the props and message layers follow the same rule with 8 and 5.
void appendMediaLayer(QStringList& parts, const std::optional<AudienceMediaLayerContent>& media) {
  if (!media) {
    for (int i = 0; i < 11; ++i) parts << QString();
    return;
  }
  parts << QString::number(media->mediaItemId) << media->key << mediaItemTypeName(media->type) << media->path
        << media->displayName << slideBackgroundImageFitName(media->fit) << flagText(media->loop)
        << flagText(media->autoplay) << flagText(media->muted) << QString::number(media->volume)
        << media->activationToken;
}

void appendPropsLayer(QStringList& parts, const std::optional<AudiencePropsLayerContent>& props) {
  if (!props) {
    for (int i = 0; i < 8; ++i) parts << QString();
    return;
  }
  parts << audiencePropsLayerTypeName(props->type) << props->displayName
        << (props->mediaItemId ? QString::number(*props->mediaItemId) : QString()) << optionalText(props->key)
        << optionalText(props->path) << optionalText(props->text) << audiencePropPositionPresetName(props->position)
        << props->activationToken;
}

void appendMessageLayer(QStringList& parts, const std::optional<AudienceMessageLayerContent>& message) {
  if (!message) {
    for (int i = 0; i < 5; ++i) parts << QString();
    return;
  }
  parts << message->text << message->displayName << audienceMessagePositionPresetName(message->position)
        << audienceMessageStylePresetName(message->style) << message->activationToken;
}

}  // namespace

QString managedOutputSceneKindName(ManagedOutputSceneKind kind) {
  return kind == ManagedOutputSceneKind::stageConfidence ? QStringLiteral("stageConfidence")
                                                         : QStringLiteral("presentation");
}

// For display "2" at 1920, 0 with size 1920 by 1080 and no scale factor, the result is
// "2|1920|0|1920|1080|0". No display gives an empty text.
QString outputDisplaySignature(const std::optional<OutputDisplayInfo>& display) {
  if (!display) return {};
  return QStringList{display->displayId,
                     QString::number(display->x),
                     QString::number(display->y),
                     QString::number(display->width),
                     QString::number(display->height),
                     QString::number(display->displayScaleFactor.value_or(0))}
      .join(QLatin1Char('|'));
}

QString managedOutputSceneContentSignature(const std::optional<ManagedOutputScene>& scene) {
  if (!scene) return {};
  const Slide* slide = scene->slide.get();
  QStringList parts;
  // The groups below add 12, 2, 9, 6, 11, 8, 5, 10 and 3 parts, 66 in all.
  parts.reserve(66);
  parts << managedOutputRoleName(scene->role) << managedOutputSceneKindName(scene->kind) << scene->title
        << scene->body << scene->nextBody << scene->statusLabel << scene->activationToken << scene->clockLabel
        << scene->timerLabel << scene->overlayMessage << runtimeMessageVariantName(scene->overlayVariant)
        << flagText(scene->overlayVisible);
  if (scene->transition) {
    // The clamped duration is used, so two settings that clamp to the same value count as equal.
    parts << scene->transition->storageKey() << QString::number(scene->transition->clampedDurationMs());
  } else {
    parts << QString() << QString();
  }
  parts << stageLayoutPresetName(scene->stageLayoutPreset) << flagText(scene->stageShowCurrentSlideText)
        << flagText(scene->stageShowNextSlideText) << flagText(scene->stageShowPresentationTitle)
        << flagText(scene->stageShowClock) << flagText(scene->stageShowTimer) << flagText(scene->stageShowLabels)
        << QString::fromStdString(scene->stageLook.toJson().dump())
        << QString::fromStdString(scene->stageSettings.toJson().dump());
  if (slide) {
    // Edits inside elements are seen only through updatedAt or a changed element count, so an edit
    // must move updatedAt to reach the output.
    parts << slide->id << QString::number(slide->updatedAt) << slide->name;
    parts << QString::number(slide->background.colorValue) << optionalText(slide->background.imagePath)
          << slideBackgroundImageFitName(slide->background.imageFit);
  } else {
    for (int i = 0; i < 6; ++i) parts << QString();
  }
  appendMediaLayer(parts, scene->mediaLayer);
  appendPropsLayer(parts, scene->propsLayer);
  appendMessageLayer(parts, scene->messageLayer);
  for (int i = 0; i < 10; ++i) parts << QString();
  // Empty without a slide but "0" for a slide without elements, which keeps the two apart.
  parts << (slide ? QString::number(slide->elements.size()) : QString())
        << QString::number(scene->preloadSlides.size());
  QStringList preloadIds;
  // A null preload adds an empty id. The size above then matters: no preloads and one null preload
  // both join to an empty text, but their sizes are 0 and 1.
  for (const SharedSlide& preload : scene->preloadSlides) preloadIds << (preload ? preload->id : QString());
  parts << preloadIds.join(QLatin1Char('|'));
  return joinPerfSignature(parts);
}

bool slidePlaysVideo(const Slide& slide) {
  const SlideBackground& background = slide.background;
  // A background may name its video by path or by media key, while a video element below counts
  // only with a file path. Either way autoplay must be on.
  if ((notBlank(background.videoPath) || notBlank(background.videoMediaKey)) && background.videoAutoplay) return true;
  return std::any_of(slide.elements.begin(), slide.elements.end(), [](const SlideElement& element) {
    const VideoSlideElement* video = element.as<VideoSlideElement>();
    return video && video->autoplay && !video->filePath.trimmed().isEmpty();
  });
}

bool managedOutputSceneHasDynamicVideo(const std::optional<ManagedOutputScene>& scene) {
  if (!scene) return false;
  if (scene->mediaLayer && scene->mediaLayer->type == MediaItemType::video && scene->mediaLayer->autoplay) return true;
  if (scene->slide && slidePlaysVideo(*scene->slide)) return true;
  // Preloaded slides count although they are not the current one; null entries are skipped.
  return std::any_of(scene->preloadSlides.begin(), scene->preloadSlides.end(),
                     [](const SharedSlide& preload) { return preload && slidePlaysVideo(*preload); });
}

}  // namespace tivro
