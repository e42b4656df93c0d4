#pragma once
// The audience render packet as the engine client sees it, and what the client derives from it
// for one sync: which scene id is realised and which transition plays. Each has the map form
// the client writes into the scene description it sends.
#include <QString>
#include <QtGlobal>
#include <optional>

#include "features/projection/models/audience_render_packet.h"
#include "platform/channel/encodable_value.h"
#include "platform/log/log.h"

namespace tivro {

struct VovazovorAudienceRenderPacket {
  std::optional<AudiencePreparedSceneDescriptor> currentScene{};
  std::optional<AudiencePreparedSceneDescriptor> previousScene{};
  QString transitionType = QStringLiteral("cut");  // "cut", "crossfade", "pushleft", "pushright"
  qint64 transitionDurationMs = 0;
  QString realizationPath{};  // an AudienceRenderRealizationPath name
  bool packetGenerationActive = true;

  // Not over `packetGenerationActive`.
  bool operator==(const VovazovorAudienceRenderPacket& other) const;

  bool isToolkitFallback() const;
  EncodableMap toPayload() const;
  LogFields logFields() const;
};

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

// The transition type becomes its engine key and the path its name.
VovazovorAudienceRenderPacket vovazovorAudienceRenderPacketFromAudienceRenderPacket(const AudienceRenderPacket& packet);

}  // namespace tivro
