#pragma once
#include <QString>

#include "features/presentation_runtime/models/presentation_frame.h"
#include "platform/async/clock.h"

namespace tivro {

// Whether `candidate` shows what `current` shows: every field but the activation token.
bool matchesLiveFrame(const PresentationFrame* current, const PresentationFrame& candidate);

// Epoch microseconds, ":" and a process-wide counter, so each re-trigger token is distinct from
// every other token of the run.
QString freshActivationToken(const Clock& clock);

}  // namespace tivro
