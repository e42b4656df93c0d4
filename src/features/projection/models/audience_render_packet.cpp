/*
 * Pairs the scene to be shown with the one before it and gives the pair two outward forms: a
 * nested map for the engine and a flat list of log fields. Enum values leave as texts, so renaming
 * one changes what the receiver reads. Comparison and hash work on the same fields and have to be
 * changed together.
 */
#include "features/projection/models/audience_render_packet.h"

#include <QHashFunctions>


namespace tivro {

// There is no switch here, so any value other than nativeEngine takes the fallback's name, as
// would one added later.
QString audienceRenderRealizationPathName(AudienceRenderRealizationPath path) {
  return path == AudienceRenderRealizationPath::nativeEngine ? QStringLiteral("nativeEngine")
                                                             : QStringLiteral("toolkitFallback");
}

QString audienceRenderRealizationPathText(AudienceRenderRealizationPath path) {
  return QStringLiteral("AudienceRenderRealizationPath.") + audienceRenderRealizationPathName(path);
}

QString audiencePreparedSceneKindName(AudiencePreparedSceneKind kind) {
  return kind == AudiencePreparedSceneKind::announcement ? QStringLiteral("announcement")
                                                         : QStringLiteral("presentation");
}

// The prefix keeps two scenes apart in one flat list: "current" gives "currentSceneId" and
// "currentHasSlide".
LogFields AudiencePreparedSceneDescriptor::logFields(const QString& prefix) const {
  return {
      {prefix + QStringLiteral("SceneId"), sceneId},
      {prefix + QStringLiteral("ActivationToken"), activationToken},
      {prefix + QStringLiteral("SceneKind"), audiencePreparedSceneKindName(kind)},
      {prefix + QStringLiteral("HasSlide"), hasSlide},
      {prefix + QStringLiteral("HasTextContent"), hasTextContent},
      {prefix + QStringLiteral("UsesNativeBackgroundVideo"), usesNativeBackgroundVideo},
      {prefix + QStringLiteral("UsesNativeAudienceMediaLayerVideo"), usesNativeAudienceMediaLayerVideo},
  };
}

// The keys need no prefix, as each scene gets a map of its own inside the packet's map.
EncodableMap AudiencePreparedSceneDescriptor::toPayload() const {
  return EncodableMap{
      {"sceneId", sceneId},
      {"activationToken", activationToken},
      {"kind", audiencePreparedSceneKindName(kind)},
      {"hasSlide", hasSlide},
      {"hasTextContent", hasTextContent},
      {"usesNativeBackgroundVideo", usesNativeBackgroundVideo},
      {"usesNativeAudienceMediaLayerVideo", usesNativeAudienceMediaLayerVideo},
  };
}

// Covers the same seven fields as the defaulted comparison. A new member joins that comparison by
// itself but has to be added here by hand.
size_t qHash(const AudiencePreparedSceneDescriptor& s, size_t seed) {
  return qHashMulti(seed, s.sceneId, s.activationToken, int(s.kind), s.hasSlide, s.hasTextContent,
                    s.usesNativeBackgroundVideo, s.usesNativeAudienceMediaLayerVideo);
}

// Written out field by field, so a new member is ignored until it is added here and, if it counts,
// in qHash below.
bool AudienceRenderPacket::operator==(const AudienceRenderPacket& other) const {
  return currentScene == other.currentScene && previousScene == other.previousScene &&
         transitionType == other.transitionType && transitionDurationMs == other.transitionDurationMs &&
         realizationPath == other.realizationPath;
}

namespace {
// An absent scene hashes to 0. That a real scene might do so too costs no more than a collision,
// since equality decides.
size_t hashOptionalScene(const std::optional<AudiencePreparedSceneDescriptor>& scene) {
  return scene ? qHash(*scene) : 0;
}
}  // namespace

// The two scenes are mixed in by position, so a packet with only a current scene and one with only
// a previous scene normally hash differently. The closing constant is the same for every packet,
// which fits a comparison that leaves `packetGenerationActive` out.
size_t qHash(const AudienceRenderPacket& p, size_t seed) {
  return qHashMulti(seed, hashOptionalScene(p.currentScene), hashOptionalScene(p.previousScene),
                    int(p.transitionType), p.transitionDurationMs, int(p.realizationPath), true);
}

EncodableMap AudienceRenderPacket::toPayload() const {
  // An absent scene is sent as an empty value under its key, so the map has the same six keys in
  // every case.
  const auto sceneOrNull = [](const std::optional<AudiencePreparedSceneDescriptor>& scene) {
    return scene ? EncodableValue(scene->toPayload()) : EncodableValue();
  };
  // The duration is narrowed to 32 bits, which its range of 120 to 2000 fits easily.
  return EncodableMap{
      {"currentScene", sceneOrNull(currentScene)},
      {"previousScene", sceneOrNull(previousScene)},
      {"transitionType", PresentationTransition{.type = transitionType}.nativeVovazovorKey()},
      {"transitionDurationMs", std::int32_t(transitionDurationMs)},
      {"realizationPath", audienceRenderRealizationPathName(realizationPath)},
      {"packetGenerationActive", packetGenerationActive},
  };
}

LogFields AudienceRenderPacket::logFields() const {
  // The transition is logged by its storage key, not by the engine key used in toPayload, so the
  // two texts need not match.
  LogFields fields{
      {"transitionType", PresentationTransition{.type = transitionType}.storageKey()},
      {"transitionDurationMs", transitionDurationMs},
      {"realizationPath", audienceRenderRealizationPathName(realizationPath)},
      {"packetGenerationActive", true},
      {"hasCurrentScene", currentScene.has_value()},
      {"hasPreviousScene", previousScene.has_value()},
  };
  // The pairs hold pointers, so the scenes are not copied: `*scene` is the optional and
  // `(*scene)->` its descriptor. An absent scene adds no fields and shows only as a false
  // "hasCurrentScene" or "hasPreviousScene".
  for (const auto& [scene, prefix] : {std::pair{&currentScene, "current"}, std::pair{&previousScene, "previous"}}) {
    if (!*scene) continue;
    LogFields more = (*scene)->logFields(QString::fromLatin1(prefix));
    fields.insert(fields.end(), more.begin(), more.end());
  }
  return fields;
}

AudienceRenderPacket prepareAudienceRenderPacket(const std::optional<AudiencePreparedSceneDescriptor>& current,
                                                 const std::optional<AudiencePreparedSceneDescriptor>& previous,
                                                 AudienceRenderRealizationPath path,
                                                 const PresentationTransition& transition) {
  AudienceRenderPacket packet;
  packet.currentScene = current;
  packet.previousScene = previous;
  packet.transitionType = transition.type;
  // Clamped here, so the packet carries a bounded duration whatever the transition was set to:
  // 5000 becomes 2000.
  packet.transitionDurationMs = transition.clampedDurationMs();
  packet.realizationPath = path;
  packet.packetGenerationActive = true;
  return packet;
}

}  // namespace tivro
