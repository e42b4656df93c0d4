#pragma once
// The descriptor of the audience scene an output is about to show: a live slide (or slide
// texts), or the announcement layer's slide in their place.
#include <QString>
#include <optional>

#include "features/output_management/models/audience_layer_models.h"
#include "features/projection/models/audience_render_packet.h"
#include "features/slides/models/slide.h"

namespace tivro {

struct AudienceSceneDescriptorInputs {
  QString activationToken{};
  std::optional<AudienceAnnouncementLayerContent> announcementLayer{};  // wins over slide and texts
  std::optional<Slide> slide{};
  bool slidesLayerActive = false;
  QString title{};
  QString subtitle{};
  QString body{};
  bool usesNativeBackgroundVideo = false;
  bool usesNativeAudienceMediaLayerVideo = false;
};

// None when there is neither an announcement, nor a slide, nor an active slides layer.
std::optional<AudiencePreparedSceneDescriptor> prepareAudienceSceneDescriptor(const AudienceSceneDescriptorInputs& inputs);

// A visible text element with text that is not blank.
bool slideHasVisibleTextContent(const std::optional<Slide>& slide);

}  // namespace tivro
