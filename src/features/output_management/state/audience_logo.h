#pragma once
// Which picture is the logo, and whether the audience shows it.
#include <QList>
#include <optional>

#include "features/media/models/media_item_record.h"
#include "features/output_management/state/audience_layer_controller.h"

namespace tivro {

// The logo is the first picture among `media`; it shows while the media layer holds it.
std::optional<MediaItemRecord> logoMediaItem(const QList<MediaItemRecord>& media);
bool isLogoShowing(const AudienceLayerState& layers, const QList<MediaItemRecord>& media);

}  // namespace tivro
