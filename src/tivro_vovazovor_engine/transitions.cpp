/*
 * Turns microsecond clock readings into transition progress; a duration below 1 counts as 1 ms,
 * which avoids dividing by zero.
 */
#include "tivro_vovazovor_engine/transitions.h"

#include <algorithm>

namespace tivro_vovazovor_engine {

float TransitionProgress(const TransitionState& transition, qint64 nowUs) {
  const qint64 elapsedMs = (nowUs - transition.startUs) / 1000;
  return float(double(elapsedMs) / double(std::max(transition.durationMs, 1)));
}

}  // namespace tivro_vovazovor_engine
