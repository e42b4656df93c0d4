/*
 * Looks up the preloading budget and the number of prewarmed players for a performance profile,
 * and reads such a profile from a loosely typed value.
 */
#include "features/projection/models/native_projection_performance.h"

namespace tivro {

NativeProjectionPerformanceConfig resolveNativeProjectionPerformance(bool hasVideoContent,
                                                                     PerformanceProfile profile) {
  struct Row {
    int budgetWithoutVideo, budgetWithVideo, playersWithVideo;
  };
  // Starts with the balanced numbers, so a profile value outside the enumerators still gets a
  // usable row.
  Row row{18, 12, 2};
  switch (profile) {
    case PerformanceProfile::quality: row = {24, 18, 4}; break;
    case PerformanceProfile::balanced: row = {18, 12, 2}; break;
    case PerformanceProfile::lowSpec: row = {10, 6, 1}; break;
  }
  // Quality with video gives an 18 ms budget and 4 players; without video it gives 24 ms and 0
  // players.
  return {profile, performanceProfileName(profile),
          hasVideoContent ? row.budgetWithVideo : row.budgetWithoutVideo,
          hasVideoContent ? row.playersWithVideo : 0};
}

PerformanceProfile nativeProjectionPerformanceProfileFromKey(const EncodableValue& value) {
  // Null is passed on as a missing key; any other value that is not a string is looked up by its
  // debug text.
  if (value.isNull()) return performanceProfileFromKey(std::nullopt);
  if (const QString* text = value.asString()) return performanceProfileFromKey(*text);
  return performanceProfileFromKey(value.toDebugString());
}

}  // namespace tivro
