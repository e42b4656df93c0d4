#pragma once
// What the performance profile asks of native projection: the engine's mode, its per-frame
// preloading budget and how many upcoming videos wait in paused players.
#include <QString>

#include "state/settings/performance_profile.h"
#include "platform/channel/encodable_value.h"

namespace tivro {

struct NativeProjectionPerformanceConfig {
  PerformanceProfile profile = PerformanceProfile::balanced;
  QString vovazovorPerformanceMode = QStringLiteral("balanced");
  int vovazovorPreloadBudgetMs = 18;
  int nativeVideoMaxPreloadPlayers = 0;

  bool operator==(const NativeProjectionPerformanceConfig&) const = default;
};

// Video content tightens the preloading budget and allows prewarmed video players.
NativeProjectionPerformanceConfig resolveNativeProjectionPerformance(bool hasVideoContent,
                                                                     PerformanceProfile profile);

// The profile named by any value's text; balanced when unknown or null.
PerformanceProfile nativeProjectionPerformanceProfileFromKey(const EncodableValue& value);

}  // namespace tivro
