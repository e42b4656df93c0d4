/*
 * Converts performance profiles to names and back, with the switch as the one spelling that both
 * directions use.
 */
#include "state/settings/performance_profile.h"

namespace tivro {

QString performanceProfileName(PerformanceProfile profile) {
  switch (profile) {
    case PerformanceProfile::quality: return QStringLiteral("quality");
    case PerformanceProfile::balanced: return QStringLiteral("balanced");
    case PerformanceProfile::lowSpec: return QStringLiteral("lowSpec");
  }
  return QStringLiteral("balanced");
}

PerformanceProfile performanceProfileFromKey(const std::optional<QString>& key) {
  if (!key) return kDefaultPerformanceProfile;
  // The match is case-sensitive, so "LowSpec" gives balanced. A profile left out of this list
  // could be written but not read back.
  for (PerformanceProfile p :
       {PerformanceProfile::quality, PerformanceProfile::balanced, PerformanceProfile::lowSpec}) {
    if (*key == performanceProfileName(p)) return p;
  }
  return kDefaultPerformanceProfile;
}

}  // namespace tivro
