/*
 * Chooses which scene the audience gets and describes it. An announcement layer wins over the
 * slide, and with neither a slide nor an active slides layer there is no descriptor. The
 * activation token serves as the scene's key, with a stand-by built from position, slide id or
 * texts when it is empty.
 */
#include "features/projection/models/audience_scene_descriptor.h"

namespace tivro {
namespace {

bool anyNotBlank(const QString& a, const QString& b, const QString& c) {
  return !a.trimmed().isEmpty() || !b.trimmed().isEmpty() || !c.trimmed().isEmpty();
}

AudiencePreparedSceneDescriptor describe(AudiencePreparedSceneKind kind, const QString& key, bool hasSlide,
                                         bool hasText, const AudienceSceneDescriptorInputs& inputs) {
  const QString prefix = kind == AudiencePreparedSceneKind::announcement ? QStringLiteral("announcement:")
                                                                          : QStringLiteral("presentation:");
  // Filled by position, so the order must follow the struct; two swapped flags would still
  // compile. Key "42" gives the id "presentation:42" and the token "42", and the prefix keeps an
  // announcement with the same key apart.
  return {prefix + key, key, kind, hasSlide, hasText, inputs.usesNativeBackgroundVideo,
          inputs.usesNativeAudienceMediaLayerVideo};
}

}  // namespace

bool slideHasVisibleTextContent(const std::optional<Slide>& slide) {
  if (!slide) return false;
  for (const SlideElement& element : slide->elements) {
    // Gives null for an element of another kind, which is then passed over; hidden or blank texts
    // do not count either.
    const auto* text = element.as<TextSlideElement>();
    if (text && text->visible && !text->text.trimmed().isEmpty()) return true;
  }
  return false;
}

std::optional<AudiencePreparedSceneDescriptor> prepareAudienceSceneDescriptor(const AudienceSceneDescriptorInputs& in) {
  if (const auto& layer = in.announcementLayer) {
    const PresentationFrame& frame = layer->frame;
    // Without a token the position is part of the key, so moving on makes a new scene: id "p1" at
    // label "3" gives "p1:3".
    const QString key = frame.activationToken.isEmpty()
                            ? layer->presentationId + QLatin1Char(':') + layer->positionLabel()
                            : frame.activationToken;
    return describe(AudiencePreparedSceneKind::announcement, key, layer->slide().has_value(),
                    anyNotBlank(frame.title, frame.subtitle, frame.body), in);
  }
  if (!in.slide && !in.slidesLayerActive) return std::nullopt;
  QString key = in.activationToken;
  if (key.isEmpty()) {
    // A slide without a token keeps its key while its content is edited. Without a slide the texts
    // are the key, so "A", "" and "B" give "A||B" and a changed text is a new scene.
    key = in.slide ? in.slide->id
                   : QStringList{in.title, in.subtitle, in.body}.join(QLatin1Char('|'));
  }
  const bool hasText = anyNotBlank(in.title, in.subtitle, in.body) || slideHasVisibleTextContent(in.slide);
  return describe(AudiencePreparedSceneKind::presentation, key, in.slide.has_value(), hasText, in);
}

}  // namespace tivro
