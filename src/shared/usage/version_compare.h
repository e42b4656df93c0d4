#pragma once
// Whether a version the maker's service reports is above the running one.
#include <QString>
#include <optional>

namespace tivro {

// The running version: the user agent, the check-in and every comparison use it.
inline constexpr const char* kAppVersion = "1.0.4";

// Only exactly three dot-separated runs of ASCII digits count as a version; anything else
// (suffixes, a leading v, white space, line breaks, other component counts) is not newer.
bool isNewerVersion(const std::optional<QString>& candidate);

}  // namespace tivro
