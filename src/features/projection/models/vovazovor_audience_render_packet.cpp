/*
 * Turns the derived scene and transition values into a channel map and log fields, and hashes the
 * transition. The map and the log treat a missing scene differently: the map keeps its key with a
 * null value, while the log states its absence in a flag and leaves out the scene's own fields.
 */
#include "features/projection/models/vovazovor_audience_render_packet.h"

#include <QHashFunctions>

namespace tivro {
namespace {

// A default EncodableValue is the null value, so a reader of the map finds both scene keys whether
// or not a scene is set.
EncodableValue scenePayloadOrNull(const std::optional<AudiencePreparedSceneDescriptor>& scene) {
  return scene ? EncodableValue(scene->toPayload()) : EncodableValue();
}

// The prefix keeps the fields of the current and previous scene apart when both land in one list.
void appendScene(LogFields& fields, const std::optional<AudiencePreparedSceneDescriptor>& scene,
                 const char* prefix) {
  if (!scene) return;
  // The fields are held in a local because begin() and end() must come from the same container.
  LogFields more = scene->logFields(QString::fromLatin1(prefix));
  fields.insert(fields.end(), more.begin(), more.end());
}

}  // namespace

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

// The has_value flags make a missing id and an empty one hash differently, in line with the
// equality operator, which also tells them apart. Fields used here must stay among those equality
// compares, or equal instructions could hash differently.
size_t qHash(const VovazovorTransitionInstruction& t, size_t seed) {
  return qHashMulti(seed, t.type, t.durationMs, t.packetDriven, t.currentSceneId.value_or(QString()),
                    t.currentSceneId.has_value(), t.previousSceneId.value_or(QString()),
                    t.previousSceneId.has_value());
}

}  // namespace tivro
