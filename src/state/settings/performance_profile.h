#pragma once
#include <QString>
#include <optional>

namespace tivro {

// How much of the machine the outputs may use. The order is the one the settings page lists.
enum class PerformanceProfile { quality, balanced, lowSpec };

inline constexpr PerformanceProfile kDefaultPerformanceProfile = PerformanceProfile::balanced;

QString performanceProfileName(PerformanceProfile profile);
// The profile whose name equals `key` exactly; balanced for anything else and for none.
PerformanceProfile performanceProfileFromKey(const std::optional<QString>& key);
inline PerformanceProfile performanceProfileFromName(const QString& name) { return performanceProfileFromKey(name); }

}  // namespace tivro
