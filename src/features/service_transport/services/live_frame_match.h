#pragma once
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "features/presentation_runtime/models/presentation_frame.h"
#include "platform/async/clock.h"

namespace tivro {

// The JSON text of a value; empty for none.
QString jsonSignature(const std::optional<nlohmann::ordered_json>& value);
QString jsonListSignature(const std::vector<nlohmann::ordered_json>& values);

// Whether `candidate` shows what `current` shows: every field but the activation token.
bool matchesLiveFrame(const PresentationFrame* current, const PresentationFrame& candidate);

// Epoch microseconds, ":" and a process-wide counter, so each re-trigger token is distinct from
// every other token of the run.
QString freshActivationToken(const Clock& clock);

}  // namespace tivro
