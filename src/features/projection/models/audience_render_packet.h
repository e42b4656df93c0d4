#pragma once
// How whoever realises the audience picture (the native engine or the program's own drawing)
// learns that the scene really changed and how to play the change: the scene about to be shown
// is described by a descriptor, and the new descriptor is paired with the previous one in a
// packet with the transition and the chosen realization path.
#include <QString>
#include <QtGlobal>
#include <optional>

#include "shared/settings/presentation_transition.h"
#include "platform/channel/encodable_value.h"
#include "platform/log/log.h"

namespace tivro {

// nativeEngine: the engine draws the prepared scene. toolkitFallback: the engine shows its empty
// scene and an output window draws the audience scene itself.
enum class AudienceRenderRealizationPath { nativeEngine, toolkitFallback };
QString audienceRenderRealizationPathName(AudienceRenderRealizationPath path);
// "AudienceRenderRealizationPath.<name>".
QString audienceRenderRealizationPathText(AudienceRenderRealizationPath path);

// presentation: a live slide or slide texts; announcement: the announcement layer's slide.
enum class AudiencePreparedSceneKind { presentation, announcement };
QString audiencePreparedSceneKindName(AudiencePreparedSceneKind kind);

struct AudiencePreparedSceneDescriptor {
  QString sceneId{};          // "presentation:" or "announcement:" and the scene key
  QString activationToken{};  // the scene key: what makes this scene distinct
  AudiencePreparedSceneKind kind = AudiencePreparedSceneKind::presentation;
  bool hasSlide = false;
  bool hasTextContent = false;
  bool usesNativeBackgroundVideo = false;
  bool usesNativeAudienceMediaLayerVideo = false;

  bool operator==(const AudiencePreparedSceneDescriptor&) const = default;

  // Each field under `prefix` followed by "SceneId", "ActivationToken", "SceneKind", ...
  LogFields logFields(const QString& prefix) const;
  // The engine's map of it, the kind by its name.
  EncodableMap toPayload() const;
};
size_t qHash(const AudiencePreparedSceneDescriptor& scene, size_t seed = 0);

struct AudienceRenderPacket {
  std::optional<AudiencePreparedSceneDescriptor> currentScene{};
  std::optional<AudiencePreparedSceneDescriptor> previousScene{};
  PresentationTransitionType transitionType = PresentationTransitionType::cut;
  qint64 transitionDurationMs = kDefaultTransitionDurationMs;  // 120..2000, also for a cut
  AudienceRenderRealizationPath realizationPath = AudienceRenderRealizationPath::toolkitFallback;
  bool packetGenerationActive = true;

  // Not over `packetGenerationActive`, which is always true.
  bool operator==(const AudienceRenderPacket& other) const;

  bool isToolkitFallback() const { return realizationPath == AudienceRenderRealizationPath::toolkitFallback; }
  // The engine's map of it: the transition by its engine key, the path by its name.
  EncodableMap toPayload() const;
  LogFields logFields() const;
};
size_t qHash(const AudienceRenderPacket& packet, size_t seed = 0);

// The change from `previous` to `current` (either may be absent), played with `transition`
// (its duration clamped to 120..2000 ms, also for a cut).
AudienceRenderPacket prepareAudienceRenderPacket(
    const std::optional<AudiencePreparedSceneDescriptor>& current,
    const std::optional<AudiencePreparedSceneDescriptor>& previous,
    AudienceRenderRealizationPath path, const PresentationTransition& transition);

}  // namespace tivro
