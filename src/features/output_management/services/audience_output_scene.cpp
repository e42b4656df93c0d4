/*
 * Combines the running presentation with the media, props and message layers into the one scene of
 * the audience output. deriveAudienceOutputScene picks the frame, drops props and messages with
 * nothing to show, clears plain slide backgrounds when media is present, and takes title and
 * status from the layers when there is no slide content. It returns none when nothing remains.
 */
#include "features/output_management/services/audience_output_scene.h"

namespace tivro {
namespace {

bool notBlank(const std::optional<QString>& text) { return text && !text->trimmed().isEmpty(); }

// The active frame wins over liveContent. The second pointer leads into `runtime`, so it must not
// outlive that state.
const PresentationFrame* audienceFrameOf(const PresentationRuntimeState& runtime) {
  if (const PresentationFrame* live = runtime.activeAudienceFrame()) return live;
  return runtime.liveContent ? &*runtime.liveContent : nullptr;
}

}  // namespace

bool slideKeepsOwnAudienceBackground(const SlideBackground& background) {
  if (notBlank(background.imagePath) || notBlank(background.imageMediaKey) || notBlank(background.videoPath) ||
      notBlank(background.videoMediaKey)) {
    return true;
  }
  // 0xFF000000 and 0 count as no colour of its own; another value, such as 0xFF202020, keeps the
  // background even without an image or video.
  return background.colorValue != 0xFF000000 && background.colorValue != 0;
}

Slide effectiveAudienceSlide(const Slide& slide, bool mediaPresent) {
  if (!mediaPresent || slideKeepsOwnAudienceBackground(slide.background)) return slide;
  Slide copy = slide;
  copy.background.colorValue = 0;
  return copy;
}

// Repeats the test of effectiveAudienceSlide so that an unchanged slide keeps its shared pointer;
// a copy is made only when the background has to give way. A null slide comes back null.
SharedSlide effectiveAudienceSharedSlide(const SharedSlide& slide, bool mediaPresent) {
  if (!slide || !mediaPresent || slideKeepsOwnAudienceBackground(slide->background)) return slide;
  return shareSlide(effectiveAudienceSlide(*slide, mediaPresent));
}

std::vector<SharedSlide> effectiveAudiencePreloadSlides(const std::vector<SharedSlide>& slides, bool mediaPresent) {
  std::vector<SharedSlide> out;
  out.reserve(slides.size());
  for (const SharedSlide& slide : slides) {
    // Null entries are dropped, so the result can be shorter than the input and its indexes need
    // not match.
    if (slide) out.push_back(effectiveAudienceSharedSlide(slide, mediaPresent));
  }
  return out;
}

QString fallbackAudienceLayerTitle(const std::optional<AudienceMediaLayerContent>& media,
                                   const std::optional<AudienceMessageLayerContent>& message,
                                   const std::optional<AudiencePropsLayerContent>& props) {
  // Message wins over props, and props over media.
  if (message) return QStringLiteral("Audience Message");
  if (props && props->type == AudiencePropsLayerType::text) return QStringLiteral("Text Prop");
  if (props) return props->displayName;
  if (media) return media->displayName;
  return QStringLiteral("Audience output");
}

QString fallbackAudienceLayerStatus(const std::optional<AudienceMediaLayerContent>& media,
                                    const std::optional<AudienceMessageLayerContent>& message,
                                    const std::optional<AudiencePropsLayerContent>& props) {
  // Unlike the title, the status tells combinations apart: a message alone is a notice, a message
  // with props or media an overlay.
  if (message) {
    return !props && !media ? QStringLiteral("Messages layer notice") : QStringLiteral("Message overlay active");
  }
  if (!props) {
    if (!media) return {};
    return media->type == MediaItemType::video ? QStringLiteral("Media layer video")
                                               : QStringLiteral("Media layer image");
  }
  const bool text = props->type == AudiencePropsLayerType::text;
  if (!media) return text ? QStringLiteral("Props layer text") : QStringLiteral("Props layer image");
  return text ? QStringLiteral("Media layer with text prop overlay")
              : QStringLiteral("Media layer with image prop overlay");
}

std::optional<ManagedOutputScene> deriveAudienceOutputScene(const PresentationRuntimeState& runtime,
                                                            const QString& clockLabel,
                                                            const AudienceLayerState& layers,
                                                            const QString& timerLabel) {
  const PresentationFrame* frame = audienceFrameOf(runtime);
  const std::optional<AudienceMediaLayerContent>& media = layers.media;
  std::optional<AudiencePropsLayerContent> props;
  // Filtering before anything is derived keeps title, status, token and the scene's layers in
  // agreement; otherwise a hidden message could name the scene.
  if (layers.props && layers.props->hasRenderableContent()) props = layers.props;
  std::optional<AudienceMessageLayerContent> message;
  if (layers.message && layers.messageVisible && layers.message->hasRenderableContent()) message = layers.message;

  const bool mediaPresent = media.has_value();
  SharedSlide slide;
  std::vector<SharedSlide> preload;
  if (frame) {
    slide = effectiveAudienceSharedSlide(frame->slide, mediaPresent);
    preload = effectiveAudiencePreloadSlides(frame->preloadSlides, mediaPresent);
  }
  // A frame without a slide and with blank title and body counts as no slide, even if its subtitle
  // has text.
  const bool hasSlide =
      frame && (slide || !frame->title.trimmed().isEmpty() || !frame->body.trimmed().isEmpty());
  if (!hasSlide && !media && !props && !message) return std::nullopt;
  if (!hasSlide) {
    // Clearing the frame sends the later choices to the layer fallbacks; otherwise its blank title
    // would hide the layer's, and the ids and token would come from a frame that shows nothing.
    frame = nullptr;
    slide.reset();
    preload.clear();
  }

  ManagedOutputScene scene;
  scene.role = ManagedOutputRole::audience;
  scene.kind = ManagedOutputSceneKind::presentation;
  scene.title = frame ? frame->title : fallbackAudienceLayerTitle(media, message, props);
  scene.body = frame ? frame->body : QString();
  scene.nextBody = frame ? frame->subtitle : QString();
  scene.statusLabel = frame ? frame->subtitle : fallbackAudienceLayerStatus(media, message, props);
  if (frame) {
    scene.slideId = frame->slideId;
    scene.presentationId = frame->presentationId;
    scene.deckId = frame->deckId;
  }
  scene.slide = std::move(slide);
  scene.preloadSlides = std::move(preload);
  // Without slide content the scene keeps its default transition, even if one is pending.
  if (hasSlide && runtime.pendingTransition) scene.transition = runtime.pendingTransition->transition;
  // The frame's token comes first, then the layers in the reverse of the title's order: without a
  // slide, media token 5 and message token 9 give 5, while the title is the message's.
  if (frame) {
    scene.activationToken = frame->activationToken;
  } else if (media) {
    scene.activationToken = media->activationToken;
  } else if (props) {
    scene.activationToken = props->activationToken;
  } else if (message) {
    scene.activationToken = message->activationToken;
  }
  scene.clockLabel = clockLabel;
  scene.timerLabel = timerLabel;
  scene.mediaLayer = media;
  scene.propsLayer = props;
  scene.messageLayer = message;
  return scene;
}

}  // namespace tivro
