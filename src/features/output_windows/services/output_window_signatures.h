#pragma once
// Short texts that change exactly when what an output shows changes, so an unchanged state
// costs two string builds and no message. Only the slide's id, update time, name, three
// background keys and element count stand for the whole slide.
#include <QString>
#include <QStringList>
#include <optional>

#include "features/output_management/models/managed_output_scene.h"
#include "features/output_management/models/output_management_state.h"
#include "shared/utils/perf_signature.h"

namespace tivro {

QString managedOutputSceneKindName(ManagedOutputSceneKind kind);

// Id, x, y, width, height and scale factor (0 without one), joined with "|".
QString outputDisplaySignature(const std::optional<OutputDisplayInfo>& display);
// Empty for no scene.
QString managedOutputSceneContentSignature(const std::optional<ManagedOutputScene>& scene);

// A playing video media layer, or a slide (current or preloaded) with a background video or a
// video element that plays.
bool managedOutputSceneHasDynamicVideo(const std::optional<ManagedOutputScene>& scene);
bool slidePlaysVideo(const Slide& slide);

}  // namespace tivro
