#pragma once
// The audience's layers around the live slide as the projection engine draws them: a picture
// media layer beneath the slide, and the props and message layers over it. Places, sizes and
// colours come from the same layer views the toolkit draws the monitors, NDI and the output
// windows with, so that every path shows the audience the same picture.
#include <QSizeF>
#include <QStringList>
#include <optional>

#include "features/output_management/models/audience_layer_models.h"
#include "features/projection/services/vovazovor_engine_controller.h"
#include "features/projection/services/vovazovor_scene_builder.h"
#include "features/slides/models/slide.h"

namespace tivro {

struct AudienceEngineLayerInputs {
  std::optional<AudienceMediaLayerContent> media{};
  std::optional<AudiencePropsLayerContent> props{};
  std::optional<AudienceMessageLayerContent> message{};
  // The slide the engine shows as its scene; the media layer goes beneath it. Without one the
  // media layer is the scene itself (nothing beneath).
  std::optional<Slide> slide{};
  QSizeF outputSize{};  // logical size of the output; 16:9 when not usable
};

VovazovorAudienceLayers audienceEngineLayers(const AudienceEngineLayerInputs& inputs,
                                             const VovazovorSceneBuilder& builder);

// The layers' pictures that are not on disk yet; once one is, the layers change and go again.
QStringList awaitedAudienceLayerPaths(const AudienceEngineLayerInputs& inputs, const VovazovorSceneBuilder& builder);

}  // namespace tivro
