#pragma once
// What the media queries answer.
#include <QString>

#include <utility>
#include <vector>

namespace tivro {

// One media search result.
struct MediaSearchHit {
  QString mediaKey;
  bool operator==(const MediaSearchHit&) const = default;
};

// How many slide backgrounds refer to one media key.
struct MediaUsageSummary {
  qint64 slideBackgroundReferences = 0;
  bool operator==(const MediaUsageSummary&) const = default;
};

// One entry per wanted key, in the order the keys were first given.
using MediaUsageByKey = std::vector<std::pair<QString, MediaUsageSummary>>;

}  // namespace tivro
