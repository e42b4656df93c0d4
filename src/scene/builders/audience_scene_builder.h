#pragma once
// The audience scene, built once per change: the live slide, and the layers around it as the
// projection engine draws them: a picture media layer beneath the slide, and the props and
// message layers over it. Places, sizes and colours come from the same layer views the toolkit
// draws the monitors, NDI and the output windows with, so that every path shows the audience the
// same picture.
#include <QSizeF>
#include <QStringList>
#include <optional>

#include "features/output_management/models/audience_layer_models.h"
#include "features/slides/models/shared_slide.h"
#include "scene/audience_scene.h"
#include "scene/builders/vovazovor_scene_builder.h"

namespace tivro {

struct AudienceSceneInputs {
  std::optional<AudienceMediaLayerContent> media{};
  std::optional<AudiencePropsLayerContent> props{};
  std::optional<AudienceMessageLayerContent> message{};
  // The live slide; the media layer goes beneath it. Without one the media layer is the scene
  // itself (nothing beneath).
  SharedSlide slide{};
  QSizeF outputSize{};  // logical size of the output; 16:9 when not usable
  AudienceSceneTransition transition{};
  QString activationToken{};
};

// The media layer as a slide whose background is the medium; none for a media layer without a path.
std::optional<Slide> mediaLayerSlide(const AudienceMediaLayerContent& media);

AudienceScene buildAudienceScene(const AudienceSceneInputs& inputs, const VovazovorSceneBuilder& builder);

// The layers' pictures that are not on disk yet; once one is, the layers change and go again.
QStringList awaitedAudienceLayerPaths(const AudienceSceneInputs& inputs, const VovazovorSceneBuilder& builder);

}  // namespace tivro
