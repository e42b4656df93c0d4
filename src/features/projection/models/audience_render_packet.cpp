#include "features/projection/models/audience_render_packet.h"

#include <QHashFunctions>

#include "features/projection/models/vovazovor_audience_render_packet.h"

namespace tivro {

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

LogFields AudienceRenderPacketScene::logFields(const QString& prefix) const {
  return vovazovorAudienceRenderPacketSceneFromScene(*this).logFields(prefix);
}

size_t qHash(const AudienceRenderPacketScene& s, size_t seed) {
  return qHashMulti(seed, s.sceneId, s.activationToken, int(s.kind), s.hasSlide, s.hasTextContent,
                    s.usesNativeBackgroundVideo, s.usesNativeAudienceMediaLayerVideo);
}

bool AudienceRenderPacket::operator==(const AudienceRenderPacket& other) const {
  return currentScene == other.currentScene && previousScene == other.previousScene &&
         transitionType == other.transitionType && transitionDurationMs == other.transitionDurationMs &&
         realizationPath == other.realizationPath;
}

namespace {
size_t hashOptionalScene(const std::optional<AudienceRenderPacketScene>& scene) {
  return scene ? qHash(*scene) : 0;
}
}  // namespace

size_t qHash(const AudienceRenderPacket& p, size_t seed) {
  return qHashMulti(seed, hashOptionalScene(p.currentScene), hashOptionalScene(p.previousScene),
                    int(p.transitionType), p.transitionDurationMs, int(p.realizationPath), true);
}

LogFields AudienceRenderPacket::logFields() const {
  LogFields fields{
      {"transitionType", PresentationTransition{.type = transitionType}.storageKey()},
      {"transitionDurationMs", transitionDurationMs},
      {"realizationPath", audienceRenderRealizationPathName(realizationPath)},
      {"packetGenerationActive", true},
      {"hasCurrentScene", currentScene.has_value()},
      {"hasPreviousScene", previousScene.has_value()},
  };
  for (const auto& [scene, prefix] : {std::pair{&currentScene, "current"}, std::pair{&previousScene, "previous"}}) {
    if (!*scene) continue;
    LogFields more = (*scene)->logFields(QString::fromLatin1(prefix));
    fields.insert(fields.end(), more.begin(), more.end());
  }
  return fields;
}

AudienceRenderPacketScene audienceRenderPacketSceneFromDescriptor(const AudiencePreparedSceneDescriptor& d) {
  return {d.sceneId, d.activationToken, d.kind, d.hasSlide, d.hasTextContent, d.usesNativeBackgroundVideo,
          d.usesNativeAudienceMediaLayerVideo};
}

AudienceRenderPacket prepareAudienceRenderPacket(const std::optional<AudiencePreparedSceneDescriptor>& current,
                                                 const std::optional<AudiencePreparedSceneDescriptor>& previous,
                                                 AudienceRenderRealizationPath path,
                                                 const PresentationTransition& transition) {
  AudienceRenderPacket packet;
  if (current) packet.currentScene = audienceRenderPacketSceneFromDescriptor(*current);
  if (previous) packet.previousScene = audienceRenderPacketSceneFromDescriptor(*previous);
  packet.transitionType = transition.type;
  packet.transitionDurationMs = transition.clampedDurationMs();
  packet.realizationPath = path;
  packet.packetGenerationActive = true;
  return packet;
}

}  // namespace tivro
