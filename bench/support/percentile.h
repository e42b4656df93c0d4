#pragma once
// Nearest-rank percentiles of measured samples: q = 0.5 is the median (the upper middle of an
// even count), q = 0.9 the sample below which nine tenths lie.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace tivro::bench {

inline double percentile(std::vector<double> samples, double q) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  return samples[std::min(samples.size() - 1, static_cast<std::size_t>(q * static_cast<double>(samples.size())))];
}

}  // namespace tivro::bench
