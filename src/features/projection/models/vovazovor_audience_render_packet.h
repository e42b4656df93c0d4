#pragma once
// What the engine client derives from the audience render packet for one sync: which scene id is
// realised and which transition plays. The realisation has the map form the client writes beside
// the scene it sends.
#include <QString>
#include <QtGlobal>
#include <optional>

#include "features/projection/models/audience_render_packet.h"
#include "platform/channel/encodable_value.h"
#include "platform/log/log.h"

namespace tivro {

// Which scene the engine is to realise: the packet's scene when it names one.
struct VovazovorSceneRealizationInput {
  QString effectiveSceneId{};
  std::optional<AudiencePreparedSceneDescriptor> currentScene{};
  std::optional<AudiencePreparedSceneDescriptor> previousScene{};
  bool packetDriven = false;

  bool operator==(const VovazovorSceneRealizationInput&) const = default;

  EncodableMap toPayload() const;
  LogFields logFields() const;
};

struct VovazovorTransitionInstruction {
  QString type = QStringLiteral("cut");
  qint64 durationMs = 0;
  bool packetDriven = false;
  std::optional<QString> currentSceneId{};
  std::optional<QString> previousSceneId{};

  bool operator==(const VovazovorTransitionInstruction&) const = default;

  LogFields logFields() const;
};
size_t qHash(const VovazovorTransitionInstruction& instruction, size_t seed = 0);


}  // namespace tivro
