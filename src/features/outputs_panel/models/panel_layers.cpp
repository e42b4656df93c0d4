/*
 * Derives the inspector's layer rows from the audience layers and the runtime state. Each row's
 * label is chosen from trimmed texts with a fixed word as the last resort, and a missing label
 * means that the layer is empty. The slide row is the most involved, as it joins the
 * presentation's title, the slide's own words and a video mark.
 */
#include "features/outputs_panel/models/panel_layers.h"

#include <QStringList>
#include <algorithm>

namespace tivro {
namespace {

std::optional<QString> trimmedText(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString trimmed = text->trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

// Blank texts are skipped like missing ones: " " followed by "Welcome" gives "Welcome".
QString firstOf(std::initializer_list<std::optional<QString>> texts, const QString& fallback) {
  for (const auto& text : texts)
    if (auto t = trimmedText(text)) return *t;
  return fallback;
}

QString slideLabel(const PresentationFrame& frame, const std::optional<PresentationRef>& presentation,
                   const LiveSlidePlace& place) {
  std::optional<QString> presentationPart;
  // The title is used only when the ids match, so a slide never carries the name of some other
  // presentation.
  if (presentation && frame.presentationId && *frame.presentationId == presentation->id) {
    presentationPart = trimmedText(presentation->title);
  }
  QList<std::optional<QString>> parts{presentationPart, liveSlideWords(frame, place.position, place.count, presentationPart.value_or(QString()))};
  if (frameIsVideoSlide(frame)) parts << QStringLiteral("video slide");
  QStringList shown;
  for (const auto& part : parts)
    if (part && !part->isEmpty()) shown << *part;
  return shown.isEmpty() ? QStringLiteral("Live slide") : shown.join(QStringLiteral(" \u00B7 "));
}

}  // namespace

bool frameIsVideoSlide(const PresentationFrame& frame) {
  const SharedSlide& slide = frame.slide;
  if (!slide) return false;
  // A path of spaces alone counts as no video; the elements are then still looked at, and hidden
  // ones do not count.
  if (slide->background.videoPath && !slide->background.videoPath->trimmed().isEmpty()) return true;
  return std::any_of(slide->elements.begin(), slide->elements.end(),
                     [](const SlideElement& e) { return e.is<VideoSlideElement>() && e.base().visible; });
}

QList<InspectorLayer> inspectorLayers(const AudienceLayerState& layers, const PresentationRuntimeState& runtime,
                                      const std::optional<PresentationRef>& presentation, const LiveSlidePlace& place) {
  InspectorLayer messages{.kind = InspectorLayerKind::messages};
  // A message that is set but not visible leaves the row without a label.
  if (layers.messageVisible && layers.message) {
    messages.label = firstOf({layers.message->text, layers.message->displayName}, QStringLiteral("Message"));
  }
  InspectorLayer props{.kind = InspectorLayerKind::props};
  if (layers.props) props.label = firstOf({layers.props->text, layers.props->displayName}, QStringLiteral("Prop"));
  InspectorLayer slide{.kind = InspectorLayerKind::slide};
  // The active audience frame comes first; the live content is used only when there is none. With
  // neither, the slide row stays empty.
  if (const PresentationFrame* live = runtime.activeAudienceFrame()) {
    slide.label = slideLabel(*live, presentation, place);
  } else if (runtime.liveContent) {
    slide.label = slideLabel(*runtime.liveContent, presentation, place);
  }
  InspectorLayer media{.kind = InspectorLayerKind::media};
  if (layers.media) {
    media.label = firstOf({layers.media->displayName}, QStringLiteral("Media"));
    media.isVideo = layers.media->type == MediaItemType::video;
  }
  // All five rows are returned even when empty, in the order of the enum, which is the display
  // order. The announcements row never gets a label here.
  return {messages, props, InspectorLayer{.kind = InspectorLayerKind::announcements}, slide, media};
}

QString inspectorLayerName(InspectorLayerKind kind) {
  switch (kind) {
    case InspectorLayerKind::messages: return QStringLiteral("Messages");
    case InspectorLayerKind::props: return QStringLiteral("Props");
    case InspectorLayerKind::announcements: return QStringLiteral("Announcements");
    case InspectorLayerKind::slide: return QStringLiteral("Slide");
    case InspectorLayerKind::media: return QStringLiteral("Media");
  }
  return {};
}

}  // namespace tivro
