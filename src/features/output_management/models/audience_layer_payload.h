#pragma once
// The audience layers as an output window reads them from the fields of a configure message.
// A layer whose required fields are empty is absent. A value of the wrong kind under a numeric
// field ("mediaLayerVolume", "announcementLayerSlideIndex", "announcementLayerSlideCount")
// throws AudienceLayerPayloadError, which fails the whole configure call.
#include <QString>
#include <optional>
#include <stdexcept>

#include "features/output_management/models/audience_layer_models.h"
#include "platform/async/clock.h"
#include "platform/channel/encodable_value.h"

namespace tivro {

class AudienceLayerPayloadError : public std::invalid_argument {
 public:
  explicit AudienceLayerPayloadError(const QString& field);
  const QString& field() const { return field_; }

 private:
  QString field_;
};

std::optional<AudienceMediaLayerContent> parseAudienceMediaLayer(const EncodableMap& payload);
// Text props without a token get a new one from `clock`.
std::optional<AudiencePropsLayerContent> parseAudiencePropsLayer(const EncodableMap& payload,
                                                                 const Clock& clock = *systemClock());
std::optional<AudienceMessageLayerContent> parseAudienceMessageLayer(const EncodableMap& payload,
                                                                     const Clock& clock = *systemClock());
std::optional<AudienceAnnouncementLayerContent> parseAudienceAnnouncementLayer(const EncodableMap& payload);

}  // namespace tivro
