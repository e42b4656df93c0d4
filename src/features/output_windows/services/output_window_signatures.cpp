#include "features/output_windows/services/output_window_signatures.h"

#include "features/media/models/media_item_record.h"
#include "features/slides/models/slide_enums.h"

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;

QString flagText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString optionalText(const std::optional<QString>& text) { return text.value_or(QString()); }

// The trimmed text of a string member; empty for anything else.
QString trimmedString(const Json& map, const char* key) {
  const auto it = map.find(key);
  return it != map.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()).trimmed() : QString();
}

bool notFalse(const Json& map, const char* key) {
  const auto it = map.find(key);
  return it == map.end() || !it->is_boolean() || it->get<bool>();
}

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
  const Json* slide = scene->slide && scene->slide->is_object() ? &*scene->slide : nullptr;
  const Json* background = nullptr;
  if (slide) {
    const auto it = slide->find("background");
    if (it != slide->end() && it->is_object()) background = &*it;
  }
  QStringList parts;
  parts.reserve(66);
  parts << managedOutputRoleName(scene->role) << managedOutputSceneKindName(scene->kind) << scene->title
        << scene->body << scene->nextBody << scene->statusLabel << scene->activationToken << scene->clockLabel
        << scene->timerLabel << scene->overlayMessage << runtimeMessageVariantName(scene->overlayVariant)
        << flagText(scene->overlayVisible);
  if (scene->transition) {
    parts << scene->transition->storageKey() << QString::number(scene->transition->clampedDurationMs());
  } else {
    parts << QString() << QString();
  }
  parts << stageLayoutPresetName(scene->stageLayoutPreset) << flagText(scene->stageShowCurrentSlideText)
        << flagText(scene->stageShowNextSlideText) << flagText(scene->stageShowPresentationTitle)
        << flagText(scene->stageShowClock) << flagText(scene->stageShowTimer) << flagText(scene->stageShowLabels)
        << QString::fromStdString(scene->stageLook.toJson().dump())
        << QString::fromStdString(scene->stageSettings.toJson().dump());
  parts << readSignatureField(slide, "id") << readSignatureField(slide, "updatedAt")
        << readSignatureField(slide, "name");
  parts << readSignatureField(background, "colorValue") << readSignatureField(background, "imagePath")
        << readSignatureField(background, "imageFit");
  appendMediaLayer(parts, scene->mediaLayer);
  appendPropsLayer(parts, scene->propsLayer);
  appendMessageLayer(parts, scene->messageLayer);
  for (int i = 0; i < 10; ++i) parts << QString();
  QString elementCount;
  if (slide) {
    const auto it = slide->find("elements");
    if (it != slide->end() && it->is_array()) elementCount = QString::number(it->size());
  }
  parts << elementCount << QString::number(scene->preloadSlides.size());
  QStringList preloadIds;
  for (const Json& preload : scene->preloadSlides) preloadIds << readSignatureField(&preload, "id");
  parts << preloadIds.join(QLatin1Char('|'));
  return joinPerfSignature(parts);
}

bool slideJsonPlaysVideo(const Json& slide) {
  if (!slide.is_object()) return false;
  if (const auto it = slide.find("background"); it != slide.end() && it->is_object()) {
    const bool hasVideo = !trimmedString(*it, "videoPath").isEmpty() || !trimmedString(*it, "videoMediaKey").isEmpty();
    if (hasVideo && notFalse(*it, "videoAutoplay")) return true;
  }
  if (const auto it = slide.find("elements"); it != slide.end() && it->is_array()) {
    for (const Json& element : *it) {
      if (!element.is_object()) continue;
      if (trimmedString(element, "type") == u"video" && !trimmedString(element, "filePath").isEmpty() &&
          notFalse(element, "autoplay")) {
        return true;
      }
    }
  }
  return false;
}

bool managedOutputSceneHasDynamicVideo(const std::optional<ManagedOutputScene>& scene) {
  if (!scene) return false;
  if (scene->mediaLayer && scene->mediaLayer->type == MediaItemType::video && scene->mediaLayer->autoplay) return true;
  if (scene->slide && slideJsonPlaysVideo(*scene->slide)) return true;
  for (const Json& preload : scene->preloadSlides) {
    if (slideJsonPlaysVideo(preload)) return true;
  }
  return false;
}

}  // namespace tivro
