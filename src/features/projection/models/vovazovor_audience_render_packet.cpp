#include "features/projection/models/vovazovor_audience_render_packet.h"

#include <QHashFunctions>

namespace tivro {
namespace {

EncodableValue scenePayloadOrNull(const std::optional<AudiencePreparedSceneDescriptor>& scene) {
  return scene ? EncodableValue(scene->toPayload()) : EncodableValue();
}

void appendScene(LogFields& fields, const std::optional<AudiencePreparedSceneDescriptor>& scene,
                 const char* prefix) {
  if (!scene) return;
  LogFields more = scene->logFields(QString::fromLatin1(prefix));
  fields.insert(fields.end(), more.begin(), more.end());
}

}  // namespace

bool VovazovorAudienceRenderPacket::operator==(const VovazovorAudienceRenderPacket& other) const {
  return currentScene == other.currentScene && previousScene == other.previousScene &&
         transitionType == other.transitionType && transitionDurationMs == other.transitionDurationMs &&
         realizationPath == other.realizationPath;
}

bool VovazovorAudienceRenderPacket::isToolkitFallback() const {
  return realizationPath == audienceRenderRealizationPathName(AudienceRenderRealizationPath::toolkitFallback);
}

EncodableMap VovazovorAudienceRenderPacket::toPayload() const {
  return EncodableMap{
      {"currentScene", scenePayloadOrNull(currentScene)},
      {"previousScene", scenePayloadOrNull(previousScene)},
      {"transitionType", transitionType},
      {"transitionDurationMs", std::int32_t(transitionDurationMs)},
      {"realizationPath", realizationPath},
      {"packetGenerationActive", packetGenerationActive},
  };
}

LogFields VovazovorAudienceRenderPacket::logFields() const {
  LogFields fields{
      {"audiencePacketTransitionType", transitionType},
      {"audiencePacketTransitionDurationMs", transitionDurationMs},
      {"audiencePacketRealizationPath", realizationPath},
      {"audiencePacketGenerationActive", true},
      {"audiencePacketHasCurrentScene", currentScene.has_value()},
      {"audiencePacketHasPreviousScene", previousScene.has_value()},
  };
  appendScene(fields, currentScene, "audiencePacketCurrent");
  appendScene(fields, previousScene, "audiencePacketPrevious");
  return fields;
}

EncodableMap VovazovorSceneRealizationInput::toPayload() const {
  return EncodableMap{
      {"effectiveSceneId", effectiveSceneId},
      {"packetDriven", packetDriven},
      {"currentScene", scenePayloadOrNull(currentScene)},
      {"previousScene", scenePayloadOrNull(previousScene)},
  };
}

LogFields VovazovorSceneRealizationInput::logFields() const {
  LogFields fields{
      {"vovazovorEffectiveSceneId", effectiveSceneId},
      {"vovazovorScenePacketDriven", packetDriven},
      {"vovazovorHasCurrentSceneInput", currentScene.has_value()},
      {"vovazovorHasPreviousSceneInput", previousScene.has_value()},
  };
  appendScene(fields, currentScene, "vovazovorCurrent");
  appendScene(fields, previousScene, "vovazovorPrevious");
  return fields;
}

LogFields VovazovorTransitionInstruction::logFields() const {
  return {
      {"vovazovorTransitionType", type},
      {"vovazovorTransitionDurationMs", durationMs},
      {"vovazovorTransitionPacketDriven", packetDriven},
      {"vovazovorTransitionCurrentSceneId", currentSceneId ? LogValue(*currentSceneId) : LogValue(nullptr)},
      {"vovazovorTransitionPreviousSceneId", previousSceneId ? LogValue(*previousSceneId) : LogValue(nullptr)},
  };
}

size_t qHash(const VovazovorTransitionInstruction& t, size_t seed) {
  return qHashMulti(seed, t.type, t.durationMs, t.packetDriven, t.currentSceneId.value_or(QString()),
                    t.currentSceneId.has_value(), t.previousSceneId.value_or(QString()),
                    t.previousSceneId.has_value());
}

VovazovorAudienceRenderPacket vovazovorAudienceRenderPacketFromAudienceRenderPacket(const AudienceRenderPacket& p) {
  VovazovorAudienceRenderPacket packet;
  packet.currentScene = p.currentScene;
  packet.previousScene = p.previousScene;
  packet.transitionType = PresentationTransition{.type = p.transitionType}.nativeVovazovorKey();
  packet.transitionDurationMs = p.transitionDurationMs;
  packet.realizationPath = audienceRenderRealizationPathName(p.realizationPath);
  packet.packetGenerationActive = true;
  return packet;
}

}  // namespace tivro
